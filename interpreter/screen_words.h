// Helpers shared by the screen instructions (text output, screen pictures,
// exits and links): defaults of number parameters, the Monitor's zoom, the
// picture test of a parameter and the limits on sizes a script may ask for.
#pragma once
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "player/form1.h"

namespace vscreen {

constexpr char kSection = '\xA7';  // "§"

// The back buffer of the current display mode, the one the drawing words draw
// into; none in modes "0" and "2".
Bitmap* modeBuffer();

// The page of display mode "3" never grows past this height.
inline constexpr int kMaxPageHeight = 32767;
// A picture drawn stretched is at most this wide or high, and this many pixels.
inline constexpr int kMaxSide = 32767;
inline constexpr long long kMaxPixels = 16LL * 1024 * 1024;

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

// A file of the picture folder; a name that leads out of it names none.
inline bool pictureExists(const std::string& name) {
    const std::string& dir = Form1->ImageDir;
    return !name.empty() && vpath::isInside(dir, name) && vpath::fileExists(dir + name);
}

// A size a picture may be drawn at (stretching allocates it whole).
inline bool drawableSize(long long w, long long h) {
    return w >= 0 && h >= 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// Converts the markers "§", "~" and "^" that occur in text, in this order.
inline void convertMarkers(std::string& text, bool section = true) {
    for (char marker : {kSection, '~', '^'}) {
        if (marker == kSection && !section) continue;
        if (text.find(marker) != std::string::npos) text = Form1->ConvertSpecialChars(marker, text);
    }
}

}  // namespace vscreen
