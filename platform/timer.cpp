/*
 * Wraps a QTimer whose timeouts run the handler through tick, which drops a tick, never queues it,
 * while disabled, inactive or already inside the handler.
 */
#include "platform/timer.h"

#include "platform/app.h"

Timer::Timer(int intervalMs, bool activeOnly) : interval_(intervalMs), activeOnly_(activeOnly) {
    t_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&t_, &QTimer::timeout, [this] { tick(); });
}

Timer::~Timer() { t_.stop(); }

void Timer::setEnabled(bool on) {
    enabled_ = on;
    if (on && interval_ > 0)
        t_.start(interval_);
    else
        t_.stop();
}

void Timer::setInterval(int ms) {
    interval_ = ms;
    // Restarting applies the new interval from now; zero or less stops the ticks.
    if (enabled_) setEnabled(true);
}

void Timer::tick() {
    if (!enabled_ || !onTimer || inTick_) return;
    if (activeOnly_ && !vapp::isActive()) return;
    // A tick that waits inside must not be entered again by the next one.
    inTick_ = true;
    vapp::guarded([this] { onTimer(); });
    inTick_ = false;
}
