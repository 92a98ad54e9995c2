// The adventure's structural map: 20 x 20 cells of five lines each (name, tile,
// image, text, spare) and one spare line, 2001 lines in all.
#pragma once
#include <string>
#include <string_view>

#include "common/lines.h"

namespace vmap {

inline constexpr int kCols = 20, kRows = 20, kCells = kCols * kRows;
inline constexpr int kLinesPerCell = 5;
inline constexpr int kLines = kCells * kLinesPerCell + 1;
inline constexpr int kMaxTile = 27;
// A map file larger than this is refused before it is read.
inline constexpr long long kMaxFileBytes = 16LL * 1024 * 1024;

// Line offsets inside a cell.
inline constexpr int kName = 0, kTile = 1, kImage = 2, kText = 3, kSpare = 4;

// 2001 empty lines.
Lines emptyMap();

// The map held in a file's text. Fewer lines are padded with empty ones and
// lines after the 2001st are dropped; a tile line that is not empty and not a
// tile type 0..27 in decimal raises EConvertError.
Lines parse(std::string_view bytes);
// Reads a map file (EFOpenError when it cannot be read; EConvertError as parse).
Lines load(const std::string& path);
// Writes the map (through a temporary file renamed on success).
void save(const std::string& path, const Lines& map);

// A cell's line, empty when the list is shorter.
const std::string& cellLine(const Lines& map, int cell, int offset);
// The tile type of a cell: 0 for an empty cell or a text that is not a type.
int tileOf(const Lines& map, int cell);

// Raises EFOpenError (the file-open message for name + ext) when name cannot
// be the stem of a file inside the adventure folder: empty, "." or "..",
// holding a separator or a control character, or longer than a file name.
void checkFileStem(const std::string& name, const std::string& ext);

}  // namespace vmap
