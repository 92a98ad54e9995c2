#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;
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

void setOpenHook(OpenHook hook) { g_hook = std::move(hook); }

}  // namespace vshell
