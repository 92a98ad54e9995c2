// Register files: one register per line. Copying a run of a file's lines into
// consecutive registers, and taking a whole file as the register list.
#pragma once
#include <string>

#include "common/lines.h"

namespace vregfile {

// Why a copy was refused; Done when the lines were copied.
enum class Copy {
    Done,
    NoFirstRegister,     // the first register is empty
    BadFirstRegister,    // not a number
    RegisterOutOfRange,  // below 0 or above the highest register
    BadFirstLine,        // empty or not a number
    FirstLineBeyond,     // below 0 or at or beyond the file's line count
    BadCount,            // empty or not a number
    CountBeyond,         // below 0 or more than the file's line count
};

// Copies count lines of file from line first into the registers from register
// firstReg, as they are; stops early at the file's end or past register
// highest. The registers are untouched unless the result is Done.
Copy copyRange(const Lines& file, Lines& registers, int highest, const std::string& firstReg,
               const std::string& firstLine, const std::string& count);

// The register list 0..highest taken from a file's lines: lines beyond it are
// dropped and missing ones are empty.
void takeAll(const Lines& file, Lines& registers, int highest);

}  // namespace vregfile
