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

bool startAndWait(const std::string& program, const std::string& parameters, const std::string& folder,
                  const std::function<bool()>& waitStep) {
    if (program.empty()) return false;
    if (g_hook) {
        g_hook(program, parameters);
        return true;
    }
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
    // Our own child, so that its end is seen at once, whoever reaps orphans here.
    std::vector<std::string> args{exe.toStdString()};
    for (const QString& a : QProcess::splitCommand(vtext::toQ(parameters))) args.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string dir = folder.empty() ? std::string() : vpath::resolve(folder);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) break;
        // The program goes on by itself when the wait is given up.
        if (waitStep && !waitStep()) break;
    }
    return true;
}

void setOpenHook(OpenHook hook) { g_hook = std::move(hook); }

}  // namespace vshell
