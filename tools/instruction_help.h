// The instruction reference's list file ("instrucs.txt": groups opened by "@"
// lines, one instruction word a line) and the names of the help files and web
// help pages an instruction word maps to.
#pragma once
#include <functional>
#include <string>

#include "common/lines.h"

namespace vins {

// "todas": every instruction word of the list, once, in file order. Any other
// text: the words under the first line equal to it (a "@" line), up to an
// empty line, the next "@" line or the end.
Lines instructionsOf(const Lines& list, const std::string& group);
// The group names ("@" lines without their "@"), in file order.
Lines groupsOf(const Lines& list);
// The instruction words (neither empty nor "@" lines) that contain word.
Lines wordsContaining(const Lines& list, const std::string& word);

// The help file's name for a word, without ".ins": the first ">", "<", "?",
// ":", "/" and "*" replaced by ")", "(", "§", "}", "{" and "^". A word with
// "#" takes every "#" as "-dif" when exists() says that name has a file.
std::string helpFileName(const std::string& word, const std::function<bool(const std::string&)>& exists);
// The name a help text is saved under: the syntax line's first word with the
// same replacements, "#" kept.
std::string saveFileName(const std::string& syntaxLine);
// The web help page's name: as the help file name, but "?" becomes "z" and
// every "#" is "-dif".
std::string webName(const std::string& word);

}  // namespace vins
