#include <QFile>
#include <QWidget>

#include "common/colour.h"
#include "common/paths.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/http.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "player/form1.h"

// Click and key sounds. A name without a folder is the open adventure's file
// (the program folder's while none is open): the working folder never changes.
void TForm1::PlaySound(const std::string& file) {
    if (file.empty() || vsettings::flag(Setting(SL::SoundsOff))) return;
    const std::string name = vstr::replaceAll(file, "\\", "/");
    if (name.front() == '/') return void(vsound::playWave(vpath::resolve(name)));
    const std::string& dir = AdvDir.empty() ? ExeDir : AdvDir;
    if (vpath::isInside(dir, name)) vsound::playWave(vpath::resolve(dir + name));
}

std::string TForm1::SwapRGB(const std::string& colour) { return vcolour::swapRGB(colour); }

void TForm1::OpenDocument(const std::string& file, const std::string& parameters) {
    vshell::open(file, parameters);
}

void TForm1::SetHttpHeaders() {
    Http().setServiceHeaders();
}

// The operating system's product name: PRETTY_NAME of /etc/os-release, or "Linux".
std::string TForm1::GetWindowsVersion() {
    QFile f(QStringLiteral("/etc/os-release"));
    if (f.open(QIODevice::ReadOnly)) {
        while (!f.atEnd()) {
            QByteArray line = f.readLine().trimmed();
            if (!line.startsWith("PRETTY_NAME=")) continue;
            QByteArray v = line.mid(12);
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            if (!v.isEmpty()) return vtext::fromUtf8(v.toStdString());
        }
    }
    return "Linux";
}

// The video widget is a child of its panel: its geometry is its place, and the
// panel clips it, so the clipping rectangle needs no work of its own.
void TForm1::SetOleControlRects(QWidget* control, const QRect& position, const QRect& clip) {
    (void)clip;
    if (control) control->setGeometry(position);
}

HttpClient& TForm1::Http() {
    if (!http_) {
        http_ = std::make_unique<HttpClient>();
        http_->Accept = "text/html, */*";
        http_->UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
    }
    return *http_;
}
