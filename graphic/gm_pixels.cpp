// Blits of the graphic mode on whole scanlines of Format_RGB32 pictures.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphic/gm_words.h"

namespace gmpix {

namespace {
// The part of x, y, w, h that lies inside a picture of size bw x bh.
bool clip(int& x, int& y, int& w, int& h, int bw, int bh) {
    // The edges are worked out in 64 bits so that x + w cannot overflow. A part left of or above
    // the picture is cut off the size: x = -3 with w = 10 becomes x = 0 with w = 7.
    long long x1 = std::max<long long>(x, 0), y1 = std::max<long long>(y, 0);
    long long x2 = std::min<long long>(static_cast<long long>(x) + w, bw);
    long long y2 = std::min<long long>(static_cast<long long>(y) + h, bh);
    // Also true for a zero or negative size. The arguments are left unchanged then, so callers
    // must stop on false.
    if (x2 <= x1 || y2 <= y1) return false;
    x = static_cast<int>(x1);
    y = static_cast<int>(y1);
    w = static_cast<int>(x2 - x1);
    h = static_cast<int>(y2 - y1);
    return true;
}
// The top byte has no meaning in Format_RGB32, so pixels are masked with 0x00FFFFFF before they
// are compared with this.
constexpr QRgb kKey = 0x00FF00FFu;  // the transparent colour, without alpha
}  // namespace

// Clipping happens once for the whole rectangle, so the row loop needs no tests of its own.
void fill(Bitmap& dst, int x, int y, int w, int h, TColor colour) {
    if (dst.empty() || !clip(x, y, w, h, dst.width(), dst.height())) return;
    QImage& img = dst.image();
    const QRgb c = toQRgb(colour);
    for (int row = y; row < y + h; ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(row)) + x;
        std::fill(line, line + w, c);
    }
}

// The rectangle has the same place in both pictures and is clipped to the smaller of the two in
// each direction, so neither is read or written past its edge.
void copySame(Bitmap& dst, const Bitmap& src, int x, int y, int w, int h) {
    if (dst.empty() || src.empty()) return;
    if (!clip(x, y, w, h, std::min(dst.width(), src.width()), std::min(dst.height(), src.height()))) return;
    QImage& d = dst.image();
    const QImage& s = src.image();
    for (int row = y; row < y + h; ++row)
        std::memcpy(reinterpret_cast<QRgb*>(d.scanLine(row)) + x,
                    reinterpret_cast<const QRgb*>(s.constScanLine(row)) + x, static_cast<size_t>(w) * sizeof(QRgb));
}

// Scales the whole of src to w x h by picking the nearest lower source pixel, without blending. A
// size of zero or less draws nothing.
void drawStretched(Bitmap& dst, int x, int y, int w, int h, const Bitmap& src, bool transparent) {
    if (dst.empty() || src.empty() || w <= 0 || h <= 0) return;
    const int sw = src.width(), sh = src.height();
    // The clipped rectangle is kept apart from x, y, w and h, because the scale has to be worked
    // out from the full one.
    int cx = x, cy = y, cw = w, ch = h;
    if (!clip(cx, cy, cw, ch, dst.width(), dst.height())) return;
    // Source column of every destination column of the clipped part.
    std::vector<int> cols(static_cast<size_t>(cw));
    // With sw = 10, w = 20 and x = -4, the first visible column is 0 and takes source column 4 *
    // 10 / 20 = 2. The offset stays between 0 and w - 1, so the result is always a valid source
    // column.
    for (int i = 0; i < cw; ++i)
        cols[static_cast<size_t>(i)] = static_cast<int>(static_cast<long long>(cx + i - x) * sw / w);
    // At equal widths the columns run one to one and whole rows can be copied without the table;
    // the heights may still differ.
    const bool same = sw == w;
    QImage& d = dst.image();
    const QImage& s = src.image();
    for (int row = cy; row < cy + ch; ++row) {
        const int srow = static_cast<int>(static_cast<long long>(row - y) * sh / h);
        const QRgb* in = reinterpret_cast<const QRgb*>(s.constScanLine(srow));
        QRgb* out = reinterpret_cast<QRgb*>(d.scanLine(row)) + cx;
        if (same) {
            // Skips the source columns that belong to the part cut off on the left.
            const QRgb* from = in + (cx - x);
            if (!transparent) {
                std::memcpy(out, from, static_cast<size_t>(cw) * sizeof(QRgb));
            } else {
                for (int i = 0; i < cw; ++i)
                    if ((from[i] & 0x00FFFFFFu) != kKey) out[i] = from[i];
            }
        } else {
            for (int i = 0; i < cw; ++i) {
                const QRgb p = in[cols[static_cast<size_t>(i)]];
                if (!transparent || (p & 0x00FFFFFFu) != kKey) out[i] = p;
            }
        }
    }
}

// Limits a coordinate to 16777216 either way. That is far enough to keep a distant place off an
// ordinary picture, and small enough that the int sums in the drawing functions do not overflow.
int reach(long long v) {
    constexpr long long kReach = 1LL << 24;
    return static_cast<int>(std::clamp(v, -kReach, kReach));
}

// Draws the part sx, sy, sw, sh of src, scaled to dw x dh. Unlike in drawStretched, the part may
// stick out of src; the destination pixels that would come from there stay as they are.
void drawPart(Bitmap& dst, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy, int sw, int sh,
              bool transparent) {
    if (dst.empty() || src.empty() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    const long long DW = dst.width(), DH = dst.height(), SW = src.width(), SH = src.height();
    QImage& d = dst.image();
    const QImage& s = src.image();
    if (sw == dw && sh == dh) {
        // One to one: both rectangles clipped at once.
        const long long i0 = std::max({0LL, -static_cast<long long>(dx), -static_cast<long long>(sx)});
        // The range i0 to i1 counts from the left edge of both rectangles, so one range serves
        // both. With dx = -5, sx = 2, dw = 20, DW = 100 and SW = 10, i runs from 5 up to 8: source
        // columns 7 to 9 go to destination columns 0 to 2.
        const long long i1 = std::min({static_cast<long long>(dw), DW - dx, SW - sx});
        const long long j0 = std::max({0LL, -static_cast<long long>(dy), -static_cast<long long>(sy)});
        const long long j1 = std::min({static_cast<long long>(dh), DH - dy, SH - sy});
        if (i1 <= i0 || j1 <= j0) return;
        const size_t n = static_cast<size_t>(i1 - i0);
        for (long long j = j0; j < j1; ++j) {
            const QRgb* in = reinterpret_cast<const QRgb*>(s.constScanLine(static_cast<int>(sy + j))) + (sx + i0);
            QRgb* out = reinterpret_cast<QRgb*>(d.scanLine(static_cast<int>(dy + j))) + (dx + i0);
            if (!transparent) {
                std::memcpy(out, in, n * sizeof(QRgb));
            } else {
                for (size_t i = 0; i < n; ++i)
                    if ((in[i] & 0x00FFFFFFu) != kKey) out[i] = in[i];
            }
        }
        return;
    }
    // When scaling, only the destination is clipped in advance; the source is tested for each
    // column and row below.
    const long long i0 = std::max(0LL, -static_cast<long long>(dx)), i1 = std::min<long long>(dw, DW - dx);
    const long long j0 = std::max(0LL, -static_cast<long long>(dy)), j1 = std::min<long long>(dh, DH - dy);
    if (i1 <= i0 || j1 <= j0) return;
    // Source column of every destination column drawn, -1 where it falls outside src.
    std::vector<int> cols(static_cast<size_t>(i1 - i0));
    for (long long i = i0; i < i1; ++i) {
        // With sx = -2, sw = 4 and dw = 8, the first four columns give -2, -2, -1, -1 and are
        // skipped; the fifth gives source column 0.
        const long long c = sx + i * sw / dw;
        cols[static_cast<size_t>(i - i0)] = c >= 0 && c < SW ? static_cast<int>(c) : -1;
    }
    for (long long j = j0; j < j1; ++j) {
        const long long r = sy + j * sh / dh;
        if (r < 0 || r >= SH) continue;
        const QRgb* in = reinterpret_cast<const QRgb*>(s.constScanLine(static_cast<int>(r)));
        QRgb* out = reinterpret_cast<QRgb*>(d.scanLine(static_cast<int>(dy + j))) + (dx + i0);
        for (size_t i = 0; i < cols.size(); ++i) {
            if (cols[i] < 0) continue;
            const QRgb p = in[cols[i]];
            if (!transparent || (p & 0x00FFFFFFu) != kKey) out[i] = p;
        }
    }
}

// Copies a rectangle to another place in the same picture; the old place is not cleared beyond
// what the copy covers.
void moveRect(Bitmap& b, int sx, int sy, int w, int h, int dx, int dy) {
    if (b.empty() || w <= 0 || h <= 0) return;
    const long long W = b.width(), H = b.height();
    // One range is clipped against the old and the new place together, so a pixel is moved only if
    // both ends lie inside the picture.
    const long long i0 = std::max({0LL, -static_cast<long long>(sx), -static_cast<long long>(dx)});
    const long long i1 = std::min({static_cast<long long>(w), W - sx, W - dx});
    const long long j0 = std::max({0LL, -static_cast<long long>(sy), -static_cast<long long>(dy)});
    const long long j1 = std::min({static_cast<long long>(h), H - sy, H - dy});
    if (i1 <= i0 || j1 <= j0) return;
    QImage& img = b.image();
    const size_t n = static_cast<size_t>(i1 - i0) * sizeof(QRgb);
    // In a sideways move, source and target share a row and may overlap, which memmove allows and
    // memcpy does not. Between rows the order matters: moving three rows down by one takes row 2
    // first, then 1, then 0.
    auto row = [&](long long j) {
        const QRgb* from = reinterpret_cast<const QRgb*>(img.constScanLine(static_cast<int>(sy + j))) + (sx + i0);
        QRgb* to = reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(dy + j))) + (dx + i0);
        std::memmove(to, from, n);
    };
    // Rows are taken before they are overwritten.
    if (dy > sy)
        for (long long j = j1 - 1; j >= j0; --j) row(j);
    else
        for (long long j = j0; j < j1; ++j) row(j);
}

// Exchanges the same rectangle between two pictures without a third one. The pictures must be
// different, since swap_ranges does not allow overlapping ranges.
void swapRect(Bitmap& a, Bitmap& b, int x, int y, int w, int h) {
    if (a.empty() || b.empty()) return;
    if (!clip(x, y, w, h, std::min(a.width(), b.width()), std::min(a.height(), b.height()))) return;
    QImage& ia = a.image();
    QImage& ib = b.image();
    for (int row = y; row < y + h; ++row) {
        QRgb* pa = reinterpret_cast<QRgb*>(ia.scanLine(row)) + x;
        QRgb* pb = reinterpret_cast<QRgb*>(ib.scanLine(row)) + x;
        std::swap_ranges(pa, pa + w, pb);
    }
}

// Mirrors each row in place.
void flipHorizontal(Bitmap& b) {
    if (b.empty()) return;
    QImage& img = b.image();
    for (int row = 0; row < img.height(); ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(row));
        std::reverse(line, line + img.width());
    }
}

void flipVertical(Bitmap& b) {
    if (b.empty()) return;
    QImage& img = b.image();
    const size_t n = static_cast<size_t>(img.width());
    // Swaps outer rows first and works inwards: with five rows, 0 and 4 change places, then 1 and
    // 3, and row 2 stays. A single row needs no swap.
    for (int top = 0, bottom = img.height() - 1; top < bottom; ++top, --bottom) {
        QRgb* a = reinterpret_cast<QRgb*>(img.scanLine(top));
        QRgb* z = reinterpret_cast<QRgb*>(img.scanLine(bottom));
        std::swap_ranges(a, a + n, z);
    }
}

}  // namespace gmpix
