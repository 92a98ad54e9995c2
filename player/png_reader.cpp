#include "player/png_reader.h"

#include <csetjmp>
#include <cstdio>
#include <new>
#include <png.h>

#include "common/errors.h"
#include "common/paths.h"
#include "platform/bitmap.h"

PngReaderState PngReader;

namespace {

// A decoded picture above this many pixels is refused: its buffer would not fit
// a bitmap, and a tiny file can claim it.
constexpr unsigned long long kMaxPixels = 16384ULL * 16384ULL;

// libpng's structures live here, not in the locals of the function that calls
// setjmp, so a long jump clobbers nothing.
png_structp g_png = nullptr;
png_infop g_info = nullptr;

// libpng's own error exit prints and jumps; ours only jumps, and the caller
// turns the failure into the reader's error after cleaning up.
[[noreturn]] void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

void freeBuffers() {
    std::vector<unsigned char>().swap(PngReader.Pixels);
    std::vector<unsigned char*>().swap(PngReader.Rows);
}

bool tryAlloc() {
    try {
        AllocPngBuffers();
        return true;
    } catch (const std::bad_alloc&) {
        freeBuffers();
        return false;
    }
}

void readHeader() {
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(g_png, g_info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
    PngReader.Width = static_cast<int>(w);
    PngReader.Height = static_cast<int>(h);
    PngReader.BitDepth = depth;
    PngReader.ColorType = colour;
}

void setTransformations() {
    const int depth = PngReader.BitDepth, colour = PngReader.ColorType;
    png_set_invert_alpha(g_png);
    if (colour == PNG_COLOR_TYPE_PALETTE && depth <= 8) png_set_expand(g_png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand(g_png);
    if (png_get_valid(g_png, g_info, PNG_INFO_tRNS)) png_set_expand(g_png);
    if (depth < 8) png_set_packing(g_png);
    if (depth == 16) png_set_swap(g_png);
    // Grey pictures become RGB and 16-bit channels become 8-bit, so that every
    // picture reaches the compositing as 3 or 4 bytes per pixel.
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(g_png);
    if (depth == 16) png_set_scale_16(g_png);
    png_set_interlace_handling(g_png);
}

// Runs libpng over the open file into the reader's buffers; false when libpng
// failed. No C++ object lives in this frame, and no exception leaves it.
bool decode(FILE* fp) {
    g_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!g_png) return false;
    g_info = png_create_info_struct(g_png);
    if (!g_info) {
        png_destroy_read_struct(&g_png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(g_png))) {
        png_destroy_read_struct(&g_png, &g_info, nullptr);
        return false;
    }
    png_init_io(g_png, fp);
    png_set_read_status_fn(g_png, nullptr);
    png_read_info(g_png, g_info);
    readHeader();
    setTransformations();
    png_read_update_info(g_png, g_info);
    readHeader();
    const png_size_t rowBytes = png_get_rowbytes(g_png, g_info);
    if (PngReader.Width <= 0 || PngReader.Height <= 0 ||
        static_cast<unsigned long long>(PngReader.Width) * static_cast<unsigned long long>(PngReader.Height) > kMaxPixels)
        png_error(g_png, "picture too large");
    PngReader.BytesPerPixel = static_cast<int>(rowBytes / static_cast<png_size_t>(PngReader.Width));
    // The row table steps by Width x BytesPerPixel; a row that would not fit
    // such a step is refused rather than written past its end.
    if (rowBytes != static_cast<png_size_t>(PngReader.Width) * static_cast<png_size_t>(PngReader.BytesPerPixel))
        png_error(g_png, "unexpected row size");
    if (!tryAlloc()) png_error(g_png, "out of memory");
    png_read_image(g_png, PngReader.Rows.data());
    png_destroy_read_struct(&g_png, &g_info, nullptr);
    return true;
}

void resetReader() {
    PngReader.Width = PngReader.Height = 0;
    PngReader.BitDepth = PngReader.ColorType = PngReader.BytesPerPixel = 0;
    freeBuffers();
}

}  // namespace

void AllocPngBuffers() {
    const size_t rowSize = static_cast<size_t>(PngReader.Width) * static_cast<size_t>(PngReader.BytesPerPixel);
    PngReader.Pixels.assign(rowSize * static_cast<size_t>(PngReader.Height), 0);
    PngReader.Rows.resize(static_cast<size_t>(PngReader.Height));
    for (size_t r = 0; r < PngReader.Rows.size(); ++r) PngReader.Rows[r] = PngReader.Pixels.data() + r * rowSize;
}

void ReadPngFile(const std::string& file) {
    FILE* fp = std::fopen(vpath::resolve(file).c_str(), "rb");
    if (!fp) throw EFOpenError("Error Opening File " + file + "!");
    const bool ok = decode(fp);
    std::fclose(fp);
    if (!ok) {
        resetReader();
        throw EInOutError("Error Reading File!");
    }
}

void DrawPng(Bitmap& target, const QRect& rect) {
    const int w = PngReader.Width, h = PngReader.Height, bpp = PngReader.BytesPerPixel;
    if (w <= 0 || h <= 0 || PngReader.Rows.size() != static_cast<size_t>(h) || target.empty()) return;
    Bitmap work(w, h);
    work.pixelFormat = PixelFormat::pf24bit;
    work.canvas().copyRect(0, 0, w, h, target, rect.x(), rect.y(), rect.width(), rect.height());
    QImage& img = work.image();
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = PngReader.Rows[static_cast<size_t>(y)];
        auto* d = reinterpret_cast<QRgb*>(img.scanLine(y));
        if (bpp == 3) {
            for (int x = 0; x < w; ++x, s += 3) d[x] = qRgb(s[0], s[1], s[2]);
        } else if (bpp == 4) {
            for (int x = 0; x < w; ++x, s += 4) {
                const int a = s[3];  // inverted: 0 opaque, 255 clear
                if (a == 0) {
                    d[x] = qRgb(s[0], s[1], s[2]);
                } else if (a < 255) {
                    const QRgb bg = d[x];
                    d[x] = qRgb((qRed(bg) * a + (255 - a) * s[0]) / 255, (qGreen(bg) * a + (255 - a) * s[1]) / 255,
                                (qBlue(bg) * a + (255 - a) * s[2]) / 255);
                }
            }
        }
    }
    target.canvas().draw(rect.x(), rect.y(), work);
}

void LoadPng(const std::string& file, Bitmap& bitmap) {
    resetReader();
    struct Release {
        ~Release() { freeBuffers(); }
    } release;
    ReadPngFile(file);
    bitmap.setSize(PngReader.Width, PngReader.Height);
    DrawPng(bitmap, QRect(0, 0, PngReader.Width, PngReader.Height));
}
