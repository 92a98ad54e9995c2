// Characters of an adventure: a file of thirteen lines (nick + ".pro") whose
// first ten values live in ten consecutive registers from a base register; the
// start script assigns them and declares their names.
#pragma once
#include <array>
#include <string>

#include "common/lines.h"

namespace vchars {

inline constexpr int kLines = 13;   // lines of a character file
inline constexpr int kValues = 10;  // values, one register each

// Lines 0..9 values, 10 base register, 11 and 12 the names of the two free fields.
using Character = std::array<std::string, kLines>;

// The file's lines as a character: missing lines are empty, lines after the
// thirteenth are ignored.
Character fromLines(const Lines& file);
Lines toLines(const Character& c);

// The base register of the character's text; EConvertError when it is not a
// whole number or its ten registers would pass the largest number.
int baseRegister(const std::string& text);

// The name suffix of value k (".nik", ".nome", ... ; the free fields take
// "." + their names).
std::string nameSuffix(const Character& c, int k);

// Each "reg= " + (base + k) + "," line of the start script is replaced whole by
// that assignment of value k; one that is missing is appended.
void updateAssignments(Lines& start, const Character& c);
// Each "defreg " + (base + k) + "," + nick + suffix declaration is kept where a
// line already holds it and appended where none does.
void declareNames(Lines& start, const Character& c);

}  // namespace vchars
