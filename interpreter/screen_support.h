// Helpers shared by the screen instructions (text output, screen pictures,
// exits and links, floating windows, memos): defaults of number parameters,
// the Monitor's zoom, the picture test of a parameter and the limits on the
// sizes a script may ask for.
#pragma once
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "common/strutil.h"
#include "common/text.h"
#include "platform/picture_limits.h"

class Bitmap;

namespace vscreen {

constexpr char kSection = '\xA7';  // "§"

// The back buffer of the current display mode, the one the drawing words draw
// into; none in modes "0" and "2".
Bitmap* modeBuffer();

// A surface a script sizes, or a picture it stretches, obeys the limits of a
// picture read from a file; a larger one is refused before anything is allocated.
inline constexpr int kMaxSide = static_cast<int>(vpicture::kMaxSide);
inline constexpr long long kMaxPixels = vpicture::kMaxPixels;

// True when a surface or stretched picture of this size may be allocated; a
// side of 0 allocates nothing.
inline bool drawableSize(long long width, long long height) {
    return width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

// The page of display mode "3" grows down to this height at most.
int maxPageHeight();

inline const std::string& outOfRange() {
    static const std::string text = W(" <- fora da faixa válida");
    return text;
}

// An empty parameter becomes dflt first; a bad number then gives bad.
inline int num(std::string& p, const std::string& dflt, int bad) {
    if (p.empty()) p = dflt;
    return vstr::toIntDef(p, bad);
}
inline int num(std::string& p, int dflt) { return num(p, vstr::intToStr(dflt), dflt); }

// v x zoom, truncated toward zero and kept inside int.
inline int zoomed(int v, double zoom) {
    const double z = std::trunc(static_cast<double>(v) * zoom);
    return static_cast<int>(std::clamp(z, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// A parameter names a picture when it holds one of the four extensions.
inline bool isPictureName(const std::string& s) {
    return vstr::contains(s, ".gif") || vstr::contains(s, ".png") || vstr::contains(s, ".jpg") ||
           vstr::contains(s, ".bmp");
}

// True when the picture file exists inside the adventure's picture folder; a
// name that leads out of it names none.
bool pictureExists(const std::string& file);

// Converts the markers "§", "~" and "^" that occur in text, in this order.
void convertMarkers(std::string& text, bool section = true);

// Adds text as a line to the message area (a memo's Lines.Add).
void addMessageLine(const std::string& text);

}  // namespace vscreen
