// Small helpers shared by the screen instructions of the interpreter.
#pragma once
#include <string>

namespace vscreen {

// The largest side, in pixels, of a picture an instruction stretches or a
// surface it sizes; a larger one is refused before anything is allocated.
inline constexpr int kMaxSide = 16384;

// Adds text as a line to the message area (a memo's Lines.Add).
void addMessageLine(const std::string& text);
// True when the picture file exists inside the adventure's picture folder.
bool pictureExists(const std::string& file);
// The most pixels a stretched picture may take (64 MB at 32 bits).
inline constexpr long long kMaxPixels = 16LL * 1024 * 1024;

// True when a stretched picture of this size may be drawn.
inline bool drawableSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           static_cast<long long>(width) * height <= kMaxPixels;
}

}  // namespace vscreen
