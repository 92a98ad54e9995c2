#include "common/colour.h"

#include <cctype>
#include <cstdio>

#include "common/errors.h"
#include "common/strutil.h"

namespace vcolour {

std::string swapRGB(std::string_view c) {
    return vstr::copy(c, 5, 2) + vstr::copy(c, 3, 2) + vstr::copy(c, 1, 2);
}

namespace {

// Only six digits are a colour text: a shorter or longer text would read as
// some other colour through the swap.
bool isColourText(std::string_view colour) {
    if (colour.size() != 6) return false;
    for (const char c : colour)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

TColor fromText(std::string_view colour) {
    const std::string number = "$" + swapRGB(colour);
    if (!isColourText(colour)) throw EConvertError("'" + number + "' is not a valid integer value");
    return vstr::toInt(number);
}

TColor fromTextDef(std::string_view colour, TColor def) {
    return isColourText(colour) ? vstr::toInt("$" + swapRGB(colour)) : def;
}

std::string toText(TColor c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", red(c), green(c), blue(c));
    return buf;
}

}  // namespace vcolour
