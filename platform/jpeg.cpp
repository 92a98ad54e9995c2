#include "platform/jpeg.h"

#include <QImage>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <jpeglib.h>  // after <cstdio>: it needs FILE
#include <jerror.h>

#include "common/errors.h"
#include "common/lines.h"
#include "common/paths.h"
#include "platform/bitmap.h"
#include "platform/picture_limits.h"

namespace vjpeg {
namespace {

// QImage's RGB32 pixel is 0xFFRRGGBB in memory order; libjpeg-turbo writes and
// reads that layout directly.
constexpr J_COLOR_SPACE kPixelLayout = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// libjpeg's default error exit ends the process; ours jumps back to the call
// that started the library, which then reports the error as ours.
struct ErrorMgr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr c) { std::longjmp(reinterpret_cast<ErrorMgr*>(c->err)->jump, 1); }
void quietMessage(j_common_ptr) {}

void setUpErrors(jpeg_common_struct* c, ErrorMgr* err) {
    c->err = jpeg_std_error(&err->pub);
    err->pub.error_exit = errorExit;
    err->pub.output_message = quietMessage;
}

std::string errorText(const ErrorMgr& err) { return "JPEG error #" + std::to_string(err.pub.msg_code); }

// The library's state lives in these records, never in the locals of the
// functions that call setjmp, so a long jump clobbers nothing and skips no
// destructor.
struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorMgr err;
    FILE* file;
    QImage* out;
    bool cmyk;
};

struct Encoder {
    jpeg_compress_struct cinfo;
    ErrorMgr err;
    const QImage* in;
    int quality;
    unsigned char* mem;
    unsigned long size;
};

bool allocImage(QImage* img, JDIMENSION w, JDIMENSION h) {
    *img = QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    return !img->isNull();
}

// Inverted CMYK (as Adobe writes it) to RGB, in place: the decoder wrote four
// bytes per pixel into the RGB32 rows.
void cmykRowToRgb(unsigned char* row, int width) {
    auto* px = reinterpret_cast<QRgb*>(row);
    for (int x = 0; x < width; ++x) {
        const unsigned char* p = row + 4 * x;
        const int k = p[3];
        px[x] = qRgb(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
    }
}

bool decode(Decoder* d) {
    std::memset(&d->cinfo, 0, sizeof d->cinfo);
    setUpErrors(reinterpret_cast<jpeg_common_struct*>(&d->cinfo), &d->err);
    if (setjmp(d->err.jump)) {
        jpeg_destroy_decompress(&d->cinfo);
        return false;
    }
    jpeg_create_decompress(&d->cinfo);
    jpeg_stdio_src(&d->cinfo, d->file);
    jpeg_read_header(&d->cinfo, TRUE);
    // The header's size is checked before the decoder takes any memory for it.
    if (!vpicture::sizeAllowed(d->cinfo.image_width, d->cinfo.image_height)) {
        d->err.pub.msg_code = JERR_IMAGE_TOO_BIG;
        jpeg_destroy_decompress(&d->cinfo);
        return false;
    }
    // libjpeg-turbo converts CMYK only to CMYK; those pictures are converted here.
    d->cmyk = d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK;
    d->cinfo.out_color_space = d->cmyk ? JCS_CMYK : kPixelLayout;
    jpeg_start_decompress(&d->cinfo);
    if (!allocImage(d->out, d->cinfo.output_width, d->cinfo.output_height)) {
        d->err.pub.msg_code = JERR_OUT_OF_MEMORY;
        jpeg_destroy_decompress(&d->cinfo);
        return false;
    }
    while (d->cinfo.output_scanline < d->cinfo.output_height) {
        const int y = static_cast<int>(d->cinfo.output_scanline);
        JSAMPROW row = d->out->scanLine(y);
        jpeg_read_scanlines(&d->cinfo, &row, 1);
        if (d->cmyk) cmykRowToRgb(row, d->out->width());
    }
    jpeg_finish_decompress(&d->cinfo);
    jpeg_destroy_decompress(&d->cinfo);
    return true;
}

bool encode(Encoder* e) {
    std::memset(&e->cinfo, 0, sizeof e->cinfo);
    setUpErrors(reinterpret_cast<jpeg_common_struct*>(&e->cinfo), &e->err);
    if (setjmp(e->err.jump)) {
        jpeg_destroy_compress(&e->cinfo);
        return false;
    }
    jpeg_create_compress(&e->cinfo);
    jpeg_mem_dest(&e->cinfo, &e->mem, &e->size);
    e->cinfo.image_width = static_cast<JDIMENSION>(e->in->width());
    e->cinfo.image_height = static_cast<JDIMENSION>(e->in->height());
    e->cinfo.input_components = 4;
    e->cinfo.in_color_space = kPixelLayout;
    jpeg_set_defaults(&e->cinfo);
    jpeg_set_quality(&e->cinfo, e->quality, TRUE);
    e->cinfo.density_unit = 1;  // dots per inch, as the bitmaps are
    e->cinfo.X_density = 96;
    e->cinfo.Y_density = 96;
    jpeg_start_compress(&e->cinfo, TRUE);
    while (e->cinfo.next_scanline < e->cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(e->in->constScanLine(static_cast<int>(e->cinfo.next_scanline)));
        jpeg_write_scanlines(&e->cinfo, &row, 1);
    }
    jpeg_finish_compress(&e->cinfo);
    jpeg_destroy_compress(&e->cinfo);
    return true;
}

}  // namespace

void loadFromFile(const std::string& name, Bitmap& bmp) {
    FILE* f = std::fopen(vpath::resolve(name).c_str(), "rb");
    if (!f) throw EFOpenError(vpath::openErrorText(name));
    QImage img;
    auto d = std::make_unique<Decoder>();
    d->file = f;
    d->out = &img;
    const bool ok = decode(d.get());
    std::fclose(f);
    if (!ok) throw EInOutError(errorText(d->err));
    bmp.setImage(img);
}

void saveToFile(const Bitmap& bmp, const std::string& name, int quality) {
    const QImage img = bmp.image().convertToFormat(QImage::Format_RGB32);
    auto e = std::make_unique<Encoder>();
    e->in = &img;
    e->quality = std::clamp(quality, 1, 100);
    const bool ok = encode(e.get());
    std::unique_ptr<unsigned char, decltype(&std::free)> mem(e->mem, &std::free);
    if (!ok) throw EInOutError(errorText(e->err));

    // Replaces the old file only once the new one is complete.
    vlines::writeAll(name, std::string_view(reinterpret_cast<const char*>(mem.get()), e->size));
}

}  // namespace vjpeg
