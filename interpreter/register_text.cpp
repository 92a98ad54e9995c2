/*
 * Holds register texts to the size limit, throwing before a text grows, and converts markers for
 * display while folding line breaks back into one character.
 */
#include "interpreter/register_text.h"

#include "common/errors.h"
#include "common/strutil.h"
#include "player/form1.h"

namespace vregtext {

namespace {
constexpr char kSection = '\xA7';  // "§"
}  // namespace

void checkSize(std::size_t size) {
    if (size > kMaxText) throw EOutOfMemory();
}

void append(std::string& reg, std::string_view text) {
    // Compared without adding: neither size can be near the end of size_t.
    if (text.size() > kMaxText || reg.size() > kMaxText - text.size()) throw EOutOfMemory();
    reg += text;
}

std::string convertMarkers(std::string text, bool section) {
    for (char marker : {kSection, '~', '^'}) {
        if (marker == kSection && !section) continue;
        if (text.find(marker) != std::string::npos) text = Form1->ConvertSpecialChars(marker, text);
    }
    // Must follow the loop: folded earlier, the new markers would be converted again. Without
    // section, line breaks stay as they are.
    if (section) text = vstr::replaceAll(std::move(text), "\r\n", std::string(1, kSection));
    return text;
}

}  // namespace vregtext
