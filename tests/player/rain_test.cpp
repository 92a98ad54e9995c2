// The rain overlay's ticks: the background taken by "on", the overlay and the
// second layer composed over it, the head-up picture above, the overlay moving
// down with wrap-around, and the timer stopped by "off" and by a fresh run.
#include <gtest/gtest.h>

#include <string>

#include "common/colour.h"
#include "common/settings_lines.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tests/interpreter/interp_support.h"

namespace {

constexpr TColor kBlue = 0xFF0000, kWhite = 0xFFFFFF, kGreen = 0x00FF00, kRed = 0x0000FF;

TColor px(const Bitmap& b, int x, int y) { return b.canvas().pixel(x, y); }

class RainTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.settings = {{SL::DisplayMode, "1"}};
        advSpec.scripts = {{"outra", "msg= ok\r\n"}};
        open(advSpec);
        TForm1& f = *Form1;
        f.Modelo = "1";
        f.Tela->resize(20, 10);
        f.Tela->bitmap().setSize(20, 10);
        f.ScreenBmp->setSize(20, 10);
        f.ScreenBmp->fill(kBlue);
        // Two drops on the transparent colour.
        Bitmap drops(20, 10);
        drops.fill(clMagenta);
        drops.canvas().setPixel(3, 0, kWhite);
        drops.canvas().setPixel(5, 9, kWhite);
        drops.saveToFile(advDir() + "gotas.bmp");
        // A frame down the left edge.
        Bitmap frame(20, 10);
        frame.fill(clMagenta);
        for (int y = 0; y < 10; ++y) frame.canvas().setPixel(0, y, clBlack);
        frame.saveToFile(advDir() + "moldura.bmp");
        vapp::setActiveOverride(1);
    }
    void TearDown() override {
        vapp::setActiveOverride(-1);
        InterpTest::TearDown();
    }
    const Bitmap& screen() const { return Form1->Tela->bitmap(); }
};

}  // namespace

TEST_F(RainTest, TicksMoveTheOverlayDownOverTheStillBackground) {
    TForm1& f = *Form1;
    for (const char* line : {"chuva= gotas.bmp", "chuva= wgotas,4", "chuva= on"}) exec(line);
    EXPECT_TRUE(f.Chuva.enabled());
    EXPECT_EQ(f.Chuva.interval(), 40);

    f.ScreenBmp->fill(kRed);  // drawn after "on": the background stays as it was
    f.Chuva.tick();
    EXPECT_EQ(px(screen(), 3, 0), kWhite);
    EXPECT_EQ(px(screen(), 5, 9), kWhite);
    EXPECT_EQ(px(screen(), 4, 4), kBlue);
    // The overlay has moved for the next tick: the bottom row wraps to the top.
    EXPECT_EQ(px(*f.RainBmp, 3, 4), kWhite);
    EXPECT_EQ(px(*f.RainBmp, 5, 3), kWhite);

    f.Tela->bitmap().canvas().setPixel(10, 5, kRed);  // covered by the next tick
    f.Chuva.tick();
    EXPECT_EQ(px(screen(), 3, 4), kWhite);
    EXPECT_EQ(px(screen(), 5, 3), kWhite);
    EXPECT_EQ(px(screen(), 3, 0), kBlue);
    EXPECT_EQ(px(screen(), 10, 5), kBlue);

    // A step of the height or more wraps like the move; a negative one moves up.
    exec("chuva= wgotas,23");
    f.Chuva.tick();
    EXPECT_EQ(px(*f.RainBmp, 3, 1), kWhite);  // 8 + 23 = 31, row 1
    exec("chuva= wgotas,-2");
    f.Chuva.tick();
    EXPECT_EQ(px(*f.RainBmp, 3, 9), kWhite);

    exec("chuva= off");
    EXPECT_FALSE(f.Chuva.enabled());
}

TEST_F(RainTest, SecondLayerAndHeadUpPictureAbove) {
    TForm1& f = *Form1;
    for (const char* line : {"chuva= gotas.bmp", "chuva= mask,moldura.bmp", "chuva= on"}) exec(line);
    EXPECT_EQ(f.RainFile2, "moldura.bmp");
    f.Hud->bitmap().setSize(2, 2);
    f.Hud->bitmap().fill(kGreen);
    f.Hud->bitmap().canvas().setPixel(0, 0, clMagenta);
    f.Hud->Tag = 1;
    f.HudX = 10;
    f.HudY = 5;
    f.Chuva.tick();
    EXPECT_EQ(px(screen(), 0, 3), clBlack);
    EXPECT_EQ(px(screen(), 3, 0), kWhite);
    EXPECT_EQ(px(screen(), 11, 6), kGreen);
    EXPECT_EQ(px(screen(), 10, 5), kBlue);  // the head-up picture's transparent pixel

    // A layer name removed: the layer is no longer drawn.
    exec("chuva= mask");
    f.Chuva.tick();
    EXPECT_EQ(px(screen(), 0, 3), kBlue);
}

TEST_F(RainTest, UnreadableLayerLeavesItEmpty) {
    TForm1& f = *Form1;
    vtest::writeFile(advDir() + "quebrada.png", "not a picture");
    for (const char* line : {"chuva= gotas.bmp", "chuva= mask,quebrada.png", "chuva= on"}) exec(line);
    EXPECT_TRUE(f.Chuva.enabled());
    EXPECT_TRUE(f.RainBmp2->empty());
    f.Chuva.tick();
    EXPECT_EQ(px(screen(), 3, 0), kWhite);
    EXPECT_EQ(px(screen(), 4, 4), kBlue);
}

TEST_F(RainTest, AFreshRunStopsTheOverlay) {
    TForm1& f = *Form1;
    for (const char* line : {"chuva= gotas.bmp", "chuva= mask,moldura.bmp", "chuva= on"}) exec(line);
    f.RunScript("outra", -1);
    EXPECT_FALSE(f.Chuva.enabled());
    EXPECT_TRUE(f.RainFile2.empty());
    EXPECT_EQ(f.RainFile, "gotas.bmp");  // the overlay picture stays for the next "on"
}
