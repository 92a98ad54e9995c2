/*
 * Keeps windows alive while long-running code holds the main thread, and carries error reports and
 * the end of the program. Each pass over the events restarts one shared clock and moves a pass
 * counter on, which tells callers when events are due and whether earlier findings still hold.
 * Waits take a WaitMark and compare it with a shared generation number, so raising that number
 * ends all waits under way.
 */
#include "platform/app.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <iostream>

#include "common/errors.h"
#include "common/text.h"

namespace vapp {
namespace {
ErrorSink g_sink;
bool g_terminated = false;
// Moves on at every "stop everything" and at the program's end.
unsigned g_waitGeneration = 0;
int g_activeOverride = -1;

// The time events were last processed.
QElapsedTimer& eventClock() {
    // Started on creation, because an elapsed time read from a timer never started is undefined.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
unsigned g_eventPasses = 0;
// Called before the events are handled, so the code they run already sees the new pass number.
void markEventPass() {
    ++g_eventPasses;
    eventClock().restart();
    detail::g_linesSinceCheck = 0;
}
constexpr int kResponsiveMs = 100;
}  // namespace

namespace detail {
unsigned g_linesSinceCheck = 0;
bool checkResponsive() {
    // Reset even when no pass is due: if 512 lines took 30 ms, the clock is next read after
    // another 512.
    g_linesSinceCheck = 0;
    if (eventClock().elapsed() < kResponsiveMs) return false;
    processMessages();
    return true;
}
}  // namespace detail

long long msSinceEventPass() { return eventClock().elapsed(); }

unsigned eventPasses() {
    // The main loop waiting for input is a pass too: nothing learnt before a
    // user's action may serve what that action starts.
    static QPointer<QAbstractEventDispatcher> watched;
    QCoreApplication* app = QCoreApplication::instance();
    QAbstractEventDispatcher* now =
        app && QThread::currentThread() == app->thread() ? QAbstractEventDispatcher::instance() : nullptr;
    // One connection for each dispatcher. The QPointer turns null when the dispatcher dies, so a
    // later one is connected afresh.
    if (now && now != watched) {
        watched = now;
        QObject::connect(now, &QAbstractEventDispatcher::aboutToBlock, now, [] { ++g_eventPasses; });
    }
    return g_eventPasses;
}

void reportError(const std::string& message) {
    if (g_sink) {
        g_sink(message);
        return;
    }
    std::cerr << vtext::toUtf8(message) << std::endl;
    // The box needs a widget application and a visible screen; offscreen nobody could close it and
    // exec would not return.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), vtext::toQ(message));
        box.exec();
    }
}

void setErrorSink(ErrorSink sink) { g_sink = std::move(sink); }

void guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const VError& e) {
        reportError(e.what());
    } catch (const std::exception& e) {
        reportError(e.what());
    }
}

void processMessages() {
    markEventPass();
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// May return early, since any event ends the pass; callers loop on their own condition.
void waitEvents(int ms) {
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(std::max(0, ms)));
        return;
    }
    // Qt ignores WaitForMoreEvents when a time-out is given, so a single-shot
    // timer wakes the blocking pass up: no core spins while nothing happens.
    markEventPass();
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(std::max(0, ms));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void sleepResponsive(int ms) {
    const WaitMark mark;
    QElapsedTimer t;
    t.start();
    while (!mark.over()) {
        // Measured afresh each time, as handlers may take long. For 25 ms the waits are at most
        // 10, 10 and 5.
        qint64 left = ms - t.elapsed();
        if (left <= 0) break;
        waitEvents(static_cast<int>(std::min<qint64>(left, 10)));
    }
}

bool terminated() { return g_terminated; }
void terminate() {
    g_terminated = true;
    ++g_waitGeneration;
    if (QCoreApplication::instance()) QCoreApplication::quit();
}
// The generation stays raised, so waits begun before the end still count as over.
void resetTerminated() { g_terminated = false; }

void stopWaits() { ++g_waitGeneration; }
// A mark taken at 4 is over once stopWaits makes it 5; a wait begun afterwards takes 5 and runs
// on.
WaitMark::WaitMark() : generation_(g_waitGeneration) {}
bool WaitMark::interrupted() const { return generation_ != g_waitGeneration; }

bool isActive() {
    if (g_activeOverride >= 0) return g_activeOverride != 0;
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}
void setActiveOverride(int active) { g_activeOverride = active; }

}  // namespace vapp
