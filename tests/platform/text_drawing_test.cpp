// Words drawn on a canvas: drawing a text again (from what was kept of its
// first drawing) gives the pixels the painter gives for that text.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <string>

#include "common/numbers.h"
#include "common/text.h"
#include "platform/bitmap.h"

namespace {

QImage surfaceOf(QRgb background) {
    QImage img(120, 60, QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(background);
    return img;
}

QImage painterReference(const FontSpec& f, int x, int y, const std::string& text, const QImage& background) {
    QImage img = background.copy();
    QFont q(vtext::toQ(f.Name));
    q.setPixelSize(vnum::fontPixels(f.Size));
    q.setBold(f.Bold);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    q.setStrikeOut(f.StrikeOut);
    QPainter p(&img);
    p.setFont(q);
    p.setPen(toQColor(f.Color));
    p.drawText(x, y + QFontMetrics(q).ascent(), vtext::toQ(text));
    return img;
}

}  // namespace

TEST(TextDrawing, AWordDrawnAgainHasThePaintersPixels) {
    struct Case {
        const char* face;
        int size;
        bool bold, italic, underline, strikeOut;
        const char* text;
        int x, y;
    };
    const Case cases[] = {
        {"Arial", 10, false, false, false, false, "Linha ", 3, 2},
        {"Arial", 13, true, false, true, false, "palavras", 5, 10},
        {"Times New Roman", 17, false, true, true, true, "alçapão ", 0, 0},
        {"Courier New", 9, true, true, false, true, "Não@x|sala", -4, -3},
        {"Verdana", 22, false, false, true, false, "€ W ", 80, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + c.text);
        FontSpec f = makeFont(c.face, c.size, 0x2040C0, c.bold, c.italic, c.underline);
        f.StrikeOut = c.strikeOut;
        const std::string text = vtext::fromUtf8(c.text);
        const QImage want = painterReference(f, c.x, c.y, text, surfaceOf(qRgb(250, 250, 240)));
        for (int pass = 0; pass < 2; ++pass) {
            Bitmap b(120, 60);
            b.image().fill(qRgb(250, 250, 240));
            b.canvas().Font = f;
            b.canvas().BrushClear = true;
            b.canvas().textOut(c.x, c.y, text);
            EXPECT_TRUE(b.image() == want) << "pass " << pass;
        }
    }
}

// A drawing is kept with the pixels it was drawn over, whatever the place: a
// word is drawn from it only over the same pixels, and then gives exactly what
// the painter gives there.
TEST(TextDrawing, AKeptWordIsUsedOnlyOverTheSamePixels) {
    QImage stripes = surfaceOf(qRgb(250, 250, 240));
    for (int y = 0; y < stripes.height(); y += 3)
        for (int x = 0; x < stripes.width(); ++x) stripes.setPixel(x, y, qRgb(x * 2, 90, 255 - x));
    QImage noise = surfaceOf(0);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb(x * 37 % 256, y * 53 % 256, (x * y) % 256));
    const QImage plain = surfaceOf(qRgb(250, 250, 240));
    const FontSpec fonts[] = {makeFont("Arial", 10, 0x2040C0),
                              makeFont("Times New Roman", 17, 0x00A000, true, true, true)};
    const QPoint places[] = {{3, 2}, {40, 17}, {41, 18}, {12, 33}};
    const std::string text = vtext::fromUtf8("Ação ");
    for (const FontSpec& f : fonts) {
        // One pixel differs under the ink of the word drawn at the second place.
        QImage plainWithADot = plain.copy();
        const QImage inked = painterReference(f, places[1].x(), places[1].y(), text, plain);
        for (int y = 0; y < inked.height() && plainWithADot == plain; ++y)
            for (int x = 0; x < inked.width(); ++x)
                if (inked.pixel(x, y) != plain.pixel(x, y)) {
                    plainWithADot.setPixel(x, y, qRgb(1, 2, 3));
                    break;
                }
        ASSERT_FALSE(plainWithADot == plain);
        unsigned long usedBefore = 0;
        for (int round = 0; round < 2; ++round) {
            usedBefore = textStampsUsed();
            for (const QImage& background : {plain, stripes, noise, plainWithADot})
                for (const QPoint& at : places) {
                    SCOPED_TRACE(testing::Message()
                                 << f.Name << " round " << round << " at " << at.x() << "," << at.y());
                    Bitmap b;
                    b.setImage(background);
                    b.canvas().Font = f;
                    b.canvas().BrushClear = true;
                    b.canvas().textOut(at.x(), at.y(), text);
                    EXPECT_TRUE(b.image() == painterReference(f, at.x(), at.y(), text, background));
                }
        }
        // The second round took from the first at least the words away from
        // the edges (near an edge the painter clips, and nothing is kept).
        EXPECT_GE(textStampsUsed() - usedBefore, 8u) << f.Name;
    }
}
