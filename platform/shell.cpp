#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

#include "common/paths.h"
#include "common/text.h"

extern char** environ;

namespace vshell {
namespace {

OpenHook g_hook;
// Started programs that nobody waits for any more, reaped once they end.
std::vector<pid_t> g_letRun;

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

// The desktop's handler for an address, an existing file or a bare "www."
// name (the shell takes that for a web address too).
bool desktopOpen(const std::string& file, const QFileInfo& info) {
    if (hasScheme(file)) return QDesktopServices::openUrl(QUrl(vtext::toQ(file), QUrl::TolerantMode));
    if (info.exists()) return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    if (file.rfind("www.", 0) == 0) return QDesktopServices::openUrl(QUrl::fromUserInput(vtext::toQ(file)));
    return false;
}

QFileInfo fileInfo(const std::string& file) {
    return QFileInfo(hasScheme(file) ? QString() : QString::fromStdString(vpath::resolve(file)));
}

// Reaps a child that has ended; a process that is no child of ours counts as ended.
bool reaped(pid_t pid) {
    pid_t r;
    do {
        r = ::waitpid(pid, nullptr, WNOHANG);
    } while (r < 0 && errno == EINTR);
    return r != 0;
}

void reapLetRun() { std::erase_if(g_letRun, reaped); }

}  // namespace

void open(const std::string& file, const std::string& parameters) {
    if (g_hook) {
        g_hook(file, parameters);
        return;
    }
    if (file.empty()) return;
    const QFileInfo info = fileInfo(file);
    if (info.isFile() && info.isExecutable())
        QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(vtext::toQ(parameters)));
    else
        desktopOpen(file, info);
}

bool openDocument(const std::string& file) {
    if (file.empty()) return false;
    const QFileInfo info = fileInfo(file);
    if (!hasScheme(file) && !info.exists() && file.rfind("www.", 0) != 0) return false;
    if (g_hook) {
        g_hook(file, "");
        return true;
    }
    return desktopOpen(file, info);
}

void setOpenHook(OpenHook hook) { g_hook = std::move(hook); }

long startProgram(const std::string& path, const std::string& parameters) {
    reapLetRun();
    std::vector<std::string> args{path};
    for (const QString& a : QProcess::splitCommand(vtext::toQ(parameters))) args.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    // None of the program's own files and connections go along.
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // A session of its own: the program lives on when the caller stops waiting.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, path.c_str(), &files, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? static_cast<long>(pid) : -1;
}

bool programEnded(long pid) { return pid <= 0 || reaped(static_cast<pid_t>(pid)); }

void letRun(long pid) {
    if (pid > 0) g_letRun.push_back(static_cast<pid_t>(pid));
    reapLetRun();
}

}  // namespace vshell
