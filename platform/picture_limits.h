// The one size limit for pictures read from files. A header is checked against
// it before any pixel memory is taken, since a file of a few bytes can claim
// any size. The limit is far above any screen, panorama or strip an adventure
// uses.
#pragma once
#include <algorithm>

namespace vpicture {

constexpr long long kMaxSide = 16384;         // pixels on a side
constexpr long long kMaxPixels = 40'000'000;  // pixels in all

// True when a picture of w x h pixels may be decoded.
constexpr bool sizeAllowed(long long w, long long h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// The tallest picture of width w that the limits allow (a surface that grows
// downwards stops there).
constexpr int maxHeightFor(long long w) {
    return static_cast<int>(std::min<long long>(kMaxSide, kMaxPixels / std::max(1LL, w)));
}

}  // namespace vpicture
