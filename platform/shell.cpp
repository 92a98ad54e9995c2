#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <QUrl>

#include "common/paths.h"
#include "common/text.h"

namespace vshell {
namespace {

OpenHook g_hook;

// "scheme:" with a scheme of two letters or more; one letter is a drive ("C:").
bool hasScheme(const std::string& s) {
    size_t colon = s.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i) {
        char c = s[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

}  // namespace

void open(const std::string& file, const std::string& parameters) {
    if (g_hook) {
        g_hook(file, parameters);
        return;
    }
    if (file.empty()) return;
    if (hasScheme(file)) {
        QDesktopServices::openUrl(QUrl(vtext::toQ(file), QUrl::TolerantMode));
        return;
    }
    const QString path = QString::fromStdString(vpath::resolve(file));
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable()) {
        QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(vtext::toQ(parameters)));
    } else if (info.exists()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    } else if (file.rfind("www.", 0) == 0) {
        // The shell also takes a bare "www." name for a web address.
        QDesktopServices::openUrl(QUrl::fromUserInput(vtext::toQ(file)));
    }
}

bool startAndWait(const std::string& program, const std::string& parameters, const std::string& folder,
                  const std::function<bool()>& waitStep) {
    if (program.empty()) return false;
    const QFileInfo info(QString::fromStdString(vpath::resolve(program)));
    QString exe;
    if (info.isFile() && info.isExecutable()) {
        exe = info.absoluteFilePath();
    } else if (!info.exists() && program.find('/') == std::string::npos && program.find('\\') == std::string::npos) {
        // A bare program name is looked up on the search path.
        exe = QStandardPaths::findExecutable(vtext::toQ(program));
    }
    if (exe.isEmpty()) {
        if (!info.exists() && !hasScheme(program)) return false;
        open(program, parameters);
        return true;
    }
    qint64 pid = 0;
    QProcess p;
    p.setProgram(exe);
    p.setArguments(QProcess::splitCommand(vtext::toQ(parameters)));
    if (!folder.empty()) p.setWorkingDirectory(QString::fromStdString(vpath::resolve(folder)));
    p.setStandardInputFile(QProcess::nullDevice());
    if (!p.startDetached(&pid) || pid <= 0) return false;
    // The detached program is not our child: it is gone when no signal reaches it.
    while (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) {
        if (waitStep && !waitStep()) break;
    }
    return true;
}

void setOpenHook(OpenHook hook) { g_hook = std::move(hook); }

}  // namespace vshell
