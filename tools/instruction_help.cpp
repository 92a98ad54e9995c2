/*
 * Filters an instruction list held in memory and turns instruction words into file and page names.
 * The list queries share one test for "@" lines and return new lists, leaving their input
 * unchanged. The naming functions all go through one character mapping and differ in what "?" and
 * "#" become.
 */
#include "tools/instruction_help.h"

#include <unordered_set>

#include "common/strutil.h"

namespace vins {

namespace {

bool isGroupLine(const std::string& line) { return !line.empty() && line[0] == '@'; }

void replaceFirst(std::string& s, char from, const char* to) {
    const size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, 1, to);
}

void replaceAll(std::string& s, char from, const char* to) {
    const std::string by(to);
    // The search resumes after the inserted text, so a replacement containing the searched
    // character could not loop forever.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + by.size())) s.replace(at, 1, by);
}

// The one-character replacements shared by every name; "?" differs.
std::string mapped(const std::string& word, const char* question) {
    // Only the first of each character changes: "a>b>c" gives "a)b>c". No replacement is itself a
    // searched character, so the order of these steps does not matter.
    std::string s = word;
    replaceFirst(s, '>', ")");
    replaceFirst(s, '<', "(");
    replaceFirst(s, '?', question);
    replaceFirst(s, ':', "}");
    replaceFirst(s, '/', "{");
    replaceFirst(s, '*', "^");
    return s;
}

const char kSection[] = "\xA7";  // "§" as one byte

}  // namespace

Lines instructionsOf(const Lines& list, const std::string& group) {
    Lines out;
    if (group == "todas") {
        std::unordered_set<std::string> seen;
        for (const std::string& line : list) {
            if (line.empty() || isGroupLine(line)) continue;
            // insert().second is true only for a word's first appearance, which drops repeats and
            // keeps file order.
            if (seen.insert(line).second) out.push_back(line);
        }
        return out;
    }
    // The group needs its leading "@" here, although groupsOf returns names without it.
    const int at = vlines::indexOf(list, group);
    if (at < 0) return out;
    for (size_t k = static_cast<size_t>(at) + 1; k < list.size(); ++k) {
        const std::string& line = list[k];
        // Words after an empty line inside a group are therefore reachable only through "todas".
        if (line.empty() || isGroupLine(line)) break;
        out.push_back(line);
    }
    return out;
}

Lines groupsOf(const Lines& list) {
    Lines out;
    for (const std::string& line : list)
        if (isGroupLine(line)) out.push_back(line.substr(1));
    return out;
}

Lines wordsContaining(const Lines& list, const std::string& word) {
    Lines out;
    for (const std::string& line : list)
        if (!line.empty() && !isGroupLine(line) && vstr::contains(line, word)) out.push_back(line);
    return out;
}

std::string helpFileName(const std::string& word, const std::function<bool(const std::string&)>& exists) {
    std::string name = mapped(word, kSection);
    if (name.find('#') != std::string::npos) {
        std::string dif = name;
        replaceAll(dif, '#', "-dif");
        // An empty exists function counts as no file, so the name keeps its "#".
        if (exists && exists(dif)) return dif;
    }
    return name;
}

std::string saveFileName(const std::string& syntaxLine) {
    // Without a space, find gives npos and substr takes the whole line.
    return mapped(syntaxLine.substr(0, syntaxLine.find(' ')), kSection);
}

std::string webName(const std::string& word) {
    std::string name = mapped(word, "z");
    replaceAll(name, '#', "-dif");
    return name;
}

}  // namespace vins
