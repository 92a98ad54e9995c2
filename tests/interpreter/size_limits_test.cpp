// Sizes a script asks for: every surface it sizes stays within the pixels of
// the largest picture, and a register text within its limit, checked before
// anything is allocated.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "common/errors.h"
#include "interpreter/form3.h"
#include "interpreter/register_text.h"
#include "interpreter/screen_support.h"
#include "platform/picture_limits.h"
#include "player/form1.h"
#include "tests/interpreter/interp_support.h"

namespace {

class SizeLimitsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        open();
    }
    std::string& reg(int r) { return Form1->Registers[static_cast<size_t>(r)]; }
    static long long pixels(const Bitmap& b) { return static_cast<long long>(b.width()) * b.height(); }
};

}  // namespace

TEST_F(SizeLimitsTest, OneLimitForEverySurfaceAndStretchedPicture) {
    const struct {
        long long w, h;
        bool allowed;
    } cases[] = {
        {16384, 2441, true},  {16384, 2442, false}, {6000, 6000, true}, {7000, 7000, false},
        {16385, 1, false},    {1, 16385, false},    {0, 0, true},       {-1, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(vscreen::drawableSize(c.w, c.h), c.allowed);
    }
    EXPECT_EQ(vscreen::kMaxPixels, vpicture::kMaxPixels);
    EXPECT_EQ(vscreen::kMaxSide, vpicture::kMaxSide);
}

TEST_F(SizeLimitsTest, SurfacesSizedByScriptsStayWithinThePixelLimit) {
    TForm1& f = *Form1;
    f.Modelo = "1";
    // A side that keeps the screen within the limit is taken, one that would
    // pass it is skipped as a size that does not parse.
    const int height = f.ScreenBmp->height();
    exec("deftel= 0,0,16384,4000");
    EXPECT_EQ(f.ScreenBmp->width(), 16384);
    EXPECT_EQ(f.ScreenBmp->height(), height);
    exec("deftel= 0,0,2000,16384");
    EXPECT_EQ(f.ScreenBmp->width(), 2000);
    EXPECT_EQ(f.ScreenBmp->height(), 16384);

    const struct {
        const char* mode;
        int pageWidth;  // of the page of display mode "3"
        const char* line;
    } cases[] = {
        {"1", 100, "deftel= 0,0,16384,4000"},
        {"1", 100, "deftel= 0,0,4000,16384"},
        {"1", 100, "deffnc= 0,0,16384,4000"},
        {"3", 3000, "altura= 16000"},
        {"3", 3000, "lnfeed= 14000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        f.Modelo = c.mode;
        f.TelMod3.setSize(c.pageWidth, 100);
        f.PrintY = 0;
        exec(c.line);
        for (const Bitmap* b : {&f.Tela->bitmap(), f.ScreenBmp.get(), &f.TelCmd->bitmap(), f.PanelBmp.get(), &f.TelMod3})
            EXPECT_LE(pixels(*b), vpicture::kMaxPixels);
    }
    // The page's growth is refused as out of range.
    EXPECT_NE(Form3->TraceLine.find(vscreen::outOfRange()), std::string::npos);
}

TEST_F(SizeLimitsTest, AMemoBeyondThePixelLimitIsTheSizeError) {
    TForm1& f = *Form1;
    f.Modelo = "1";
    EXPECT_THROW(exec("memo texto,0,0,16000,3000"), EConvertError);
    // A memo that fits grows with its text only as far as its width allows.
    QImage tall(20, 20, QImage::Format_RGB32);
    tall.fill(qRgb(0, 255, 0));
    ASSERT_TRUE(tall.save(QString::fromStdString(advDir() + "alto.png"), "PNG"));
    reg(5) = "#fig,alto.png,,,,5,6000 fim";
    exec("memo #5,0,0,10000,100");
    ASSERT_NE(f.moImg, nullptr);
    EXPECT_GT(f.moImg->bitmap().height(), 100);
    EXPECT_LE(pixels(f.moImg->bitmap()), vpicture::kMaxPixels);
}

TEST_F(SizeLimitsTest, ARegisterTextStopsAtItsLimitWithTheOutOfMemoryError) {
    const std::string half(vregtext::kMaxText / 2, 'a');
    const struct {
        Lines script;
    } cases[] = {
        {{"concat 5,#5"}},
        {{"reg$ 5,#6"}},
        {{"regtxt+ 5,'", "#6", "'"}},
        {{"regind+ 5,5"}},
        {{"putlng en", "ifen+ 5,#6", "'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.back());
        reg(5) = half + "b";
        reg(6) = half;
        reg(7) = "before";
        Lines script = c.script;
        script.push_back("reg= 7,after");
        EXPECT_THROW(run(script), EOutOfMemory);
        // The register keeps its text and the run ends there.
        EXPECT_EQ(reg(5).size(), half.size() + 1);
        EXPECT_EQ(reg(7), "before");
    }
    // Up to the limit itself appends go on.
    reg(5) = half;
    reg(6) = half;
    exec("concat 5,#6");
    EXPECT_EQ(reg(5).size(), vregtext::kMaxText);
    Form1->Lang.clear();
}
