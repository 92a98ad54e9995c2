// Line lists: files are read and written whole as Windows-1252 lines. A line
// ends at CR LF, LF or CR when read; lines are written with CR LF.
#pragma once
#include <string>
#include <string_view>
#include <vector>

using Lines = std::vector<std::string>;

namespace vlines {

// Splits a text into lines; a final line end adds no empty line.
Lines split(std::string_view text);
// Joins lines, each followed by CR LF.
std::string join(const Lines& lines);

// Reads a file (name as the program holds it; see vpath::resolve). Raises
// EFOpenError when the file cannot be opened.
Lines load(const std::string& name);
// Writes a file; raises EFOpenError when it cannot be created.
void save(const std::string& name, const Lines& lines);
// As save, but a file that already holds exactly these lines is left alone.
void saveIfChanged(const std::string& name, const Lines& lines);
// Raw bytes of a file, or EFOpenError.
std::string readAll(const std::string& name);
void writeAll(const std::string& name, std::string_view bytes);

// Index of the first line equal to s, -1 when none.
int indexOf(const Lines& lines, std::string_view s);

}  // namespace vlines
