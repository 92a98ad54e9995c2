// PNG compositing: the integer blend gives exactly the plain formula's bytes,
// and a picture is composited the same in place and through a copy.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <string>

#include "tests/support.h"

#include "platform/bitmap.h"
#include "player/png_reader.h"

namespace {

// The plain formula: background x a + picture x (255 - a), over 255.
unsigned plainBlend(unsigned background, unsigned picture, unsigned a) {
    // The division drops the remainder: background 200, picture 100 and a 128 give 25600 + 12700 =
    // 38300, and over 255 that is 150. The values are unsigned, so a must not exceed 255, or 255 -
    // a would wrap.
    return (background * a + (255 - a) * picture) / 255;
}

// qRgb sets the alpha to 255, which matters because the tests compare whole QRgb values, not only
// the three colours.
QRgb background(int x, int y) { return qRgb((x * 37 + y) % 256, (y * 53 + 7) % 256, (x * y * 11) % 256); }

// A decoded picture of w x h RGBA pixels (alpha inverted) in the reader's buffers.
void fillReader(int w, int h) {
    // AllocPngBuffers takes no arguments, so the size must stand in PngReader before the call, and
    // the rows can be filled only after it.
    PngReader.Width = w;
    PngReader.Height = h;
    PngReader.BytesPerPixel = 4;
    AllocPngBuffers();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = PngReader.Rows[static_cast<size_t>(y)] + 4 * x;
            // The cast keeps the low eight bits: x 39 and y 29 give 1160, stored as 136.
            p[0] = static_cast<unsigned char>(x * 29 + y);
            p[1] = static_cast<unsigned char>(y * 31 + 3);
            p[2] = static_cast<unsigned char>(x * 7 + y * 5);
            // Pixel (0, 0) gets 0 and pixel (15, 0) gets 255, so the first row already reaches
            // both special cases of expected().
            p[3] = static_cast<unsigned char>((x * 17 + y * 71) % 256);  // 0 and 255 among them
        }
}

QRgb expected(int px, int py, QRgb bg) {
    const unsigned char* p = PngReader.Rows[static_cast<size_t>(py)] + 4 * px;
    // The inverted alpha counts the background's share, so 0 shows the picture alone and 255 the
    // background alone. The formula gives the same bytes at both ends.
    if (p[3] == 0) return qRgb(p[0], p[1], p[2]);
    if (p[3] == 255) return bg;
    return qRgb(static_cast<int>(plainBlend(qRed(bg), p[0], p[3])), static_cast<int>(plainBlend(qGreen(bg), p[1], p[3])),
                static_cast<int>(plainBlend(qBlue(bg), p[2], p[3])));
}

}  // namespace

TEST(PngCompositing, IntegerBlendEqualsThePlainFormulaEverywhere) {
    int wrong = 0;
    // All 256 x 256 x 256 combinations are tried. A mismatch is counted each time, but only the
    // first four are reported.
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned b = 0; b < 256; ++b)
            for (unsigned p = 0; p < 256; ++p)
                if (BlendPngChannel(b, p, a) != plainBlend(b, p, a) && ++wrong < 5)
                    ADD_FAILURE() << "a " << a << ", background " << b << ", picture " << p;
    EXPECT_EQ(wrong, 0);
}

TEST(PngCompositing, InPlaceAndThroughACopyGiveThePlainFormulasPixels) {
    const int w = 40, h = 30;
    // The target is 50 x 40. The first rectangle ends at column 42 and row 31, well inside; the
    // second would end at column 69, so only picture columns 0 to 19 can show.
    struct Case {
        const char* what;
        QRect rect;
    } cases[] = {
        {"inside, own size (in place)", QRect(3, 2, w, h)},
        {"past the right edge (copy)", QRect(30, 1, w, h)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fillReader(w, h);
        Bitmap target(50, 40);
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                reinterpret_cast<QRgb*>(target.image().scanLine(y))[x] = background(x, y);
        // expected() reads the reader's rows after this call, so the comparison relies on the draw
        // leaving them unchanged.
        DrawPng(target, c.rect);
        int wrong = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const QRgb got = target.image().pixel(x, y);
                // Target pixel (30, 1) of the second case is picture pixel (0, 0). Outside the
                // rectangle the background must be untouched.
                const QRgb want =
                    c.rect.contains(x, y) ? expected(x - c.rect.x(), y - c.rect.y(), background(x, y)) : background(x, y);
                if (got != want && ++wrong < 5) ADD_FAILURE() << "pixel " << x << ", " << y;
            }
        EXPECT_EQ(wrong, 0);
    }
    // PngReader outlives the test, so it is put back to its default state for whatever uses it
    // next.
    PngReader = PngReaderState();
}

TEST(PngCompositing, ALoadedPictureGivesThePlainFormulasPixelsForEveryAlpha) {
    // Every alpha value across a row, over a background of other colours.
    vtest::TempDir dir;
    const int w = 256, h = 48;
    // This format keeps colours unmultiplied, so nearly transparent pixels do not lose colour
    // precision before they are saved.
    QImage picture(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.setPixel(x, y, qRgba((y * 5) % 256, 255 - (y * 5) % 256, (x + 3 * y) % 256, x));
    const std::string file = dir.path() + "alpha.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(file), "PNG"));

    Bitmap target(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) reinterpret_cast<QRgb*>(target.image().scanLine(y))[x] = background(x, y);
    LoadPng(file, target);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = picture.pixel(x, y), bg = background(x, y);
            // Qt's alpha counts the picture's share and the formula's a the background's: alpha 64
            // becomes a 191.
            const unsigned a = 255 - static_cast<unsigned>(qAlpha(p));
            const QRgb want = qRgb(static_cast<int>(plainBlend(qRed(bg), qRed(p), a)),
                                   static_cast<int>(plainBlend(qGreen(bg), qGreen(p), a)),
                                   static_cast<int>(plainBlend(qBlue(bg), qBlue(p), a)));
            if (target.image().pixel(x, y) != want && ++wrong < 5) ADD_FAILURE() << "pixel " << x << ", " << y;
        }
    EXPECT_EQ(wrong, 0);
}
