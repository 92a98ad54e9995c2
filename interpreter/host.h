// What the interpreter asks of the world outside the program: the real clock,
// a wait that keeps the windows responsive, the cursor's place, HTTP requests
// and started programs. Each is a replaceable function, so tests can run the
// instructions that use them fast and deterministically.
#pragma once
#include <QDateTime>
#include <QPoint>
#include <functional>
#include <string>

namespace vhost {

struct Hooks {
    // The computer's date and time (local).
    std::function<QDateTime()> now;
    // Waits about ms while the windows stay responsive; ends early at program end.
    std::function<void(int ms)> sleep;
    // The cursor's place in screen pixels.
    std::function<QPoint()> cursorPos;
    // GET of an http or https address with connect and read time-outs of
    // timeoutMs; the reply body. A failure raises EHttpError.
    std::function<std::string(const std::string& url, int timeoutMs)> httpGet;
    // As httpGet, saving the body as a file (program name) as it arrives;
    // nothing is written when the request fails.
    std::function<void(const std::string& url, const std::string& file, int timeoutMs)> httpGetToFile;
    // Starts a program with its parameters (no shell involved) and waits, the
    // windows responsive, until it has ended, "stop everything" or the
    // program's end; the program runs on when the wait gives up. A document
    // goes to the desktop's program for it, and the wait ends when that
    // hand-off returns. False when it cannot be started.
    std::function<bool(const std::string& file, const std::string& parameters)> runAndWait;
};

// The hooks in use; every member is set.
Hooks& hooks();
// Puts the real clock, wait, cursor, HTTP client and launcher back.
void resetHooks();

}  // namespace vhost
