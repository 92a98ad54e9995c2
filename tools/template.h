// The new-adventure template: the settings a new adventure starts with, its
// first scripts and the program-folder files copied into its folder.
#pragma once
#include <string>
#include <vector>

#include "common/lines.h"

namespace vtemplate {

// Writes the template values into lines 0..109 of settings (growing it to 110
// lines when shorter); lines after 109 are left as they are.
void putSettings(Lines& settings, const std::string& name);

// True when name can be an adventure's folder and the stem of its files on the
// file systems adventures travel between: no separators or characters those
// systems refuse, no reserved device name, not "." or "..", short enough.
bool isValidFolderName(const std::string& name);

// The only line of a new "start.scp".
std::string startScriptLine();

// Program-folder files copied into a new adventure, in copy order.
const std::vector<std::string>& copiedFiles();

// The player program in the program folder; a new adventure gets a copy named
// after the adventure with ".exe".
inline constexpr const char* kPlayerProgram = "game.zpp";

// Highest register index of a new adventure.
inline constexpr int kRegisterCount = 250;

}  // namespace vtemplate
