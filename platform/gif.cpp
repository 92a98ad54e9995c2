/*
 * Decodes a GIF record by record until the first image descriptor, then paints that frame into a
 * 32-bit image. Graphic control extensions met on the way set the transparent index, which
 * readFrame later compares with each pixel. The pixels go into a local image that is handed to the
 * bitmap as the last step, so an exception on the way cannot leave it half painted. Errors leave
 * through exceptions, and the smart pointer then closes the decoder.
 */
#include "platform/gif.h"

#include <QImage>
#include <gif_lib.h>
#include <memory>
#include <vector>

#include "common/errors.h"
#include "common/paths.h"
#include "platform/bitmap.h"
#include "platform/picture_limits.h"

namespace vgif {
namespace {

struct GifCloser {
    void operator()(GifFileType* g) const {
        int err = 0;
        DGifCloseFile(g, &err);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

[[noreturn]] void fail(int code) {
    // giflib returns null for a code it does not know; the message then carries the bare number.
    const char* text = GifErrorString(code);
    throw EInOutError(std::string("GIF error: ") + (text ? text : std::to_string(code)));
}

// Transparent index of a graphic control extension, -1 when it names none.
int transparentIndex(GifByteType* ext) {
    GraphicsControlBlock gcb;
    // ext[0] is the block's length byte and the data follows it.
    if (ext && DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) return gcb.TransparentColor;
    return -1;
}

// Reads the frame whose descriptor was just read into img at its place on the
// logical screen; rows of an interlaced frame come in four passes.
void readFrame(GifFileType* gif, QImage& img, int transparent) {
    const GifImageDesc& d = gif->Image;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || d.Width <= 0 || d.Height <= 0) fail(D_GIF_ERR_NO_COLOR_MAP);
    const QRgb magenta = qRgb(255, 0, 255);
    std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
    auto put = [&](int row) {
        const int y = d.Top + row;
        if (y < 0 || y >= img.height()) return;
        auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < d.Width; ++x) {
            const int xx = d.Left + x;
            if (xx < 0 || xx >= img.width()) continue;
            const int i = line[static_cast<size_t>(x)];
            // Tested before the table lookup, so a transparent index beyond the colour table still
            // gives magenta. With -1 nothing matches, as i is 0 to 255.
            if (i == transparent)
                dst[xx] = magenta;
            else if (i < map->ColorCount)
                dst[xx] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
            else
                dst[xx] = qRgb(0, 0, 0);
        }
    };
    if (d.Interlace) {
        // For a height of 10 the passes fill rows 0, 8; then 4; then 2, 6; then 1, 3, 5, 7, 9.
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = start[pass]; row < d.Height; row += step[pass]) {
                // Lines are decoded strictly in stored order, so even a row that put drops as off
                // the image must be read.
                if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) fail(gif->Error);
                put(row);
            }
    } else {
        for (int row = 0; row < d.Height; ++row) {
            if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) fail(gif->Error);
            put(row);
        }
    }
}

}  // namespace

void loadFromFile(const std::string& name, Bitmap& bmp) {
    int err = 0;
    GifPtr gif(DGifOpenFileName(vpath::resolve(name).c_str(), &err));
    if (!gif) {
        if (err == D_GIF_ERR_OPEN_FAILED) throw EFOpenError(vpath::openErrorText(name));
        fail(err);
    }
    // Kept across records, since the extension comes before the image it applies to; a later one
    // replaces it.
    int transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) fail(gif->Error);
        if (type == TERMINATE_RECORD_TYPE) fail(D_GIF_ERR_NO_IMAG_DSCR);
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) fail(gif->Error);
            if (code == GRAPHICS_EXT_FUNC_CODE) transparent = transparentIndex(ext);
            // The remaining sub-blocks must be read up to the null that ends them, or the next
            // record type would be taken from their bytes.
            while (ext)
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) fail(gif->Error);
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR) fail(gif->Error);
            // A screen of size 0 (seen in the wild) takes the frame's extent.
            const GifImageDesc& d = gif->Image;
            // With a screen width of 0, a frame at left 10 that is 50 wide gives 60.
            const int w = gif->SWidth > 0 ? gif->SWidth : d.Left + d.Width;
            const int h = gif->SHeight > 0 ? gif->SHeight : d.Top + d.Height;
            if (!vpicture::sizeAllowed(w, h)) fail(D_GIF_ERR_NOT_ENOUGH_MEM);
            QImage img(w, h, QImage::Format_RGB32);
            if (img.isNull()) fail(D_GIF_ERR_NOT_ENOUGH_MEM);
            img.fill(qRgb(255, 0, 255));
            readFrame(gif.get(), img, transparent);
            bmp.setImage(img);
            return;
        }
    }
}

}  // namespace vgif
