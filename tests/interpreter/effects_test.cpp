// The screen effects library on tiny pictures: exact pixel values of each
// routine's edge cases, the colour filter's limits, and pairs of bitmaps of
// different sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "common/colour.h"
#include "interpreter/effects.h"
#include "platform/bitmap.h"

namespace {

Bitmap filled(int w, int h, TColor c) {
    Bitmap b(w, h);
    b.fill(c);
    return b;
}
TColor px(const Bitmap& b, int x, int y) { return b.canvas().pixel(x, y); }
TColor grey(int g) { return vcolour::rgb(g, g, g); }

// A picture whose every pixel differs (a different colour in each channel).
Bitmap pattern(int w, int h, int seed = 0) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.canvas().setPixel(x, y, vcolour::rgb((x * 37 + y * 11 + seed) & 255, (x * 5 + y * 71 + seed * 3) & 255,
                                                   (x * y + 13 * seed) & 255));
    return b;
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (px(a, x, y) != px(b, x, y)) return false;
    return true;
}

// The convolution's rule pixel by pixel, in single precision: weight
// (dx + 1) * 3 + (dy + 1) for the neighbour at (x + dx, y + dy) inside the picture.
Bitmap convolved(const Bitmap& b, const std::array<float, 9>& w, float divisor, float bias) {
    if (divisor == 0) divisor = 1;
    Bitmap out = b;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            int v[3];
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= b.width() || ny >= b.height()) continue;
                        sum += static_cast<float>((px(b, nx, ny) >> (8 * c)) & 255) *
                               w[static_cast<size_t>((dx + 1) * 3 + dy + 1)];
                    }
                v[c] = static_cast<int>(std::clamp(sum / divisor + bias, 0.0f, 255.0f));
            }
            out.canvas().setPixel(x, y, vcolour::rgb(v[0], v[1], v[2]));
        }
    return out;
}

}  // namespace

TEST(Effects, StepTowardAndFades) {
    const struct {
        int c, t, want;
    } steps[] = {{100, 95, 95}, {100, 200, 108}, {0, 255, 8}, {255, 0, 247}, {250, 255, 255}, {7, 7, 7}};
    for (const auto& s : steps)
        EXPECT_EQ(vfx::StepToward(static_cast<std::uint8_t>(s.c), static_cast<std::uint8_t>(s.t)), s.want)
            << s.c << "->" << s.t;

    // Black toward white: 31 steps give 248, the 32nd moves the last 7.
    Bitmap b = filled(3, 2, clBlack);
    for (int i = 0; i < 31; ++i) vfx::FadeToColor(b, clWhite);
    EXPECT_EQ(px(b, 2, 1), grey(248));
    vfx::FadeToColor(b, clWhite);
    EXPECT_EQ(px(b, 0, 0), clWhite);
    EXPECT_EQ(b.pixelFormat, PixelFormat::pf24bit);

    // Toward a bitmap, channel by channel.
    Bitmap a = filled(2, 2, vcolour::rgb(100, 100, 100));
    const Bitmap target = filled(2, 2, vcolour::rgb(95, 200, 0));
    vfx::FadeToBitmap(a, target);
    EXPECT_EQ(px(a, 1, 1), vcolour::rgb(95, 108, 92));
}

TEST(Effects, Convolutions) {
    // A white corner pixel on black: outside neighbours count as nothing.
    Bitmap b = filled(5, 5, clBlack);
    b.canvas().setPixel(0, 0, clWhite);
    vfx::Blur(b);
    EXPECT_EQ(px(b, 0, 0), grey(28));
    EXPECT_EQ(px(b, 1, 1), grey(28));
    EXPECT_EQ(px(b, 2, 2), clBlack);

    // The blur's whole-number path gives the general convolution's bytes.
    for (const auto& size : {std::pair{1, 1}, {1, 4}, {4, 1}, {2, 2}, {13, 7}}) {
        Bitmap fast = pattern(size.first, size.second, 3);
        Bitmap general = fast;
        vfx::Blur(fast);
        vfx::Convolve3x3(general, vfx::KernelInit({1, 1, 1, 1, 1, 1, 1, 1, 1}), 9, 0);
        EXPECT_TRUE(samePixels(fast, general)) << size.first << "x" << size.second;
    }

    // Flat areas: emboss gives its bias inside, sharpen with divisor 1 keeps them.
    Bitmap flat = filled(4, 4, grey(90));
    vfx::Emboss(flat, 128);
    EXPECT_EQ(px(flat, 1, 1), grey(128));
    EXPECT_EQ(px(flat, 0, 0), grey(255));  // three neighbours of weight 1 at the corner
    Bitmap flat2 = filled(4, 4, grey(90));
    vfx::Sharpen(flat2, 1);
    EXPECT_EQ(px(flat2, 2, 2), grey(90));
    // Divisor 0 never divides: it counts as 1.
    Bitmap flat3 = filled(3, 3, grey(90));
    vfx::Convolve3x3(flat3, vfx::KernelInit({-1, 0, 0, 0, 3, 0, 0, 0, -1}), 0, 0);
    EXPECT_EQ(px(flat3, 1, 1), grey(90));
}

TEST(Effects, ConvolutionsFollowTheRuleWithEveryKernel) {
    // Whole weights (the sharpen and emboss kernels, a lopsided one that tells
    // dx from dy) and weights the whole-number rows do not take (too large in
    // sum, fractional), with divisors and biases whole, fractional and 0.
    const std::array<float, 9> kernels[] = {
        {-1, 0, 0, 0, 3, 0, 0, 0, -1}, {-1, -1, 0, -1, 0, 1, 0, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1},
        {0, 1, 2, -3, 4, 0, 0, 0, -1}, {-8, 8, -8, 8, 32, 8, -8, 8, -8}, {0.5f, 0, 1.5f, 0, 1, 0, -0.5f, 0, 0},
    };
    const std::pair<float, float> divisorBias[] = {{1, 0}, {1, 128}, {3, 0}, {0, 0}, {2, -20}, {1, 0.5f}, {7, 100}};
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 4}, {4, 1}, {2, 3}, {13, 7}};
    for (size_t k = 0; k < std::size(kernels); ++k)
        for (const auto& [divisor, bias] : divisorBias)
            for (const auto& [w, h] : sizes) {
                SCOPED_TRACE(testing::Message() << "kernel " << k << ", divisor " << divisor << ", bias " << bias
                                                << ", " << w << "x" << h);
                const Bitmap picture = pattern(w, h, static_cast<int>(k) + w);
                Bitmap b = picture;
                vfx::Convolve3x3(b, vfx::KernelInit(kernels[k]), divisor, bias);
                EXPECT_TRUE(samePixels(b, convolved(picture, kernels[k], divisor, bias)));
            }
    // The filters are these kernels.
    const Bitmap picture = pattern(9, 5, 4);
    Bitmap b = picture;
    vfx::Sharpen(b, 3);
    EXPECT_TRUE(samePixels(b, convolved(picture, kernels[0], 3, 0)));
    b = picture;
    vfx::Emboss(b, 100);
    EXPECT_TRUE(samePixels(b, convolved(picture, kernels[1], 1, 100)));
}

TEST(Effects, GreyTintBrightness) {
    Bitmap b(4, 1);
    b.canvas().setPixel(0, 0, clWhite);
    b.canvas().setPixel(1, 0, vcolour::rgb(255, 0, 0));
    b.canvas().setPixel(2, 0, vcolour::rgb(0, 255, 0));
    b.canvas().setPixel(3, 0, vcolour::rgb(0, 0, 255));
    vfx::Grayscale(b);
    EXPECT_EQ(px(b, 0, 0), clWhite);  // the weights add up to exactly 1
    EXPECT_EQ(px(b, 1, 0), grey(54));
    EXPECT_EQ(px(b, 2, 0), grey(182));
    EXPECT_EQ(px(b, 3, 0), grey(18));

    // Tint 0 leaves a channel, 255 doubles it up to 255.
    Bitmap t = filled(1, 1, vcolour::rgb(100, 200, 100));
    vfx::ColorTint(t, vcolour::rgb(255, 255, 0));
    EXPECT_EQ(px(t, 0, 0), vcolour::rgb(200, 255, 100));
    Bitmap k = filled(1, 1, vcolour::rgb(100, 0, 255));
    vfx::Brightness(k, 256 + 128);  // modulo 256
    EXPECT_EQ(px(k, 0, 0), vcolour::rgb(150, 0, 255));
}

TEST(Effects, BlendFloorsTowardMinusInfinity) {
    const struct {
        int s, d, alpha, want;
    } cases[] = {{255, 0, 0, 0}, {255, 0, 255, 254}, {0, 255, 255, 0}, {10, 21, 128, 15},
                 {21, 10, 128, 15}, {200, 100, 64, 125}, {100, 200, 64, 175}};
    for (const auto& c : cases) {
        const Bitmap src = filled(2, 2, grey(c.s));
        Bitmap dst = filled(2, 2, grey(c.d));
        vfx::Blend(src, dst, 0, 0, static_cast<std::uint8_t>(c.alpha));
        EXPECT_EQ(px(dst, 1, 1), grey(c.want)) << c.s << " over " << c.d << " at " << c.alpha;
    }
}

TEST(Effects, ScanlinesMirrorsAndFlips) {
    for (const auto& [gap, painted] : {std::pair{1, std::vector<int>{0, 2, 4}}, {0, {0, 1, 2, 3, 4}}, {-3, {0, 1, 2, 3, 4}}}) {
        Bitmap b = filled(2, 5, clBlack);
        vfx::Scanlines(b, clWhite, gap);
        for (int y = 0; y < 5; ++y) {
            const bool want = std::find(painted.begin(), painted.end(), y) != painted.end();
            EXPECT_EQ(px(b, 1, y), want ? clWhite : clBlack) << "gap " << gap << " row " << y;
        }
    }
    const Bitmap original = pattern(5, 3);
    Bitmap lr = original, tb = original, flip = original;
    vfx::MirrorVertical(lr);
    vfx::MirrorHorizontal(tb);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(px(lr, x, y), px(original, 4 - x, y));
            EXPECT_EQ(px(tb, x, y), px(original, x, 2 - y));
        }
    vfx::FlipBitmap("horizontal", flip);
    EXPECT_TRUE(samePixels(flip, lr));
    vfx::FlipBitmap("vertical", flip);
    vfx::FlipBitmap("diagonal", flip);
    vfx::MirrorHorizontal(lr);
    EXPECT_TRUE(samePixels(flip, lr));
}

TEST(Effects, BlindsLeaveTheLastRows) {
    const Bitmap src = filled(3, 425, clWhite);
    Bitmap dst = filled(3, 425, clBlack);
    for (int i = 0; i < 10; ++i) vfx::Blinds(dst, src, i, 10);
    EXPECT_EQ(px(dst, 2, 419), clWhite);
    for (int y = 420; y < 425; ++y) EXPECT_EQ(px(dst, 0, y), clBlack) << y;
    vfx::Blinds(dst, src, 0, 0);  // no bands: nothing, no division
}

TEST(Effects, ScrollTransitionsBringTheWholeSourceIn) {
    using Move = void (*)(Bitmap&, Bitmap&, std::uint8_t);
    const struct {
        const char* name;
        Move move;
        int w, h, step, times;
    } cases[] = {{"up", vfx::ScrollUpTransition, 6, 420, 42, 10},
                 {"down", vfx::ScrollDownTransition, 6, 21, 3, 7},
                 {"left", vfx::ScrollLeftTransition, 20, 4, 5, 4},
                 {"right", vfx::ScrollRightTransition, 24, 4, 6, 4}};
    for (const auto& c : cases) {
        const Bitmap incoming = pattern(c.w, c.h, 7);
        Bitmap screen = pattern(c.w, c.h, 1), fx = incoming;
        for (int i = 0; i < c.times; ++i) c.move(screen, fx, static_cast<std::uint8_t>(c.step));
        EXPECT_TRUE(samePixels(screen, incoming)) << c.name;
    }
    // One step up: the top strip of the source arrives at the bottom.
    Bitmap screen = pattern(4, 6, 1), fx = pattern(4, 6, 2);
    const Bitmap s0 = screen, e0 = fx;
    vfx::ScrollUpTransition(screen, fx, 2);
    EXPECT_EQ(px(screen, 3, 0), px(s0, 3, 2));
    EXPECT_EQ(px(screen, 1, 4), px(e0, 1, 0));
    EXPECT_EQ(px(screen, 1, 5), px(e0, 1, 1));
    EXPECT_EQ(px(fx, 0, 0), px(e0, 0, 2));
}

TEST(Effects, NegativeAndColourFilterTables) {
    const struct {
        int v, once, twice;
    } neg[] = {{0, 128, 128}, {1, 129, 127}, {127, 255, 1}, {128, 128, 128}, {255, 1, 129}};
    for (const auto& n : neg) {
        Bitmap b = filled(2, 2, grey(n.v));
        vfx::NegativeFilter(0, 0, 0, 0, b);
        EXPECT_EQ(px(b, 1, 1), grey(n.once)) << n.v;
        vfx::NegativeFilter(0, 0, 0, 0, b);
        EXPECT_EQ(px(b, 0, 0), grey(n.twice)) << n.v;
    }

    // Grey: halves go to the even neighbour; the level is cut by its sign.
    const struct {
        TColor in;
        int colour, level;
        TColor want;
    } cases[] = {
        {vcolour::rgb(5, 0, 0), 0, 0, grey(2)},          // 1.5 -> 2
        {vcolour::rgb(15, 0, 0), 0, 0, grey(4)},         // 4.5 -> 4
        {vcolour::rgb(200, 200, 200), 0, 40, grey(240)},
        {vcolour::rgb(250, 250, 250), 0, 40, grey(255)},
        {vcolour::rgb(20, 20, 20), 0, -300, grey(0)},
        // Tint FF0000 level 50: red kept between 205 and 255, green and blue 0.
        {vcolour::rgb(100, 90, 80), 0xFF0000, 50, vcolour::rgb(205, 0, 0)},
        {vcolour::rgb(230, 90, 80), 0xFF0000, 50, vcolour::rgb(230, 0, 0)},
        {vcolour::rgb(10, 200, 250), 0x8040C0, 0, vcolour::rgb(10, 64, 192)},
        {vcolour::rgb(10, 200, 250), 0x8040C0, 300, vcolour::rgb(10, 64, 192)},
        {vcolour::rgb(10, 200, 250), -1, 50, vcolour::rgb(10, 200, 250)},  // more than six digits
    };
    for (const auto& c : cases) {
        Bitmap b = filled(3, 3, c.in);
        vfx::ColorFilter(c.colour, 0, 0, 0, 0, c.level, b);
        EXPECT_EQ(px(b, 2, 2), c.want) << std::hex << c.in << " " << c.colour << " " << std::dec << c.level;
    }

    // The rectangle is cut to the bitmap.
    Bitmap b = filled(10, 10, clBlack);
    vfx::NegativeFilter(-5, 8, 10, 100, b);
    EXPECT_EQ(px(b, 4, 9), grey(128));
    EXPECT_EQ(px(b, 5, 9), clBlack);
    EXPECT_EQ(px(b, 4, 7), clBlack);
    vfx::NegativeFilter(2147483600, 0, 1000, 0, b);  // far off the bitmap: nothing
}

TEST(Effects, BitmapsOfDifferentSizesMeetOnTheirCommonArea) {
    // Every pair routine, both ways round: only the common area is touched.
    for (const bool largerSource : {false, true}) {
        const int sw = largerSource ? 12 : 3, sh = largerSource ? 9 : 2;
        Bitmap src = filled(sw, sh, clWhite);
        Bitmap dst = filled(6, 5, clBlack);
        vfx::Blend(src, dst, 0, 0, 255);
        EXPECT_EQ(px(dst, std::min(sw, 6) - 1, std::min(sh, 5) - 1), grey(254));
        if (!largerSource) {
            EXPECT_EQ(px(dst, 3, 2), clBlack);
        }
        vfx::FadeToBitmap(dst, src);
        vfx::Blinds(dst, src, 1, 3);
        for (auto move : {vfx::ScrollUpTransition, vfx::ScrollDownTransition, vfx::ScrollLeftTransition,
                          vfx::ScrollRightTransition})
            for (const int step : {1, 4, 200}) move(dst, src, static_cast<std::uint8_t>(step));
        vfx::CopyInto(dst, src);
        EXPECT_EQ(dst.width(), 6);
        EXPECT_EQ(src.width(), sw);
    }
    // Blend placed partly off the destination.
    Bitmap dst = filled(4, 4, clBlack);
    vfx::Blend(filled(3, 3, clWhite), dst, -2, 3, 255);
    EXPECT_EQ(px(dst, 0, 3), grey(254));
    EXPECT_EQ(px(dst, 1, 3), clBlack);
    vfx::Blend(filled(3, 3, clWhite), dst, 4, 0, 255);  // at the right edge: nothing
    EXPECT_EQ(px(dst, 3, 0), clBlack);
    // Empty bitmaps are left alone.
    Bitmap none;
    vfx::Blur(none);
    vfx::Blend(none, dst, 0, 0, 128);
    vfx::ScrollUpTransition(none, dst, 3);
}
