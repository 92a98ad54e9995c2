#include "interpreter/host.h"

#include <QCursor>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "common/paths.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/http.h"
#include "player/form1.h"

namespace vhost {
namespace {

std::string httpGetReal(const std::string& url, int timeoutMs) {
    HttpClient& h = Form1->Http();
    h.ConnectTimeoutMs = timeoutMs;
    h.ReadTimeoutMs = timeoutMs;
    return h.get(url);
}

bool runAndWaitReal(const std::string& file, const std::string& parameters) {
    if (vapp::terminated()) return false;
    QString program = QString::fromStdString(vpath::resolve(file));
    const QFileInfo info(program);
    if (!info.isFile()) {
        // A bare program name is looked up as the desktop would.
        program = QStandardPaths::findExecutable(vtext::toQ(file));
        if (program.isEmpty()) return false;
    } else if (!info.isExecutable()) {
        return false;
    } else {
        program = info.absoluteFilePath();
    }
    QProcess p;
    p.setProgram(program);
    p.setArguments(QProcess::splitCommand(vtext::toQ(parameters)));
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(5000)) return false;
    while (p.state() != QProcess::NotRunning && !vapp::terminated()) vapp::waitEvents(20);
    if (p.state() != QProcess::NotRunning) {
        // The program is ending: what it started ends with it.
        p.kill();
        p.waitForFinished(1000);
    }
    return true;
}

Hooks realHooks() {
    Hooks h;
    h.now = [] { return QDateTime::currentDateTime(); };
    h.sleep = [](int ms) { vapp::sleepResponsive(ms); };
    h.cursorPos = [] { return QCursor::pos(); };
    h.httpGet = httpGetReal;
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
