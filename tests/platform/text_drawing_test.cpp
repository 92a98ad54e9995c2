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

QImage painterReference(const FontSpec& f, int x, int y, const std::string& text, QRgb background) {
    QImage img(120, 60, QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(background);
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
        const QImage want = painterReference(f, c.x, c.y, text, qRgb(250, 250, 240));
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

// Words and lines drawn while they share one painter have the pixels they
// have drawn one by one; a new picture for the bitmap ends the sharing, and
// what is drawn afterwards lands on the new picture.
TEST(TextDrawing, WordsSharingAPainterHaveTheirOwnPixels) {
    auto draw = [](Bitmap& b) {
        Canvas& c = b.canvas();
        c.Font = makeFont("Arial", 12, 0x2040C0, false, false, false);
        c.BrushColor = 0xE0F0F0;
        int x = 2;
        for (const char* word : {"Uma ", "sala ", "empoeirada"}) {
            c.BrushClear = x > 40;
            c.textOut(x, 4, word);
            c.PenColor = 0x0000FF;
            c.moveTo(x, 20);
            c.lineTo(x + c.textWidth(word), 20);
            c.Font.Color = 0x008000;
            x += c.textWidth(word);
        }
    };
    Bitmap alone(160, 30), shared(160, 30);
    draw(alone);
    {
        const Canvas::TextRun run(shared.canvas());
        draw(shared);
    }
    EXPECT_TRUE(shared.image() == alone.image());

    Bitmap grown(40, 20), want(60, 20);
    {
        const Canvas::TextRun run(grown.canvas());
        grown.canvas().textOut(0, 0, "a");
        grown.setSize(60, 20);
        grown.canvas().textOut(30, 0, "b");
    }
    want.canvas().textOut(0, 0, "a");
    want.canvas().textOut(30, 0, "b");
    EXPECT_TRUE(grown.image() == want.image());

    // Other drawing inside a run is drawn, and so are the words after it.
    Bitmap mixed(60, 20), plain(60, 20);
    for (Bitmap* b : {&mixed, &plain}) b->canvas().BrushColor = 0x00C0FF;
    {
        const Canvas::TextRun run(mixed.canvas());
        mixed.canvas().textOut(0, 0, "a");
        mixed.canvas().fillRect(20, 0, 40, 20);
        mixed.canvas().textOut(40, 0, "b");
    }
    plain.canvas().textOut(0, 0, "a");
    plain.canvas().fillRect(20, 0, 40, 20);
    plain.canvas().textOut(40, 0, "b");
    EXPECT_TRUE(mixed.image() == plain.image());
}
