// The launcher's program update and instruction help pack.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMetaObject>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/lines.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/http.h"
#include "platform/page_builders.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/form5.h"
#include "tools/menu2.h"
#include "tools/tool_titlebar.h"
#include "tools/update_manifest.h"
#include "tools/web_commands.h"

namespace {
// The version check runs on every activation; it must never hold the windows
// for long when the service is slow.
constexpr int kCheckTimeoutMs = 1500;
constexpr const char* kList = "vrsvrn3.txt";
constexpr const char* kSignature = "vrsvrn3.sig";
// Files of an update wait here until every one has checked.
constexpr const char* kStaging = "atlz-novo";

class ActivationWatch : public QObject {
public:
    explicit ActivationWatch(TMenu2* menu) : QObject(menu), menu_(menu) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::WindowActivate)
            // After the activation is handled, not inside it.
            QMetaObject::invokeMethod(
                menu_, [m = menu_] { V_GUARD(m->FormActivate()); }, Qt::QueuedConnection);
        return false;
    }

private:
    TMenu2* menu_;
};

std::string programVersion() { return Form1 ? vtext::fromQ(Form1->lbVrs->text()) : std::string(); }

void removeTree(const std::string& dir) { QDir(QString::fromStdString(vpath::resolve(dir))).removeRecursively(); }
}  // namespace

void TMenu2::createUpdateControls(QWidget* page) {
    btAtz = new Picture(page, "btAtz");
    btAtz->setGeometry(5, 290, 24, 16);
    btAtz->bitmap() = ToolTitleBar::facePicture(ToolTitleBar::Face::Reset, false);
    TitleBar->addPressPicture(btAtz, btAtz->bitmap(), ToolTitleBar::facePicture(ToolTitleBar::Face::Reset, true));
    btAtz->setCursor(Qt::PointingHandCursor);
    btAtz->onClick = [this] { V_GUARD(btAtzClick()); };
    lbAtz = vpage::captionLabel(page, "lbAtz", W("atualizar o Varnelo"), 33, 290);
    btAtz->hide();
    lbAtz->hide();

    G1 = new QProgressBar(page);
    G1->setObjectName("G1");
    G1->setTextVisible(false);
    G1->setGeometry(40, 141, 120, 8);
    G1->hide();

    btIns = new Picture(page, "btIns");
    btIns->setGeometry(5, 536, 24, 16);
    btIns->bitmap() = ToolTitleBar::facePicture(ToolTitleBar::Face::Plus, false);
    TitleBar->addPressPicture(btIns, btIns->bitmap(), ToolTitleBar::facePicture(ToolTitleBar::Face::Plus, true));
    btIns->setCursor(Qt::PointingHandCursor);
    btIns->onClick = [this] { V_GUARD(btInsClick()); };
    vpage::captionLabel(page, "lbIns", "pack ins", 33, 536);
    ckIns = new QCheckBox(vtext::toQ(W("todos")), page);
    ckIns->setObjectName("ckIns");
    ckIns->move(5, 556);
    stLog = vpage::captionLabel(page, "stLog", "", 5, 580);
    stLog->setMinimumWidth(190);

    installEventFilter(new ActivationWatch(this));
}

void TMenu2::FormActivate() {
    if (!Form1) return;
    // A client of its own: the short time-outs stay with the check.
    HttpClient h;
    h.setServiceHeaders();
    h.ConnectTimeoutMs = kCheckTimeoutMs;
    h.ReadTimeoutMs = kCheckTimeoutMs;
    std::string list;
    try {
        list = h.get(Form1->ServerAppURL + kList);
    } catch (const VError&) {
        return;  // offline or no list: nothing changes
    }
    const Lines lines = vlines::split(list);
    if (lines.empty()) return;
    const bool other = lines[0] != programVersion();
    btAtz->setVisible(other);
    lbAtz->setVisible(other);
}

void TMenu2::btAtzClick() {
    if (!Form1 || !Form2) return;
    const std::string exe = Form1->ExeDir;
    Form2->SetHttpHeaders();
    G1->setGeometry(40, 141, 120, 8);
    std::string list, signature;
    try {
        list = Form2->Http().get(Form1->ServerAppURL + kList);
        signature = Form2->Http().get(Form1->ServerAppURL + kSignature);
    } catch (const VError&) {
        return;
    }
    // Nothing of an update is fetched unless the maker signed its list.
    const auto manifest = vupdate::verify(list, signature, vupdate::publicKey());
    if (!manifest || manifest->version == programVersion()) return;

    G1->setRange(0, static_cast<int>(manifest->files.size()));
    G1->setValue(0);
    G1->show();
    vapp::processMessages();
    const std::string staging = exe + kStaging + "/";
    removeTree(staging);
    QDir().mkpath(QString::fromStdString(vpath::resolve(staging)));
    bool complete = true;
    for (const auto& [name, hash] : manifest->files) {
        G1->setValue(G1->value() + 1);
        vapp::processMessages();
        if (!Form2->DownloadFile(Form1->ServerAppURL, staging, name) ||
            vupdate::fileSha256Hex(staging + name) != hash) {
            complete = false;
            break;
        }
    }
    // All or nothing: a file missing or not the one signed replaces nothing.
    if (complete) {
        for (const auto& [name, hash] : manifest->files)
            std::rename(vpath::resolve(staging + name).c_str(), (vpath::resolve(exe) + name).c_str());
        vlines::save(exe + kList, vlines::split(list));
    }
    removeTree(staging);
    G1->hide();
    vapp::processMessages();
    if (!complete) return;

    const std::string* updater = manifest->hashOf("atlz.zpp");
    if (vpath::fileExists(exe + "atlz.zpp")) CopyAdvFile(exe + "atlz.zpp", exe + "atlz.exe");
    vapp::processMessages();
    if (!vpath::fileExists(exe + "varnelo3.zpp")) return;
    // Only the updater this signed list names is ever started.
    if (!updater || vupdate::fileSha256Hex(exe + "atlz.exe") != *updater) return;
    // A download lands without the right to run; the signed updater gets it.
    std::error_code ec;
    std::filesystem::permissions(vpath::resolve(exe + "atlz.exe"),
                                 std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, ec);
    Form1->OpenDocument(exe + "atlz.exe", vupdate::guardWord() + " varnelo3 varnelo3.zpp");
    Form1->EndProgram();
}

void TMenu2::btInsClick() {
    if (!Form1 || !Form2) return;
    G1->setGeometry(95, 536, 100, 8);
    InsUrl = Form1->ServerURL + "varnelo/ins/";
    InsDir = Form1->ExeDir + "ins/";
    Form2->SetHttpHeaders();
    stLog->clear();
    const Lines lines = vlines::split(Form2->GetHttp(Form1->ServerAppURL + "qmorv/listains.php"));
    // The reference's list is read again however the pack ends.
    struct Reload {
        ~Reload() {
            if (Form5) Form5->FillInstructionList("todas");
        }
    } reload;
    if (lines.empty() || lines[0] != "Ok") return;
    G1->setRange(0, static_cast<int>(lines.size()) - 1);
    G1->setValue(0);
    G1->show();
    stLog->setText(QStringLiteral("Downloading..."));
    vapp::processMessages();
    const bool all = ckIns->isChecked();
    bool ok = true;
    for (size_t i = 1; i < lines.size() && ok; ++i) {
        const std::string name = vstr::replaceAll(lines[i], "#", "-dif");
        if (!vweb::plainName(name)) continue;
        if (!all && vpath::fileExists(InsDir + name)) continue;
        stLog->setText(vtext::toQ("Down " + name + "..."));
        if (all) G1->setValue(G1->value() + 1);
        vapp::processMessages();
        ok = Form2->DownloadFile(InsUrl, InsDir, name);
        if (ok && !all) G1->setValue(G1->value() + 1);
        vapp::processMessages();
    }
    if (ok) {
        vapp::processMessages();
        Form2->DownloadFile(InsUrl, InsDir, "instrucs.txt");
        stLog->setText(QStringLiteral("Arquivos baixados!!!"));
    } else {
        stLog->setText(QStringLiteral("Erro ou internet fora do ar!"));
    }
    G1->hide();
}
