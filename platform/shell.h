// Hands a file, a program or an address to the desktop, as the shell's "open"
// does: addresses and documents go to their desktop handler, a program starts
// on its own with the parameters. The result is not checked.
#pragma once
#include <functional>
#include <string>

namespace vshell {

// file and parameters are program texts (Windows-1252); a file name is taken
// relative to the current folder and resolved like every other name.
void open(const std::string& file, const std::string& parameters);

// Starts program (a program text, resolved like every other name) with the
// parameters, without a window of ours, in folder (empty: the current one),
// and returns when it has ended; between looks at the process, waitStep is
// called (it processes events and sleeps a little) and the wait ends early when
// it returns false. A file that is no program is handed to the desktop as
// open does, which gives no process to wait for. False when nothing could be
// started.
bool startAndWait(const std::string& program, const std::string& parameters, const std::string& folder,
                  const std::function<bool()>& waitStep);

// When a hook is set, calls (of open and startAndWait) are recorded through it
// and nothing is opened or started.
using OpenHook = std::function<void(const std::string& file, const std::string& parameters)>;
void setOpenHook(OpenHook hook);  // an empty hook opens for real again

}  // namespace vshell
