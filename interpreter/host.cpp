#include "interpreter/host.h"

#include <QCursor>
#include <QFileInfo>
#include <QStandardPaths>

#include "common/paths.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/http.h"
#include "platform/shell.h"
#include "player/form1.h"

namespace vhost {
namespace {

HttpClient& clientWith(int timeoutMs) {
    HttpClient& h = Form1->Http();
    h.ConnectTimeoutMs = timeoutMs;
    h.ReadTimeoutMs = timeoutMs;
    return h;
}

std::string httpGetReal(const std::string& url, int timeoutMs) { return clientWith(timeoutMs).get(url); }

void httpGetToFileReal(const std::string& url, const std::string& file, int timeoutMs) {
    clientWith(timeoutMs).getToFile(url, file);
}

bool runAndWaitReal(const std::string& file, const std::string& parameters) {
    if (vapp::terminated()) return false;
    std::string program = vpath::resolve(file);
    const QFileInfo info(QString::fromStdString(program));
    if (!info.isFile()) {
        // A bare program name is looked up as the desktop would; anything
        // else (an address) is handed to the desktop.
        const QString found = QStandardPaths::findExecutable(vtext::toQ(file));
        if (found.isEmpty()) return vshell::openDocument(file);
        program = found.toStdString();
    } else if (!info.isExecutable()) {
        // A document: the desktop's program for it opens it. That hand-off
        // gives back no process to wait for, so the wait ends with it.
        return vshell::openDocument(file);
    } else {
        program = info.absoluteFilePath().toStdString();
    }
    const long pid = vshell::startProgram(program, parameters);
    if (pid < 0) return false;
    const vapp::WaitMark mark;
    while (!vshell::programEnded(pid)) {
        if (mark.over()) {
            // Only the wait ends: the program goes on by itself.
            vshell::letRun(pid);
            break;
        }
        vapp::waitEvents(20);
    }
    return true;
}

Hooks realHooks() {
    Hooks h;
    h.now = [] { return QDateTime::currentDateTime(); };
    h.sleep = [](int ms) { vapp::sleepResponsive(ms); };
    h.cursorPos = [] { return QCursor::pos(); };
    h.httpGet = httpGetReal;
    h.httpGetToFile = httpGetToFileReal;
    h.runAndWait = runAndWaitReal;
    return h;
}

Hooks& current() {
    static Hooks h = realHooks();
    return h;
}

}  // namespace

Hooks& hooks() { return current(); }
void resetHooks() { current() = realHooks(); }

}  // namespace vhost
