#include "common/colour.h"

#include <cstdio>

#include "common/strutil.h"

namespace vcolour {

std::string swapRGB(std::string_view c) {
    return vstr::copy(c, 5, 2) + vstr::copy(c, 3, 2) + vstr::copy(c, 1, 2);
}

TColor fromText(std::string_view colour) { return vstr::toInt("$" + swapRGB(colour)); }

TColor fromTextDef(std::string_view colour, TColor def) {
    return vstr::toIntDef("$" + swapRGB(colour), def);
}

std::string toText(TColor c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", red(c), green(c), blue(c));
    return buf;
}

}  // namespace vcolour
