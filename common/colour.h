// Colour texts. Settings and scripts hold colours as six hexadecimal digits
// RRGGBB; the screen colour is the number of the swapped text BBGGRR, so red
// sits in the low byte (the system's own order).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

using TColor = std::int32_t;

inline constexpr TColor clMagenta = 0xFF00FF;  // the transparent colour everywhere
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

namespace vcolour {

// RRGGBB -> BBGGRR (characters 5-6, 3-4, 1-2); a short text gives the pieces that exist.
std::string swapRGB(std::string_view colour);
// "$" + swapRGB(colour) read as a hexadecimal number; raises EConvertError when
// colour is not six hexadecimal digits.
TColor fromText(std::string_view colour);
// Same, with a default for a text that is not a colour text.
TColor fromTextDef(std::string_view colour, TColor def);
// TColor -> "RRGGBB" (upper-case digits).
std::string toText(TColor c);

inline int red(TColor c) { return c & 0xFF; }
inline int green(TColor c) { return (c >> 8) & 0xFF; }
inline int blue(TColor c) { return (c >> 16) & 0xFF; }
inline TColor rgb(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

}  // namespace vcolour
