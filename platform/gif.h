// GIF pictures on giflib: the first frame of a file as a Bitmap.
#pragma once
#include <string>

class Bitmap;

namespace vgif {

// Decodes the first frame of the GIF file name into bmp, sized to the GIF's
// logical screen. Transparent pixels and any part of the screen the frame does
// not cover become magenta, the program's transparent colour. On failure bmp is
// left as it was: EFOpenError when the file cannot be opened, EInOutError when
// it does not decode.
void loadFromFile(const std::string& name, Bitmap& bmp);

}  // namespace vgif
