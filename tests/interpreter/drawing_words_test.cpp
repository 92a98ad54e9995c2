// Drawing into the back buffer: cells, big pixels, lines, outlines, filled
// rectangles, pixel colours and pictures drawn as cells, with their defaults
// for empty and bad numbers.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "common/colour.h"
#include "common/settings_lines.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/form10.h"
#include "tests/interpreter/interp_support.h"

namespace {

constexpr TColor kBg = 0x302010;  // "102030"
constexpr TColor kText = 0xFFFFFF;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

class DrawingWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.settings = {{SL::BgColor, "102030"}, {SL::TextColor, "FFFFFF"}, {SL::DisplayMode, "1"}};
        open(advSpec);
        Form1->Modelo = "1";
        Form1->BgColor = "102030";
        Form1->TextColor = "FFFFFF";
        screen().setSize(200, 150);
        screen().fill(kBg);
    }
    static Bitmap& screen() { return *Form1->ScreenBmp; }
    static TColor px(const Bitmap& b, int x, int y) { return b.canvas().pixel(x, y); }
    // The rectangle [x1, x2) x [y1, y2) holds colour c and its rim just outside does not.
    static void expectRect(const Bitmap& b, int x1, int y1, int x2, int y2, TColor c) {
        EXPECT_EQ(px(b, x1, y1), c);
        EXPECT_EQ(px(b, x2 - 1, y2 - 1), c);
        EXPECT_NE(px(b, x2, y2 - 1), c);
        EXPECT_NE(px(b, x2 - 1, y2), c);
        if (x1 > 0) {
            EXPECT_NE(px(b, x1 - 1, y1), c);
        }
        if (y1 > 0) {
            EXPECT_NE(px(b, x1, y1 - 1), c);
        }
    }
};

}  // namespace

TEST_F(DrawingWordsTest, CellsAndFilledRectanglesWithTheirDefaults) {
    const struct {
        const char* setup;
        const char* line;
        int x1, y1, x2, y2;
        TColor colour;
    } cases[] = {
        {"defplot 10,20", "plot 2,3,FF0000", 20, 60, 30, 80, kRed},
        {"defplot", "plot x,1,FF0000", 25, 5, 30, 10, kRed},       // a bad column is column 5
        {"defplot a,b", "plot 1,,FF0000", 5, 0, 10, 5, kRed},      // bad sizes are 5
        {"defplot 4,4", "plot 1,1", 4, 4, 8, 8, kText},            // the text colour by default
        {"", "paint 10,10,20,20,FF0000", 10, 10, 20, 20, kRed},
        {"", "paint ,,,,FF0000", 0, 0, 50, 50, kRed},               // corners 0 and 50
        {"", "paint 5,5,q,q,FF0000", 5, 5, 50, 50, kRed},           // bad far corner: 50
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        screen().fill(kBg);
        exec(c.setup);
        exec(c.line);
        expectRect(screen(), c.x1, c.y1, c.x2, c.y2, c.colour);
    }
    // "unplot" clears to the background, or paints the colour given.
    exec("defplot 10,10");
    exec("plot 1,1,FF0000");
    exec("unplot 1,1");
    EXPECT_EQ(px(screen(), 15, 15), kBg);
    exec("unplot= 1,1,FF0000");
    EXPECT_EQ(px(screen(), 15, 15), kRed);

    // A far corner left of or above the first fills nothing, as the platform's fill does.
    for (const char* line : {"paint 30,10,10,30,FF0000", "paint 10,30,30,10,FF0000", "paint 30,30,10,10,FF0000"}) {
        SCOPED_TRACE(line);
        screen().fill(kBg);
        const QImage before = screen().image();
        exec(line);
        EXPECT_EQ(screen().image(), before);
    }
}

TEST_F(DrawingWordsTest, BigPixelsAtZoomOneAndTwo) {
    exec("defpixel");
    EXPECT_EQ(Form3->PixelSize, 5);
    exec("defpixel x");
    EXPECT_EQ(Form3->PixelSize, 1);
    exec("defpixel 3");
    exec("pixel 10,10,FF0000");
    expectRect(screen(), 10, 10, 13, 13, kRed);

    // Mode "4" scales the point and the side: a solid block at zoom 2.
    Form1->Modelo = "4";
    Bitmap& s = Form10->Surface;
    s.setSize(100, 100);
    s.fill(kBg);
    Form3->Zoom = 2.0;
    exec("defpixel 1");
    exec("pixel 10,10,FF0000");
    expectRect(s, 20, 20, 22, 22, kRed);
    exec("defpixel 3");
    exec("pixel 30,30,0000FF");
    expectRect(s, 60, 60, 66, 66, kBlue);
    // A huge pixel far off the surface still ends at once and stays on it.
    exec("defpixel 2000000000");
    exec("pixel -1000000000,-1000000000,00FF00");
    EXPECT_EQ(px(s, 98, 98), 0x00FF00);
    EXPECT_EQ(px(s, 99, 99), 0x00FF00);
    Form3->Zoom = 1.0;
}

TEST_F(DrawingWordsTest, LinesOutlinesAndPixelColours) {
    exec("moveto 0,0");
    exec("lineto 20,0,FF0000");
    exec("lineto 20,20,FF0000");  // continues from the end of the first
    EXPECT_EQ(px(screen(), 10, 0), kRed);
    EXPECT_EQ(px(screen(), 20, 10), kRed);
    EXPECT_EQ(px(screen(), 10, 10), kBg);

    screen().fill(kBg);
    exec("elipse");  // the circle inside (0, 0)-(50, 50) in the text colour
    EXPECT_EQ(px(screen(), 25, 0), kText);
    EXPECT_EQ(px(screen(), 0, 25), kText);
    EXPECT_EQ(px(screen(), 25, 25), kBg);  // not filled
    EXPECT_EQ(px(screen(), 1, 1), kBg);

    screen().fill(kBg);
    exec("rect 10,10,30,30,FF0000");
    EXPECT_EQ(px(screen(), 10, 10), kRed);
    EXPECT_EQ(px(screen(), 29, 20), kRed);
    EXPECT_EQ(px(screen(), 20, 20), kBg);
    EXPECT_EQ(screen().canvas().BrushColor, kBg);  // left in the background colour

    screen().canvas().setPixel(5, 6, kRed);
    exec("getpixel 10,5,6");
    EXPECT_EQ(Form1->Registers[10], "0000FF");
    exec("getpixel 10,500,6");
    EXPECT_EQ(Form1->Registers[10], "FFFFFFFF");
    exec("getpixel 10,1,1,nada.png");
    EXPECT_EQ(Form1->Registers[10], "-1");
    Form1->Modelo = "3";
    exec("getpixel 10,5,6");
    EXPECT_EQ(Form1->Registers[10], "-1");
}

TEST_F(DrawingWordsTest, PictureAsCellsAndBadColours) {
    Bitmap pic(4, 3);
    pic.fill(kRed);
    pic.saveToFile(advDir() + "p.bmp");
    exec("defplot 5,5");
    exec("scanplot p.bmp,2,1");
    expectRect(screen(), 10, 5, 30, 20, kRed);

    // A colour that is not a colour ends the run, except where nothing is drawn.
    Form1->Modelo = "0";
    Form1->ScriptLines = {"plot 1,1,zzz"};
    vapp::guarded([] { Form1->RunScript("", 0); });
    EXPECT_TRUE(errors.empty());
    Form1->Modelo = "1";
    Form1->ScriptLines = {"plot 1,1,zzz", "reg= 3,feito"};
    Form1->ScriptLine = 0;
    vapp::guarded([] { Form1->RunScript("", 0); });
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_NE(Form1->Registers[3], "feito");
}
