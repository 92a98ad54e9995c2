// Rules for the text a register holds: one line of the register file, and at
// most kMaxText bytes, so that no loop of appends can take all memory.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vregtext {

inline constexpr std::size_t kMaxText = 16u * 1024 * 1024;

// Raises EOutOfMemory, before anything is allocated, when a register text of
// size bytes would pass kMaxText.
void checkSize(std::size_t size);
// reg += text, within kMaxText.
void append(std::string& reg, std::string_view text);

// The markers "~" and "^" (and "§" when section is true) become what the
// current display mode prints, except that a line break stays "§": a register
// is one line of its file, and printing turns "§" into a line break.
std::string convertMarkers(std::string text, bool section);

}  // namespace vregtext
