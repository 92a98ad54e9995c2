// The map compiler: turns the structural map into position scripts, one file
// per position or one "regtxt=" line of the start script per position, with
// movement links traced through corridor tiles.
#pragma once
#include <functional>
#include <string>

#include "common/lines.h"

namespace vmap {

enum class Dir { North, East, South, West };

// "norte", "leste", "sul", "oeste".
const char* dirWord(Dir d);
// True when the position tile has an exit that way.
bool hasExit(int tile, Dir d);

struct CompileSettings {
    bool indexed = false;    // positions named by register numbers, links to one script
    bool links = true;       // movement links in the text
    std::string deviation;   // the script the indexed links go to
    std::string header, footer;  // texts put around each position's text
    int registerCount = 0;   // highest register; names must lie below it
    std::string advDir;      // ends with the separator
};

// The link text of one exit of a cell, empty when it leads to no position.
std::string moveLink(const Lines& map, Dir d, int cell, const CompileSettings& s);

struct CellOutcome {
    // Kept: the file existed and the replace check kept it.
    enum class Status { Skipped, Written, Kept, Failed } status = Status::Skipped;
    std::string message;  // the status line's text for a write or a failure
    Lines output;         // what was (or would have been) written
    std::string file;     // the file written, inside the adventure folder
};

// Asked before a file that exists is replaced, with what is there and what
// would replace it: false keeps the file.
using ReplaceCheck =
    std::function<bool(const std::string& fileName, const Lines& existing, const Lines& replacement)>;

// Compiles one cell and writes its output. File names that the folder cannot
// hold raise EFOpenError before anything is written.
CellOutcome compileCell(const Lines& map, int cell, const CompileSettings& s, const ReplaceCheck& mayReplace = {});

// The first line the compiler writes into a position's own script.
std::string headingLine(const std::string& name);

// True when a position's script is as the compiler writes it: the same lines
// as the replacement but for the position's text line (a changed map changes
// only that line). Lines added or changed by the author make it false.
bool isCompiledScript(const Lines& existing, const Lines& replacement);

}  // namespace vmap
