// Timers. A timer ticks through the guard; frame timers tick only while the
// program is the active application and never catch up on missed intervals.
#pragma once
#include <QTimer>
#include <functional>

class Timer {
public:
    explicit Timer(int intervalMs = 1000, bool activeOnly = false);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    void setInterval(int ms);
    int interval() const { return interval_; }
    std::function<void()> onTimer;

    // Runs one tick as the timer would (tests and the idle loop).
    void tick();

private:
    QTimer t_;
    int interval_;
    bool activeOnly_;
    bool enabled_ = false;
    bool inTick_ = false;
};
