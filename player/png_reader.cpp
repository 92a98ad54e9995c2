#include "player/png_reader.h"

#include <csetjmp>
#include <cstdio>
#include <new>
#include <png.h>

#include "common/errors.h"
#include "common/paths.h"
#include "platform/bitmap.h"
#include "platform/picture_limits.h"

PngReaderState PngReader;

namespace {

// The largest chunk libpng may buffer: far above any palette or colour
// profile, far below what a tiny file can claim.
constexpr png_alloc_size_t kMaxChunkBytes = 8'000'000;
// How many ancillary chunks libpng keeps in memory.
constexpr png_uint_32 kMaxCachedChunks = 128;

// libpng's structures live here, not in the locals of the function that calls
// setjmp, so a long jump clobbers nothing.
png_structp g_png = nullptr;
png_infop g_info = nullptr;

// libpng's own error exit prints and jumps; ours only jumps, and the caller
// turns the failure into the reader's error after cleaning up.
[[noreturn]] void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

void freeBuffers() {
    decltype(PngReader.Pixels)().swap(PngReader.Pixels);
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

// One row of the picture in the reader's pixel buffer, no row table.
bool tryAllocRow() {
    try {
        PngReader.Pixels.resize(static_cast<size_t>(PngReader.Width) * static_cast<size_t>(PngReader.BytesPerPixel));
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

// The reader's buffers hold the alpha inverted; rows composited as they are
// read skip that step and invert while compositing.
void setTransformations(bool invertAlpha) {
    const int depth = PngReader.BitDepth, colour = PngReader.ColorType;
    if (invertAlpha) png_set_invert_alpha(g_png);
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

// Composites one decoded row of w pixels onto d, the background being d's
// pixels; the row's alpha is inverted or, with storedAlpha, as the file has it.
template <bool storedAlpha>
void compositeRow(QRgb* d, const unsigned char* s, int w, int bpp) {
    if (bpp == 3) {
        for (int x = 0; x < w; ++x, s += 3) d[x] = qRgb(s[0], s[1], s[2]);
    } else if (bpp == 4) {
        for (int x = 0; x < w; ++x, s += 4) {
            const unsigned a = storedAlpha ? 255u - s[3] : s[3];  // inverted: 0 opaque, 255 clear
            if (a == 0) {
                d[x] = qRgb(s[0], s[1], s[2]);
            } else if (a < 255) {
                const QRgb bg = d[x];
                d[x] = qRgb(static_cast<int>(BlendPngChannel(qRed(bg), s[0], a)),
                            static_cast<int>(BlendPngChannel(qGreen(bg), s[1], a)),
                            static_cast<int>(BlendPngChannel(qBlue(bg), s[2], a)));
            }
        }
    }
}

// Reads the header, refuses a picture above the limit and sets up the
// transformations; libpng's error exit on any failure. True when the picture
// is to be composited row by row (asked for, and not interlaced).
bool startReading(FILE* fp, bool rowByRow) {
    png_init_io(g_png, fp);
    png_set_read_status_fn(g_png, nullptr);
    // A tiny file can claim a huge picture or chunk. libpng only warns about
    // an oversized chunk and then reserves it whole, so its "benign" errors
    // are errors here; the texts, which nothing reads, are skipped unread.
    png_set_user_limits(g_png, static_cast<png_uint_32>(vpicture::kMaxSide),
                        static_cast<png_uint_32>(vpicture::kMaxSide));
    png_set_chunk_cache_max(g_png, kMaxCachedChunks);
    png_set_chunk_malloc_max(g_png, kMaxChunkBytes);
    png_set_benign_errors(g_png, 0);
    static const png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(g_png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
    png_read_info(g_png, g_info);
    readHeader();
    if (!vpicture::sizeAllowed(PngReader.Width, PngReader.Height)) png_error(g_png, "picture too large");
    rowByRow = rowByRow && png_get_interlace_type(g_png, g_info) == PNG_INTERLACE_NONE;
    setTransformations(!rowByRow);
    png_read_update_info(g_png, g_info);
    readHeader();
    const png_size_t rowBytes = png_get_rowbytes(g_png, g_info);
    if (!vpicture::sizeAllowed(PngReader.Width, PngReader.Height)) png_error(g_png, "picture too large");
    PngReader.BytesPerPixel = static_cast<int>(rowBytes / static_cast<png_size_t>(PngReader.Width));
    // The row table steps by Width x BytesPerPixel; a row that would not fit
    // such a step is refused rather than written past its end.
    if (rowBytes != static_cast<png_size_t>(PngReader.Width) * static_cast<png_size_t>(PngReader.BytesPerPixel))
        png_error(g_png, "unexpected row size");
    return rowByRow;
}

// Runs libpng over the open file; false when libpng failed. Without onto, or
// for an interlaced picture, the picture goes into the reader's buffers. With
// onto, a picture stored row after row is composited onto it row by row as it
// is read, onto being sized to the picture first (streamed is then set): the
// whole picture is never held twice. No C++ object lives in this frame, and
// no exception leaves it.
bool decode(FILE* fp, Bitmap* onto, bool* streamed) {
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
    if (startReading(fp, onto != nullptr)) {
        *streamed = true;
        const int w = PngReader.Width, h = PngReader.Height, bpp = PngReader.BytesPerPixel;
        if (!tryAllocRow()) png_error(g_png, "out of memory");
        onto->setSize(w, h);
        QImage& img = onto->image();
        if (img.width() != w || img.height() != h || img.format() != QImage::Format_RGB32)
            png_error(g_png, "out of memory");
        for (int y = 0; y < h; ++y) {
            png_read_row(g_png, PngReader.Pixels.data(), nullptr);
            compositeRow<true>(reinterpret_cast<QRgb*>(img.scanLine(y)), PngReader.Pixels.data(), w, bpp);
        }
    } else {
        if (!tryAlloc()) png_error(g_png, "out of memory");
        png_read_image(g_png, PngReader.Rows.data());
    }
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
    PngReader.Pixels.clear();
    PngReader.Pixels.resize(rowSize * static_cast<size_t>(PngReader.Height));
    PngReader.Rows.resize(static_cast<size_t>(PngReader.Height));
    for (size_t r = 0; r < PngReader.Rows.size(); ++r) PngReader.Rows[r] = PngReader.Pixels.data() + r * rowSize;
}

void ReadPngFile(const std::string& file) {
    FILE* fp = std::fopen(vpath::resolve(file).c_str(), "rb");
    if (!fp) throw EFOpenError("Error Opening File " + file + "!");
    const bool ok = decode(fp, nullptr, nullptr);
    std::fclose(fp);
    if (!ok) {
        resetReader();
        throw EInOutError("Error Reading File!");
    }
}

namespace {

// Composites the decoded rows onto img at (ox, oy), the background being img's
// pixels there; the caller has checked that the picture lies inside img.
void composite(QImage& img, int ox, int oy) {
    for (int y = 0; y < PngReader.Height; ++y)
        compositeRow<false>(reinterpret_cast<QRgb*>(img.scanLine(oy + y)) + ox, PngReader.Rows[static_cast<size_t>(y)],
                     PngReader.Width, PngReader.BytesPerPixel);
}

}  // namespace

void DrawPng(Bitmap& target, const QRect& rect) {
    const int w = PngReader.Width, h = PngReader.Height;
    if (w <= 0 || h <= 0 || PngReader.Rows.size() != static_cast<size_t>(h) || target.empty()) return;
    // A picture that lands whole inside target, at its own size, is composited
    // in place; otherwise through a copy of the background, stretched to fit.
    if (rect.size() == QSize(w, h) && QRect(0, 0, target.width(), target.height()).contains(rect) &&
        target.image().format() == QImage::Format_RGB32) {
        composite(target.image(), rect.x(), rect.y());
        return;
    }
    Bitmap work(w, h);
    work.pixelFormat = PixelFormat::pf24bit;
    work.canvas().copyRect(0, 0, w, h, target, rect.x(), rect.y(), rect.width(), rect.height());
    composite(work.image(), 0, 0);
    target.canvas().draw(rect.x(), rect.y(), work);
}

void LoadPng(const std::string& file, Bitmap& bitmap) {
    resetReader();
    struct Release {
        ~Release() { freeBuffers(); }
    } release;
    FILE* fp = std::fopen(vpath::resolve(file).c_str(), "rb");
    if (!fp) throw EFOpenError("Error Opening File " + file + "!");
    // The picture is composited onto a copy of the bitmap's surface, which
    // replaces the bitmap's only once the whole file has been read.
    Bitmap work;
    work.image() = bitmap.image();
    bool streamed = false;
    const bool ok = decode(fp, &work, &streamed);
    std::fclose(fp);
    if (!ok) {
        resetReader();
        throw EInOutError("Error Reading File!");
    }
    if (!streamed) {
        work.setSize(PngReader.Width, PngReader.Height);
        DrawPng(work, QRect(0, 0, PngReader.Width, PngReader.Height));
    }
    bitmap.image() = work.image();
}
