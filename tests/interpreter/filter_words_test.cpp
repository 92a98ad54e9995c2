// Picture filters: grey and tint of a surface's rectangle by surface word and
// display mode, the inversion, the map page and the Monitor's zoom; and the
// rain instruction's picture, settings and drops.
#include <gtest/gtest.h>

#include <string>

#include "common/colour.h"
#include "common/errors.h"
#include "common/random.h"
#include "common/settings_lines.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "player/form1.h"
#include "player/form10.h"
#include "tests/interpreter/interp_support.h"

namespace {

TColor px(const Bitmap& b, int x, int y) { return b.canvas().pixel(x, y); }
TColor grey(int g) { return vcolour::rgb(g, g, g); }

class FilterWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.settings = {{SL::BgColor, "102030"}, {SL::DisplayMode, "1"}};
        open(advSpec);
        Form1->Modelo = "1";
        Form1->BgColor = "102030";
        Form1->Tela->resize(40, 30);
        Form1->Tela->bitmap().setSize(40, 30);
        Form1->ScreenBmp->setSize(40, 30);
    }
    std::string afterWord() const { return Form3->TraceLine.substr(Form3->TraceLine.find(' ', 6) + 1); }
    int count(const Bitmap& b, TColor c) const {
        int n = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) n += px(b, x, y) == c;
        return n;
    }
};

}  // namespace

TEST_F(FilterWordsTest, GreyAndTintOfTheScreen) {
    Bitmap& s = *Form1->ScreenBmp;
    s.fill(grey(200));
    s.canvas().setPixel(39, 29, grey(250));
    exec("cinza= tel,0,40");
    EXPECT_EQ(afterWord(), "tel,0,40,0,0,0,0");
    EXPECT_EQ(px(s, 0, 0), grey(240));
    EXPECT_EQ(px(s, 39, 29), grey(255));  // cut at 255

    s.fill(vcolour::rgb(100, 90, 80));
    s.canvas().setPixel(5, 5, vcolour::rgb(230, 90, 80));
    exec("gray FF0000,50");  // no surface word
    EXPECT_EQ(afterWord(), W("FF0000 <--- não definiu local corretamente"));
    EXPECT_EQ(px(s, 0, 0), vcolour::rgb(100, 90, 80));
    exec("cinza tel,FF0000,50");
    EXPECT_EQ(px(s, 0, 0), vcolour::rgb(205, 0, 0));
    EXPECT_EQ(px(s, 5, 5), vcolour::rgb(230, 0, 0));

    // Sizes far beyond the surface are cut to it before anything is allocated.
    exec("cinza= tel,0,0,-5,-5,100000000,100000000");
    EXPECT_EQ(px(s, 39, 29), grey(62));  // 61.5 goes to the even neighbour

    // "map" only while the map page is shown; the trace is appended all the same.
    Form1->MapJog->bitmap().setSize(10, 10);
    Form1->MapJog->bitmap().fill(clWhite);
    exec("cinza= map,0");
    EXPECT_EQ(afterWord(), "map,0,0,0,0,0,0");
    EXPECT_EQ(px(Form1->MapJog->bitmap(), 1, 1), clWhite);
    Form1->Abok1->setActivePage("Mapa");
    exec("cinza= map,000080,0,2,2,3,3");
    EXPECT_EQ(px(Form1->MapJog->bitmap(), 2, 2), vcolour::rgb(0, 0, 0x80));
    EXPECT_EQ(px(Form1->MapJog->bitmap(), 1, 1), clWhite);
    EXPECT_EQ(px(Form1->MapJog->bitmap(), 5, 5), clWhite);
}

TEST_F(FilterWordsTest, ColourFilterRectangles) {
    Bitmap& s = *Form1->ScreenBmp;
    s.fill(vcolour::rgb(200, 100, 50));
    exec("filtracor= 0,0,10,10,x,x");
    EXPECT_EQ(afterWord(), "0,,0,10,10,30,20");
    const TColor g = grey(124);  // 124.5 goes to the even neighbour
    EXPECT_EQ(px(s, 10, 10), g);
    EXPECT_EQ(px(s, 39, 29), g);
    EXPECT_EQ(px(s, 9, 29), vcolour::rgb(200, 100, 50));
    EXPECT_EQ(px(s, 39, 9), vcolour::rgb(200, 100, 50));

    // An empty colour tints toward the page background colour.
    s.fill(clWhite);
    exec("colorfilter ,0,0,0,5,5");
    EXPECT_EQ(px(s, 4, 4), vcolour::rgb(0x10, 0x20, 0x30));
    EXPECT_EQ(px(s, 5, 5), clWhite);

    // Modes without a surface filter nothing but keep the trace.
    Form1->Modelo = "2";
    exec("filtracor= 0,10");
    EXPECT_EQ(afterWord(), "0,,10,0,0,0,0");
}

TEST_F(FilterWordsTest, NegativeOnEachSurface) {
    Bitmap& s = *Form1->ScreenBmp;
    s.fill(grey(0));
    s.canvas().setPixel(1, 1, grey(1));
    exec("negativo=");
    EXPECT_EQ(afterWord(), ",,0,0,0,0");
    exec("negative");
    EXPECT_EQ(px(s, 0, 0), grey(128));  // twice: 0 -> 128 -> 128
    EXPECT_EQ(px(s, 1, 1), grey(127));  // 1 -> 129 -> 127

    // The map page, whatever the display mode; nothing more in the trace.
    Form1->Modelo = "0";
    Form1->MapJog->bitmap().setSize(8, 8);
    Form1->MapJog->bitmap().fill(clBlack);
    Form1->Abok1->setActivePage("Mapa");
    exec("negativo= 2,2,2,2");
    EXPECT_EQ(afterWord(), "");
    EXPECT_EQ(px(Form1->MapJog->bitmap(), 3, 3), grey(128));
    EXPECT_EQ(px(Form1->MapJog->bitmap(), 4, 4), clBlack);
    Form1->Abok1->setActivePage("1");

    // Mode "4" with zoom 2.0: (10, 10, 50, 50) is (20, 20, 100, 100) on the surface.
    Form1->Modelo = "4";
    Form3->Zoom = 2.0;
    Bitmap& m = Form10->Surface;
    m.setSize(300, 300);
    m.fill(clBlack);
    exec("negativo= 10,10,50,50");
    EXPECT_EQ(px(m, 20, 20), grey(128));
    EXPECT_EQ(px(m, 119, 119), grey(128));
    EXPECT_EQ(px(m, 19, 19), clBlack);
    EXPECT_EQ(px(m, 120, 120), clBlack);
    EXPECT_EQ(count(m, grey(128)), 100 * 100);

    // Mode "3": the page buffer.
    Form1->Modelo = "3";
    Form1->TelMod3.setSize(20, 20);
    Form1->TelMod3.fill(clBlack);
    exec("negativo= 0,0,x,1");
    EXPECT_EQ(count(Form1->TelMod3, grey(128)), 20);
}

TEST_F(FilterWordsTest, RainSettingsAndDrops) {
    // Only in display mode "1".
    Form1->Modelo = "2";
    Form1->RainFile = "gotas.bmp";
    exec("chuva= on");
    EXPECT_EQ(afterWord(), "");
    EXPECT_FALSE(Form1->Chuva.enabled());
    Form1->Modelo = "1";
    Form1->RainFile.clear();
    exec("chuva= on");  // no rain picture named yet
    EXPECT_FALSE(Form1->Chuva.enabled());

    const struct {
        const char* line;
        std::string trace;
    } rows[] = {
        {"chuva= nada.bmp", W("nada.bmp <--- arquivo não existe")},
        {"chuva= ../teste.bmp", W("../teste.bmp <--- arquivo não existe")},
        {"rain= mask,nada.png", W("mask,nada.png <--- arquivo não existe")},
        {"rain mask,off", "mask,off"},
        {"chuva int,x", ",40"},
        {"chuva= int,100", ",100"},
        {"chuva= wgotas,", "wgotas,20"},
        {"chuva= wgotas,7", "wgotas,7"},
        {"chuva= pingos,-1", "pingos,-1"},
        {"chuva= altura,x", "altura,3"},
        {"chuva= cor,", "cor,"},
        {"chuva= off", "off"},
        {"chuva= chover", ""},
    };
    for (const auto& r : rows) {
        exec(r.line);
        EXPECT_EQ(afterWord(), r.trace) << r.line;
    }
    EXPECT_EQ(Form1->Chuva.interval(), 100);
    EXPECT_EQ(Form1->ChuvaTag, 7);
    EXPECT_EQ(Form3->RainDropLen, 3);
    EXPECT_EQ(Form3->RainColor, "D8D8D8");

    // No drops for a count of -1: a fresh overlay is all transparent.
    exec("chuva= make");
    Bitmap& rain = *Form1->RainBmp;
    EXPECT_EQ(rain.width(), 40);
    EXPECT_EQ(count(rain, clMagenta), 40 * 30);

    // Drops of the drop colour, saved and named for "on".
    exec("chuva= pingos,30");
    exec("chuva= cor,00FF00");
    exec("chuva= makebmp,gotas.bmp");
    EXPECT_EQ(afterWord(), "makebmp");
    const int drops = count(rain, vcolour::rgb(0, 255, 0));
    EXPECT_GT(drops, 0);
    EXPECT_LE(drops, 31 * 2);
    EXPECT_EQ(Form1->RainFile, "gotas.bmp");
    Bitmap saved;
    saved.loadFromFile(advDir() + "gotas.bmp");
    EXPECT_EQ(count(saved, vcolour::rgb(0, 255, 0)), drops);
    exec("chuva= clear");
    EXPECT_EQ(count(rain, clMagenta), 40 * 30);

    // A colour that is not hexadecimal draws nothing.
    exec("chuva= cor,verde");
    exec("chuva= make");
    EXPECT_EQ(count(rain, clMagenta), 40 * 30);

    // Saving outside the picture folder is the file error.
    EXPECT_THROW(exec("chuva= makebmp,../fora.bmp"), EFOpenError);
    EXPECT_EQ(Form1->RainFile, "gotas.bmp");
}
