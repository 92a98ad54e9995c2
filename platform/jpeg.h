// JPEG pictures on libjpeg-turbo: decoding a file into a Bitmap and encoding a
// Bitmap as a file with an explicit quality.
#pragma once
#include <string>

class Bitmap;

namespace vjpeg {

// Decodes the JPEG file name into bmp, sized to the picture. On failure bmp is
// left as it was: EFOpenError when the file cannot be opened, EInOutError when
// it does not decode.
void loadFromFile(const std::string& name, Bitmap& bmp);

// Encodes bmp as the JPEG file name; quality 1 (smallest) to 100 (best), values
// outside are clamped. The file is written only after the picture has encoded:
// EInOutError when it does not encode or cannot be written in full,
// EFOpenError when the file cannot be created.
void saveToFile(const Bitmap& bmp, const std::string& name, int quality);

}  // namespace vjpeg
