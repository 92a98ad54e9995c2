// Screen refresh and buffers: scrolling with and without wrap, mirroring,
// snapshots and their names, the memo buffer's text, the scroll bar and link
// settings, and ending the program.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <string>

#include "common/colour.h"
#include "common/settings_lines.h"
#include "interpreter/form3.h"
#include "interpreter/host.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tests/interpreter/interp_support.h"

namespace {

constexpr TColor kBg = 0x302010;
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000;

class RefreshWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.settings = {{SL::BgColor, "102030"}, {SL::DisplayMode, "1"}, {SL::FontSize, "10"}};
        open(advSpec);
        Form1->Modelo = "1";
        Form1->BgColor = "102030";
        Form1->FontSize = 10;  // a text line is 15 pixels
        Form1->Tela->resize(40, 60);
        paint();
    }
    void TearDown() override {
        vhost::resetHooks();
        InterpTest::TearDown();
    }
    // Rows 0-14 red, rows 15-59 blue.
    static void paint() {
        Bitmap& b = *Form1->ScreenBmp;
        b.setSize(40, 60);
        b.fill(kBlue);
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 40; ++x) b.canvas().setPixel(x, y, kRed);
    }
    static TColor px(int x, int y) { return Form1->ScreenBmp->canvas().pixel(x, y); }
};

}  // namespace

TEST_F(RefreshWordsTest, ScrollMovesTheBufferByOneTextLine) {
    exec("scroll");
    EXPECT_EQ(Form3->TraceLine.substr(6), "scroll up,0,0,0,0,0");
    EXPECT_EQ(px(5, 0), kBlue);
    EXPECT_EQ(px(5, 44), kBlue);
    EXPECT_EQ(px(5, 45), kBg);  // the uncovered line in the background colour
    EXPECT_EQ(px(5, 59), kBg);

    paint();
    exec("rollon");  // the top line comes back at the bottom
    EXPECT_EQ(px(5, 0), kBlue);
    EXPECT_EQ(px(5, 45), kRed);
    EXPECT_EQ(px(5, 59), kRed);

    paint();
    exec("rollon down,0,0,0,0,5");  // "down" never wraps
    EXPECT_EQ(px(5, 0), kBg);
    EXPECT_EQ(px(5, 5), kRed);
    EXPECT_EQ(px(5, 20), kBlue);

    paint();
    exec("scroll left,10,0,20,60,5");  // only the area moves
    EXPECT_EQ(px(10, 30), kBlue);
    EXPECT_EQ(px(25, 30), kBg);
    EXPECT_EQ(px(30, 30), kBlue);
    EXPECT_EQ(px(25, 5), kBg);

    paint();
    exec("scroll up,0,0,2000000000,2000000000,2000000000");  // far too much clears the area
    EXPECT_EQ(px(5, 5), kBg);
    EXPECT_EQ(px(39, 59), kBg);
}

TEST_F(RefreshWordsTest, FlipAndRefresh) {
    exec("flip vertical");
    EXPECT_EQ(px(5, 59), kRed);
    EXPECT_EQ(px(5, 0), kBlue);
    exec("refresh");
    EXPECT_EQ(Form1->Tela->bitmap().canvas().pixel(5, 59), kRed);

    // Mode "0" has no buffer: nothing happens unless the map page is shown.
    Form1->Modelo = "0";
    exec("flip vertical");
    Form1->Modelo = "1";
    EXPECT_EQ(px(5, 59), kRed);
}

TEST_F(RefreshWordsTest, MemoBufferScrollBarAndTextSettings) {
    TForm1& f = *Form1;
    f.Memo3.clear();
    exec("texto ab");
    exec("texto+ cd");
    ASSERT_EQ(f.Memo3.size(), 1u);
    EXPECT_EQ(f.Memo3.back(), "abcd");
    exec("texto= novo");
    EXPECT_EQ(f.Memo3, Lines{"novo"});

    Form3->Msgz = "um\r\n\r\n  dois  ";
    exec("memo $");
    EXPECT_EQ(f.Memo3, (Lines{"um", "", "  dois  "}));

    // The panel shows the text at its place and size, its link in the page's slots.
    for (int s = 60; s < 100; ++s) f.Links[s].Active = false;
    exec("memo Veja~a @porta|sala|~agora,10,20,300,120");
    ASSERT_NE(f.moSbx, nullptr);
    EXPECT_FALSE(f.moSbx->isHidden());
    EXPECT_EQ(f.moSbx->geometry(), QRect(10, 20, 300, 120));
    bool linked = false;
    for (int s = 60; s < 100; ++s) linked = linked || (f.Links[s].Active && f.Links[s].Link == "sala");
    EXPECT_TRUE(linked);
    exec("memo off");
    EXPECT_TRUE(f.moSbx->isHidden());

    Form3->MemoScrollWidth = 14;
    exec("scrollbar on");
    EXPECT_EQ(Form3->MemoScrollBar, "");
    EXPECT_EQ(Form3->MemoScrollWidth, 14);
    exec("scrollbar auto,x");
    EXPECT_EQ(Form3->MemoScrollBar, "auto");
    EXPECT_EQ(Form3->MemoScrollWidth, 10);

    exec("szelink x");
    EXPECT_EQ(f.TextPenWidth, 1);
    exec("poslink x");
    EXPECT_EQ(f.TextUnderlineOffset, 0);
    exec("entrelinha 18");
    EXPECT_EQ(f.LineSpacing, 18);
    exec("margem 1,2,3,4");
    EXPECT_EQ(std::vector<int>({f.MargemT, f.MargemL, f.MargemR, f.MargemB}), std::vector<int>({1, 2, 3, 4}));
    exec("fncfnd= FF0000");
    EXPECT_EQ(f.PanelBmp->canvas().BrushColor, kRed);
}

TEST_F(RefreshWordsTest, TerminateWaitsHalfSecondsThenEnds) {
    std::vector<int> sleeps;
    vhost::hooks().sleep = [&sleeps](int ms) { sleeps.push_back(ms); };
    exec("encerrar 3");
    EXPECT_EQ(sleeps, std::vector<int>({500, 500, 500}));
    EXPECT_TRUE(vapp::terminated());
    vapp::resetTerminated();
    sleeps.clear();
    exec("encerrar 0");
    EXPECT_TRUE(sleeps.empty());
    EXPECT_TRUE(vapp::terminated());
    vapp::resetTerminated();
    exec("terminate");
    EXPECT_EQ(sleeps.size(), 10u);
    vapp::resetTerminated();
}
