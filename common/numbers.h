// Whole-number arithmetic on values that come from files and scripts: sums and
// differences that would leave the range of int stop at its limits instead of
// overflowing.
#pragma once
#include <algorithm>
#include <climits>

namespace vnum {

inline int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }
inline int add(int a, int b) { return clampToInt(static_cast<long long>(a) + b); }
inline int sub(int a, int b) { return clampToInt(static_cast<long long>(a) - b); }

// The largest font size in points that the program draws; a larger one is
// drawn at this size.
inline constexpr int kMaxFontPoints = 1000;

// Font points to pixels at 96 dots per inch, rounded; at least 1 pixel and at
// most the pixels of kMaxFontPoints, so that no size asks for a giant font.
inline int fontPixels(int points) {
    const long long px = (static_cast<long long>(std::min(points, kMaxFontPoints)) * 96 + 36) / 72;
    return static_cast<int>(std::max(1LL, px));
}

}  // namespace vnum
