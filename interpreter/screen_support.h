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
// True when a stretched picture of this size may be drawn.
inline bool drawableSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

}  // namespace vscreen
