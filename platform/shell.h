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

// When a hook is set, calls of open are recorded through it and nothing is
// opened or started.
using OpenHook = std::function<void(const std::string& file, const std::string& parameters)>;
void setOpenHook(OpenHook hook);  // an empty hook opens for real again

}  // namespace vshell
