// Hands a file, a program or an address to the desktop, as the shell's "open"
// does: addresses and documents go to their desktop handler, a program starts
// on its own with the parameters. Also starts a program to be waited for.
#pragma once
#include <functional>
#include <string>

namespace vshell {

// file and parameters are program texts (Windows-1252); a file name is taken
// relative to the current folder and resolved like every other name. The
// result is not checked.
void open(const std::string& file, const std::string& parameters);

// Hands a document (an existing file) or an address to the desktop's program
// for it, never starting the file itself as a program; the hand-off gives back
// no process. False when there is nothing to hand off or the desktop refuses.
bool openDocument(const std::string& file);

// When a hook is set, calls of open and openDocument are recorded through it
// and nothing is opened or started.
using OpenHook = std::function<void(const std::string& file, const std::string& parameters)>;
void setOpenHook(OpenHook hook);  // an empty hook opens for real again

// Starts a program (a file-system path) with its parameters split as a command
// line's words, with no shell between; it runs in a session of its own with
// its standard streams on the null device. Its process number, or -1 when it
// cannot be started.
long startProgram(const std::string& path, const std::string& parameters);
// True once a program that startProgram started has ended.
bool programEnded(long pid);
// The caller stops waiting for the program: it runs on, and is reaped when it ends.
void letRun(long pid);

}  // namespace vshell
