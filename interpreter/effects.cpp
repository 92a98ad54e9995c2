#include "interpreter/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vfx {

namespace {

// A bitmap's rows as bytes: blue, green, red and a fourth byte kept at 255.
struct Rows {
    std::uint8_t* base = nullptr;
    qsizetype stride = 0;
    int w = 0, h = 0;
    std::uint8_t* row(int y) const { return base + stride * y; }
    QRgb* px(int y) const { return reinterpret_cast<QRgb*>(row(y)); }
};
struct ConstRows {
    const std::uint8_t* base = nullptr;
    qsizetype stride = 0;
    int w = 0, h = 0;
    const std::uint8_t* row(int y) const { return base + stride * y; }
    const QRgb* px(int y) const { return reinterpret_cast<const QRgb*>(row(y)); }
};

bool fourBytes(const QImage& img) {
    return img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32;
}

// Switches the bitmap to 24 bits per pixel and gives its rows for writing.
Rows writable(Bitmap& b) {
    b.pixelFormat = PixelFormat::pf24bit;
    if (b.empty()) return {};
    QImage& img = b.image();
    if (!fourBytes(img)) b.setImage(img);
    QImage& ready = b.image();
    return {ready.bits(), ready.bytesPerLine(), ready.width(), ready.height()};
}

// The rows of a bitmap that is only read; keep holds a converted copy when needed.
ConstRows readable(const Bitmap& b, QImage& keep) {
    if (b.empty()) return {};
    const QImage* img = &b.image();
    if (!fourBytes(*img)) {
        keep = img->convertToFormat(QImage::Format_RGB32);
        img = &keep;
    }
    return {img->constBits(), img->bytesPerLine(), img->width(), img->height()};
}

constexpr QRgb kOpaque = 0xFF000000u;

inline std::uint8_t clampByte(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Applies f to every colour byte of every pixel (the fourth byte stays 255).
template <class F>
void eachChannel(Rows r, F f) {
    for (int y = 0; y < r.h; ++y) {
        std::uint8_t* p = r.row(y);
        for (int x = 0; x < r.w; ++x, p += 4) {
            p[0] = f(p[0], 0);
            p[1] = f(p[1], 1);
            p[2] = f(p[2], 2);
            p[3] = 255;
        }
    }
}

// The rectangle (x, y, w, h) cut to the bitmap; w or h 0 is the bitmap's.
struct Rect {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};
Rect clipRect(int x, int y, int w, int h, int bw, int bh) {
    if (w == 0) w = bw;
    if (h == 0) h = bh;
    const long long x1 = static_cast<long long>(x) + w, y1 = static_cast<long long>(y) + h;
    Rect r;
    r.x0 = std::max(0, x);
    r.y0 = std::max(0, y);
    r.x1 = static_cast<int>(std::min<long long>(bw, x1));
    r.y1 = static_cast<int>(std::min<long long>(bh, y1));
    return r;
}

// Copies rows [from, from + n) of a bitmap to [to, to + n), clipped to its height.
void moveRows(Rows r, int from, int to, int n, int w) {
    if (n <= 0 || w <= 0) return;
    const size_t bytes = static_cast<size_t>(w) * 4;
    auto copyRow = [&](int i) {
        const int s = from + i, d = to + i;
        if (s >= 0 && s < r.h && d >= 0 && d < r.h) std::memmove(r.row(d), r.row(s), bytes);
    };
    if (to > from)
        for (int i = n - 1; i >= 0; --i) copyRow(i);
    else
        for (int i = 0; i < n; ++i) copyRow(i);
}

// Copies columns [from, from + n) to [to, to + n) in rows 0..h-1, clipped.
void moveColumns(Rows r, int from, int to, int n, int h) {
    const int lo = std::max({0, -from, -to});
    const int hi = std::min({n, r.w - from, r.w - to});
    if (hi <= lo) return;
    const size_t bytes = static_cast<size_t>(hi - lo) * 4;
    for (int y = 0; y < std::min(h, r.h); ++y) {
        QRgb* p = r.px(y);
        std::memmove(p + to + lo, p + from + lo, bytes);
    }
}

// Row sr of source into row dr of dest, over w pixels, when both exist.
void copyRow(Rows d, int dr, ConstRows s, int sr, int w) {
    w = std::min({w, d.w, s.w});
    if (w <= 0 || dr < 0 || dr >= d.h || sr < 0 || sr >= s.h) return;
    std::memmove(d.row(dr), s.row(sr), static_cast<size_t>(w) * 4);
}

// Columns [sc, sc + n) of source into [dc, dc + n) of dest, rows 0..h-1.
void copyColumns(Rows d, int dc, ConstRows s, int sc, int n, int h) {
    const int lo = std::max({0, -sc, -dc});
    const int hi = std::min({n, s.w - sc, d.w - dc});
    if (hi <= lo) return;
    const int rows = std::min({h, d.h, s.h});
    for (int y = 0; y < rows; ++y)
        std::memmove(d.px(y) + dc + lo, s.px(y) + sc + lo, static_cast<size_t>(hi - lo) * 4);
}

}  // namespace

void ColorToRGB(TColor colour, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
    red = static_cast<std::uint8_t>(colour & 0xFF);
    green = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
    blue = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
}

TColor MakeRGB(int red, int green, int blue) { return vcolour::rgb(red, green, blue); }

TColor GetPixelRGB(const Bitmap& bitmap, int x, int y) { return bitmap.canvas().pixel(x, y); }

void SetPixelRGB(Bitmap& bitmap, int x, int y, TColor colour) {
    bitmap.pixelFormat = PixelFormat::pf24bit;
    bitmap.canvas().setPixel(x, y, colour);
}

std::uint8_t StepToward(std::uint8_t current, std::uint8_t target) {
    const int d = std::clamp(static_cast<int>(target) - static_cast<int>(current), -8, 8);
    return static_cast<std::uint8_t>(current + d);
}

namespace {
// One fade step of every byte of a row toward the target row (the fourth byte
// is 255 in both and stays so).
void stepRow(std::uint8_t* p, const std::uint8_t* t, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        const int d = static_cast<int>(t[i]) - static_cast<int>(p[i]);
        p[i] = static_cast<std::uint8_t>(p[i] + (d > 8 ? 8 : (d < -8 ? -8 : d)));
    }
}
}  // namespace

void FadeToColor(Bitmap& bitmap, TColor colour) {
    const Rows r = writable(bitmap);
    if (!r.base) return;
    const std::vector<QRgb> target(static_cast<size_t>(r.w), toQRgb(colour) | kOpaque);
    const auto* t = reinterpret_cast<const std::uint8_t*>(target.data());
    for (int y = 0; y < r.h; ++y) stepRow(r.row(y), t, r.w * 4);
}

void FadeToBitmap(Bitmap& bitmap, const Bitmap& target) {
    QImage keep;
    const ConstRows t = readable(target, keep);
    const Rows r = writable(bitmap);
    if (!r.base || !t.base) return;
    const int w = std::min(r.w, t.w), h = std::min(r.h, t.h);
    std::vector<QRgb> line(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        // The target row with its fourth byte at 255, whatever the source held.
        const QRgb* s = t.px(y);
        for (int x = 0; x < w; ++x) line[static_cast<size_t>(x)] = s[x] | kOpaque;
        stepRow(r.row(y), reinterpret_cast<const std::uint8_t*>(line.data()), w * 4);
    }
}

Kernel KernelInit(const std::array<float, 9>& weights) {
    Kernel k{};
    for (size_t i = 0; i < 9; ++i)
        for (size_t c = 0; c < 3; ++c) k[i * 3 + c] = weights[i];
    return k;
}

namespace {

// The general convolution in single precision, for kernels with fractional
// weights or weights that differ between the channels.
void convolveFloat(Bitmap& bitmap, const Kernel& kernel, float divisor, float bias) {
    const Rows r = writable(bitmap);
    if (!r.base) return;
    const QImage copy = bitmap.image().copy();
    const std::uint8_t* src = copy.constBits();
    const qsizetype stride = copy.bytesPerLine();
    for (int y = 0; y < r.h; ++y) {
        std::uint8_t* out = r.row(y);
        for (int x = 0; x < r.w; ++x) {
            float sum[3] = {0, 0, 0};
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                if (nx < 0 || nx >= r.w) continue;
                for (int dy = -1; dy <= 1; ++dy) {
                    const int ny = y + dy;
                    if (ny < 0 || ny >= r.h) continue;
                    const std::uint8_t* p = src + stride * ny + nx * 4;
                    const float* w = &kernel[static_cast<size_t>(((dx + 1) * 3 + (dy + 1)) * 3)];
                    for (int c = 0; c < 3; ++c) sum[c] += static_cast<float>(p[c]) * w[c];
                }
            }
            for (int c = 0; c < 3; ++c) {
                const float v = std::clamp(sum[c] / divisor + bias, 0.0f, 255.0f);
                out[x * 4 + c] = static_cast<std::uint8_t>(v);
            }
            out[x * 4 + 3] = 255;
        }
    }
}

// Whole-number weights, the same for the three channels, whose magnitudes add
// up to at most 64: a channel's sum then fits 16 bits with room for a bias.
// weights[(dx + 1) * 3 + (dy + 1)].
constexpr int kMaxWeightSum = 64;

bool wholeWeights(const Kernel& kernel, int (&weights)[9]) {
    int total = 0;
    for (size_t i = 0; i < 9; ++i) {
        const float w = kernel[i * 3];
        if (kernel[i * 3 + 1] != w || kernel[i * 3 + 2] != w) return false;
        if (!(w >= -kMaxWeightSum && w <= kMaxWeightSum) || w != static_cast<float>(static_cast<int>(w))) return false;
        weights[i] = static_cast<int>(w);
        total += std::abs(weights[i]);
    }
    return total <= kMaxWeightSum;
}

// The whole-number convolution over rows. The sums of whole weights and bytes
// are exact in single precision too, so each possible sum is mapped to its
// byte once with the general routine's own arithmetic; with divisor 1 and a
// whole bias that mapping is a plain clamp. Each row is copied, with a blank
// pixel at both ends, before it is overwritten; rows outside the picture are
// blank: neighbours outside count as nothing, without a test per pixel.
void convolveWhole(Bitmap& bitmap, const int (&weights)[9], float divisor, float bias) {
    const Rows r = writable(bitmap);
    if (!r.base) return;
    const int n = r.w * 4;
    const size_t padded = static_cast<size_t>(n) + 8;
    std::vector<std::uint8_t> rows(padded * 4, 0);
    std::uint8_t* blank = rows.data() + padded * 3;
    std::uint8_t* above = blank;
    std::uint8_t* here = rows.data();
    std::uint8_t* below = rows.data() + padded;
    std::uint8_t* spare = rows.data() + padded * 2;
    std::memcpy(here + 4, r.row(0), static_cast<size_t>(n));
    std::vector<std::int16_t> sum(static_cast<size_t>(n));

    int lowest = 0, highest = 0;
    for (const int w : weights) (w < 0 ? lowest : highest) += w * 255;
    const bool clampOnly = divisor == 1.0f && bias >= -1024.0f && bias <= 1024.0f &&
                           bias == static_cast<float>(static_cast<int>(bias));
    const auto whole = static_cast<std::int16_t>(clampOnly ? static_cast<int>(bias) : 0);
    std::vector<std::uint8_t> byteOf;
    // Without a bias, a whole divisor is a multiply and a shift, which unlike
    // a table look-up runs on many bytes at once; it is taken only when it
    // gives every byte of the table.
    int reciprocal = 0;
    auto divided = [&reciprocal](int v) {
        const int q = ((v < 0 ? 0 : v) * reciprocal) >> 16;
        return static_cast<std::uint8_t>(q > 255 ? 255 : q);
    };
    if (!clampOnly) {
        byteOf.resize(static_cast<size_t>(highest - lowest) + 1);
        for (int v = lowest; v <= highest; ++v)
            byteOf[static_cast<size_t>(v - lowest)] = static_cast<std::uint8_t>(
                std::clamp(static_cast<float>(v) / divisor + bias, 0.0f, 255.0f));
        if (bias == 0.0f && divisor >= 2.0f && divisor <= 255.0f &&
            divisor == static_cast<float>(static_cast<int>(divisor))) {
            const int d = static_cast<int>(divisor);
            reciprocal = (65536 + d - 1) / d;
            for (int v = lowest; v <= highest && reciprocal != 0; ++v)
                if (divided(v) != byteOf[static_cast<size_t>(v - lowest)]) reciprocal = 0;
        }
    }

    for (int y = 0; y < r.h; ++y) {
        if (y + 1 < r.h)
            std::memcpy(below + 4, r.row(y + 1), static_cast<size_t>(n));
        else
            below = blank;
        std::fill(sum.begin(), sum.end(), whole);
        std::int16_t* const s = sum.data();
        const std::uint8_t* const source[3] = {above + 4, here + 4, below + 4};
        for (int dy = 0; dy < 3; ++dy) {
            const auto left = static_cast<std::int16_t>(weights[dy]);
            const auto mid = static_cast<std::int16_t>(weights[3 + dy]);
            const auto right = static_cast<std::int16_t>(weights[6 + dy]);
            if (left == 0 && mid == 0 && right == 0) continue;
            const std::uint8_t* const p = source[dy];
            for (int i = 0; i < n; ++i)
                s[i] = static_cast<std::int16_t>(s[i] + left * p[i - 4] + mid * p[i] + right * p[i + 4]);
        }
        std::uint8_t* const out = r.row(y);
        if (clampOnly) {
            for (int i = 0; i < n; ++i)
                out[i] = static_cast<std::uint8_t>(s[i] < 0 ? 0 : (s[i] > 255 ? 255 : s[i]));
        } else if (reciprocal != 0) {
            int i = 0;
#ifdef __SSE2__
            // Eight sums at a time: the high half of the 16-bit product, and
            // packing with saturation clamps to 255.
            const __m128i m = _mm_set1_epi16(static_cast<short>(reciprocal));
            const __m128i zero = _mm_setzero_si128();
            for (; i + 16 <= n; i += 16) {
                const __m128i a = _mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), zero);
                const __m128i b = _mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8)), zero);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                                 _mm_packus_epi16(_mm_mulhi_epu16(a, m), _mm_mulhi_epu16(b, m)));
            }
#endif
            for (; i < n; ++i) out[i] = divided(s[i]);
        } else {
            const std::uint8_t* const map = byteOf.data() - lowest;
            for (int i = 0; i < n; ++i) out[i] = map[s[i]];
        }
        QRgb* const px = r.px(y);
        for (int x = 0; x < r.w; ++x) px[x] |= kOpaque;
        // Rotate: the row above is done with; its buffer takes the next row.
        std::uint8_t* const freed = above == blank ? spare : above;
        above = here;
        here = below;
        below = freed;
    }
}

}  // namespace

void Convolve3x3(Bitmap& bitmap, const Kernel& kernel, float divisor, float bias) {
    if (divisor == 0.0f) divisor = 1.0f;
    int weights[9];
    if (wholeWeights(kernel, weights) && std::isfinite(divisor) && std::isfinite(bias))
        convolveWhole(bitmap, weights, divisor, bias);
    else
        convolveFloat(bitmap, kernel, divisor, bias);
}

void Blur(Bitmap& bitmap) {
    // The mean of the nine weights 1 in whole numbers: the sums are exact, and
    // a whole sum divided by 9 and truncated is what the single-precision
    // division gives. The row sums of three pixels are kept for three rows, so
    // no copy of the picture is needed: a row is written only once the sums of
    // the rows around it are taken.
    const Rows r = writable(bitmap);
    if (!r.base) return;
    const int n = r.w * 4;
    std::vector<std::uint16_t> buf(static_cast<size_t>(n) * 4, 0);
    std::uint16_t* zero = buf.data() + static_cast<size_t>(n) * 3;
    auto rowSums = [&](int y, std::uint16_t* out) {
        const std::uint8_t* p = r.row(y);
        if (r.w == 1) {
            for (int c = 0; c < 4; ++c) out[c] = p[c];
            return;
        }
        for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint16_t>(p[c] + p[4 + c]);
        for (int i = 4; i < n - 4; ++i) out[i] = static_cast<std::uint16_t>(p[i - 4] + p[i] + p[i + 4]);
        for (int c = n - 4; c < n; ++c) out[c] = static_cast<std::uint16_t>(p[c - 4] + p[c]);
    };
    std::uint16_t* prev = zero;
    std::uint16_t* cur = buf.data();
    std::uint16_t* next = buf.data() + n;
    std::uint16_t* spare = buf.data() + static_cast<size_t>(n) * 2;
    rowSums(0, cur);
    for (int y = 0; y < r.h; ++y) {
        if (y + 1 < r.h)
            rowSums(y + 1, next);
        else
            next = zero;
        std::uint8_t* out = r.row(y);
        for (int i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>((prev[i] + cur[i] + next[i]) / 9u);
        QRgb* px = r.px(y);
        for (int x = 0; x < r.w; ++x) px[x] |= kOpaque;
        // Rotate: the old previous row's buffer takes the row after next.
        std::uint16_t* freed = prev == zero ? spare : prev;
        prev = cur;
        cur = next;
        next = freed;
    }
}

void Sharpen(Bitmap& bitmap, std::uint8_t divisor) {
    Convolve3x3(bitmap, KernelInit({-1, 0, 0, 0, 3, 0, 0, 0, -1}), static_cast<float>(divisor), 0.0f);
}

void Emboss(Bitmap& bitmap, std::uint8_t bias) {
    Convolve3x3(bitmap, KernelInit({-1, -1, 0, -1, 0, 1, 0, 1, 1}), 1.0f, static_cast<float>(bias));
}

void Grayscale(Bitmap& bitmap) {
    // The weights are exact decimals: counted in ten-thousandths, white stays white.
    const Rows r = writable(bitmap);
    for (int y = 0; y < r.h; ++y) {
        QRgb* p = r.px(y);
        for (int x = 0; x < r.w; ++x) {
            const int g = (2125 * qRed(p[x]) + 7154 * qGreen(p[x]) + 721 * qBlue(p[x])) / 10000;
            p[x] = qRgb(g, g, g);
        }
    }
}

void ColorTint(Bitmap& bitmap, TColor tint) {
    std::uint8_t t[3];
    ColorToRGB(tint, t[2], t[1], t[0]);  // byte order blue, green, red
    // The table of each channel's 256 results.
    std::uint8_t table[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) table[c][v] = static_cast<std::uint8_t>(std::min(255, v + v * t[c] / 255));
    eachChannel(writable(bitmap), [&](std::uint8_t v, int c) { return table[c][v]; });
}

void Brightness(Bitmap& bitmap, int level) { ColorTint(bitmap, MakeRGB(level, level, level)); }

void Blend(const Bitmap& source, Bitmap& dest, int x, int y, std::uint8_t alpha) {
    QImage keep;
    const ConstRows s = readable(source, keep);
    const Rows d = writable(dest);
    if (!s.base || !d.base || x >= d.w || y >= d.h) return;
    const int a = alpha;
    // Overlap: source (i, j) onto dest (x + i, y + j).
    const int i0 = std::max(0, -x), j0 = std::max(0, -y);
    const int i1 = static_cast<int>(std::min<long long>(s.w, static_cast<long long>(d.w) - x));
    const int j1 = static_cast<int>(std::min<long long>(s.h, static_cast<long long>(d.h) - y));
    if (i1 <= i0 || j1 <= j0) return;
    for (int j = j0; j < j1; ++j) {
        const std::uint8_t* sp = s.row(j) + static_cast<qsizetype>(i0) * 4;
        std::uint8_t* dp = d.row(y + j) + (static_cast<qsizetype>(x) + i0) * 4;
        const int bytes = (i1 - i0) * 4;
        for (int k = 0; k < bytes; ++k) {
            const int dv = dp[k];
            // An arithmetic shift floors a negative product (black over white at
            // 255 gives 0, not 1).
            dp[k] = static_cast<std::uint8_t>(dv + (((static_cast<int>(sp[k]) - dv) * a) >> 8));
        }
        QRgb* px = reinterpret_cast<QRgb*>(d.row(y + j)) + x + i0;
        for (int k = 0; k < i1 - i0; ++k) px[k] |= kOpaque;
    }
}

void Scanlines(Bitmap& bitmap, TColor colour, int gap) {
    const Rows r = writable(bitmap);
    const long long every = static_cast<long long>(std::max(gap, 0)) + 1;
    const QRgb v = toQRgb(colour) | kOpaque;
    for (long long y = 0; y < r.h; y += every) std::fill_n(r.px(static_cast<int>(y)), r.w, v);
}

void MirrorVertical(Bitmap& bitmap) {
    const Rows r = writable(bitmap);
    for (int y = 0; y < r.h; ++y) std::reverse(r.px(y), r.px(y) + r.w);
}

void MirrorHorizontal(Bitmap& bitmap) {
    const Rows r = writable(bitmap);
    std::vector<QRgb> line(static_cast<size_t>(r.w));
    const size_t bytes = static_cast<size_t>(r.w) * 4;
    for (int top = 0, bottom = r.h - 1; top < bottom; ++top, --bottom) {
        std::memcpy(line.data(), r.row(top), bytes);
        std::memcpy(r.row(top), r.row(bottom), bytes);
        std::memcpy(r.row(bottom), line.data(), bytes);
    }
}

void Blinds(Bitmap& dest, const Bitmap& source, int offset, int bands) {
    QImage keep;
    const ConstRows s = readable(source, keep);
    const Rows d = writable(dest);
    if (!s.base || !d.base || bands < 1) return;
    const int count = d.h / bands;
    for (int k = 0; k < count; ++k) {
        const long long row = static_cast<long long>(k) * bands + offset;
        if (row < 0 || row >= d.h) continue;
        copyRow(d, static_cast<int>(row), s, static_cast<int>(row), d.w);
    }
}

void ScrollUpTransition(Bitmap& dest, Bitmap& source, std::uint8_t step) {
    const Rows d = writable(dest);
    const Rows s = writable(source);
    if (!d.base || step == 0) return;
    const int st = step, W = d.w, H = d.h;
    moveRows(d, st, 0, H - st, W);
    const ConstRows sc{s.base, s.stride, s.w, s.h};
    for (int i = 0; i < st; ++i) copyRow(d, H - st + i, sc, i, W);
    if (s.base) moveRows(s, st, 0, H - st, std::min(W, s.w));
}

void ScrollDownTransition(Bitmap& dest, Bitmap& source, std::uint8_t step) {
    const Rows d = writable(dest);
    const Rows s = writable(source);
    if (!d.base || step == 0) return;
    const int st = step, W = d.w, H = d.h;
    moveRows(d, 0, st, H - st, W);
    const ConstRows sc{s.base, s.stride, s.w, s.h};
    for (int i = 0; i < st; ++i) copyRow(d, i, sc, H - st + i, W);
    if (s.base) moveRows(s, 0, st, H - st, std::min(W, s.w));
}

void ScrollLeftTransition(Bitmap& dest, Bitmap& source, std::uint8_t step) {
    const Rows d = writable(dest);
    const Rows s = writable(source);
    if (!d.base || step == 0) return;
    const int st = step, W = d.w, H = d.h;
    moveColumns(d, st, 0, W - st, H);
    copyColumns(d, W - st, ConstRows{s.base, s.stride, s.w, s.h}, 0, st, H);
    if (s.base) moveColumns(s, st, 0, W - st, H);
}

void ScrollRightTransition(Bitmap& dest, Bitmap& source, std::uint8_t step) {
    const Rows d = writable(dest);
    const Rows s = writable(source);
    if (!d.base || step == 0) return;
    const int st = step, W = d.w, H = d.h;
    moveColumns(d, 0, st, W - st, H);
    copyColumns(d, 0, ConstRows{s.base, s.stride, s.w, s.h}, W - st, st, H);
    if (s.base) moveColumns(s, 0, st, W - st, H);
}

void NegativeFilter(int x, int y, int width, int height, Bitmap& bitmap) {
    const Rows r = writable(bitmap);
    const Rect c = clipRect(x, y, width, height, r.w, r.h);
    if (!r.base || c.empty()) return;
    Rows part{r.row(c.y0) + static_cast<qsizetype>(c.x0) * 4, r.stride, c.x1 - c.x0, c.y1 - c.y0};
    eachChannel(part, [](std::uint8_t v, int) { return static_cast<std::uint8_t>(v > 127 ? 256 - v : v + 128); });
}

void ColorFilter(int colour, int x, int y, int width, int height, int level, Bitmap& bitmap) {
    const Rows r = writable(bitmap);
    const Rect c = clipRect(x, y, width, height, r.w, r.h);
    if (!r.base || c.empty() || colour < 0) return;
    for (int yy = c.y0; yy < c.y1; ++yy) {
        QRgb* p = r.px(yy);
        for (int xx = c.x0; xx < c.x1; ++xx) {
            const int R = qRed(p[xx]), G = qGreen(p[xx]), B = qBlue(p[xx]);
            if (colour == 0) {
                // Nearest whole number, halves to the even one, counted in hundredths.
                const int hundredths = 30 * R + 59 * G + 11 * B;
                int g = hundredths / 100;
                const int rest = hundredths % 100;
                if (rest > 50 || (rest == 50 && g % 2 == 1)) ++g;
                long long v = static_cast<long long>(g) + level;
                if (level > 0 && v > 255) v = 255;
                if (level < 0 && v < 0) v = 0;
                const int k = static_cast<int>(v) & 0xFF;
                p[xx] = qRgb(k, k, k);
            } else {
                auto limit = [level](int v, int lim) {
                    if (v > lim) v = lim;
                    if (level > 0 && static_cast<long long>(v) < static_cast<long long>(lim) - level) v = lim - level;
                    return v;
                };
                p[xx] = qRgb(limit(R, (colour >> 16) & 0xFF), limit(G, (colour >> 8) & 0xFF), limit(B, colour & 0xFF));
            }
        }
    }
}

void FlipBitmap(const std::string& word, Bitmap& bitmap) {
    if (word == "horizontal")
        MirrorVertical(bitmap);
    else if (word == "vertical")
        MirrorHorizontal(bitmap);
}

void CopyInto(Bitmap& dest, const Bitmap& source) {
    if (&dest == &source) return;
    QImage keep;
    const ConstRows s = readable(source, keep);
    const Rows d = writable(dest);
    if (!s.base || !d.base) return;
    const int h = std::min(d.h, s.h);
    for (int y = 0; y < h; ++y) copyRow(d, y, s, y, d.w);
}

}  // namespace vfx
