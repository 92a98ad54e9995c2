// The script check of the launcher's shortcut: every instruction line begins
// with a word of the keyword list, and every label is referenced by another line.
#pragma once
#include <string>

#include "common/lines.h"

namespace vsyntax {

struct Result {
    enum Kind { Clean, UnknownWord, UnreferencedLabel };
    Kind kind = Clean;
    int line = -1;  // the first offending line, 0-based
};

// Text-block lines (from a line opening with "'" through the line that holds
// the closing "'") are text, not instructions: the first pass skips them.
Result check(const Lines& script, const Lines& words);

// The status-line sentence for a result.
std::string message(const Result& r);

}  // namespace vsyntax
