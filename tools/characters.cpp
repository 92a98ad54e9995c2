#include "tools/characters.h"

#include <climits>

#include "common/errors.h"
#include "common/strutil.h"

namespace vchars {

namespace {

// Replaces the first line holding key by "  " + line, or appends it.
void putLine(Lines& lines, const std::string& key, const std::string& line) {
    for (std::string& l : lines) {
        if (vstr::contains(l, key)) {
            l = "  " + line;
            return;
        }
    }
    lines.push_back("  " + line);
}

}  // namespace

Character fromLines(const Lines& file) {
    Character c;
    for (size_t i = 0; i < c.size() && i < file.size(); ++i) c[i] = file[i];
    return c;
}

Lines toLines(const Character& c) { return Lines(c.begin(), c.end()); }

int baseRegister(const std::string& text) {
    const int base = vstr::toInt(text);
    // base + 9 names the last register: it must still be a number.
    if (base > INT_MAX - (kValues - 1)) throw EConvertError("'" + text + "' is not a valid integer value");
    return base;
}

std::string nameSuffix(const Character& c, int k) {
    static const char* const fixed[] = {".nik", ".nome", ".icon", ".local", ".vida", ".sorte", ".intel", ".humor"};
    if (k >= 0 && k < 8) return fixed[k];
    if (k == 8) return "." + c[11];
    if (k == 9) return "." + c[12];
    throwListIndex(k);
}

void updateAssignments(Lines& start, const Character& c) {
    const int base = baseRegister(c[10]);
    for (int k = 0; k < kValues; ++k) {
        // The comma after the number keeps register 10 from matching register 100.
        const std::string key = "reg= " + vstr::intToStr(base + k) + ",";
        putLine(start, key, key + c[static_cast<size_t>(k)]);
    }
}

void declareNames(Lines& start, const Character& c) {
    const int base = baseRegister(c[10]);
    for (int k = 0; k < kValues; ++k) {
        const std::string decl = "defreg " + vstr::intToStr(base + k) + "," + c[0] + nameSuffix(c, k);
        putLine(start, decl, decl);
    }
}

}  // namespace vchars
