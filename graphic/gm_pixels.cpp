// Blits of the graphic mode on whole scanlines of Format_RGB32 pictures.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphic/gm_words.h"

namespace gmpix {

namespace {
// The part of x, y, w, h that lies inside a picture of size bw x bh.
bool clip(int& x, int& y, int& w, int& h, int bw, int bh) {
    long long x1 = std::max<long long>(x, 0), y1 = std::max<long long>(y, 0);
    long long x2 = std::min<long long>(static_cast<long long>(x) + w, bw);
    long long y2 = std::min<long long>(static_cast<long long>(y) + h, bh);
    if (x2 <= x1 || y2 <= y1) return false;
    x = static_cast<int>(x1);
    y = static_cast<int>(y1);
    w = static_cast<int>(x2 - x1);
    h = static_cast<int>(y2 - y1);
    return true;
}
constexpr QRgb kKey = 0x00FF00FFu;  // the transparent colour, without alpha
}  // namespace

void fill(Bitmap& dst, int x, int y, int w, int h, TColor colour) {
    if (dst.empty() || !clip(x, y, w, h, dst.width(), dst.height())) return;
    QImage& img = dst.image();
    const QRgb c = toQRgb(colour);
    for (int row = y; row < y + h; ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(row)) + x;
        std::fill(line, line + w, c);
    }
}

void copySame(Bitmap& dst, const Bitmap& src, int x, int y, int w, int h) {
    if (dst.empty() || src.empty()) return;
    if (!clip(x, y, w, h, std::min(dst.width(), src.width()), std::min(dst.height(), src.height()))) return;
    QImage& d = dst.image();
    const QImage& s = src.image();
    for (int row = y; row < y + h; ++row)
        std::memcpy(reinterpret_cast<QRgb*>(d.scanLine(row)) + x,
                    reinterpret_cast<const QRgb*>(s.constScanLine(row)) + x, static_cast<size_t>(w) * sizeof(QRgb));
}

void drawStretched(Bitmap& dst, int x, int y, int w, int h, const Bitmap& src, bool transparent) {
    if (dst.empty() || src.empty() || w <= 0 || h <= 0) return;
    const int sw = src.width(), sh = src.height();
    int cx = x, cy = y, cw = w, ch = h;
    if (!clip(cx, cy, cw, ch, dst.width(), dst.height())) return;
    // Source column of every destination column of the clipped part.
    std::vector<int> cols(static_cast<size_t>(cw));
    for (int i = 0; i < cw; ++i)
        cols[static_cast<size_t>(i)] = static_cast<int>(static_cast<long long>(cx + i - x) * sw / w);
    const bool same = sw == w;
    QImage& d = dst.image();
    const QImage& s = src.image();
    for (int row = cy; row < cy + ch; ++row) {
        const int srow = static_cast<int>(static_cast<long long>(row - y) * sh / h);
        const QRgb* in = reinterpret_cast<const QRgb*>(s.constScanLine(srow));
        QRgb* out = reinterpret_cast<QRgb*>(d.scanLine(row)) + cx;
        if (same) {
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

}  // namespace gmpix
