// Application services: the standard error report, the guard around every
// entry from Qt, message processing, termination and the active-application rule.
#pragma once
#include <functional>
#include <string>

namespace vapp {

// Shows an error's message as the application's standard error report. Tests
// capture the reports with setErrorSink.
void reportError(const std::string& message);
using ErrorSink = std::function<void(const std::string&)>;
// Replaces the report (an empty sink restores the default message box).
void setErrorSink(ErrorSink sink);

// Runs f; any error it raises is reported and ends only this event.
void guarded(const std::function<void()>& f);

// Processes pending events once (the system's "process messages").
void processMessages();
// Waits up to ms for events and processes them; never spins a core.
void waitEvents(int ms);
// Sleeps about ms while keeping the windows responsive; returns early at
// program end and at "stop everything" (stopWaits).
void sleepResponsive(int ms);
// Called between script lines: when about 100 ms have passed since events were
// last processed, processes them, so that a loop that never waits can still be
// stopped. Cheap enough for every line. True when events were processed.
inline bool keepResponsive();
// Milliseconds of a monotonic clock since events were last processed.
long long msSinceEventPass();
// Moves on every time events are processed: what was learnt since the last
// pass is still as the program left it.
unsigned eventPasses();

// The program was told to end: waits and loops stop.
bool terminated();
void terminate();
void resetTerminated();  // for tests creating the windows again

// "Stop everything": every wait under way ends at once, as at the program's
// end, though the program goes on.
void stopWaits();

// Taken when a wait starts; tells the wait when to give up.
class WaitMark {
public:
    WaitMark();
    // "Stop everything" or the program's end came since the mark was taken,
    // or the program is ending.
    bool over() const { return interrupted() || terminated(); }
    // As over, except that a wait begun while the program was already ending
    // runs its course: the last requests at the program's end still go out.
    bool interrupted() const;

private:
    unsigned generation_;
};

// True while the program is the active application (frame timers tick only then).
bool isActive();
// Tests force the answer; -1 returns to asking the window system.
void setActiveOverride(int active);

namespace detail {
extern unsigned g_linesSinceCheck;
bool checkResponsive();
}  // namespace detail

inline bool keepResponsive() {
    // The clock is read only every few hundred lines.
    return ++detail::g_linesSinceCheck >= 512 && detail::checkResponsive();
}

}  // namespace vapp

// Wraps a slot or handler body in the guard.
#define V_GUARD(body) vapp::guarded([&] { body; })
