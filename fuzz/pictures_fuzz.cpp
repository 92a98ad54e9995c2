// The picture loaders: the first byte picks PNG, JPEG, GIF or BMP, the rest is
// the file. A picture either loads within the size limit or raises the
// format's error; nothing else may happen.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/errors.h"
#include "fuzz/fuzz_support.h"
#include "platform/bitmap.h"
#include "platform/gif.h"
#include "platform/jpeg.h"
#include "platform/picture_limits.h"
#include "player/png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = vfuzz::setUp(false);
    if (size < 1) return 0;
    static const char* const kNames[4] = {"p.png", "p.jpg", "p.gif", "p.bmp"};
    const int kind = data[0] % 4;
    const std::string file = dir + kNames[kind];
    vfuzz::writeFile(file, data + 1, size - 1);
    Bitmap bmp;
    try {
        switch (kind) {
            case 0: LoadPng(file, bmp); break;
            case 1: vjpeg::loadFromFile(file, bmp); break;
            case 2: vgif::loadFromFile(file, bmp); break;
            default: bmp.loadFromFile(file); break;
        }
    } catch (const VError&) {
        return 0;
    }
    if (!bmp.empty() && !vpicture::sizeAllowed(bmp.width(), bmp.height())) std::abort();
    return 0;
}
