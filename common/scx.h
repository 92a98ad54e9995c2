// The scrambled script form ".scx": each line is a run of three-digit decimal
// numbers, each one character's code plus one digit of a 100-digit key taken in
// turn across the whole file.
#pragma once
#include <string>
#include <string_view>

#include "common/lines.h"

namespace vscx {

// The key in force: the environment setting VARNELO3_SCX_KEY when it holds only
// decimal digits, else the program's default.
const std::string& key();
const std::string& defaultKey();

// Decodes a whole file; each decoded line gets one blank appended. A group that
// is not three digits raises EConvertError.
Lines decode(std::string_view bytes, std::string_view key);

}  // namespace vscx
