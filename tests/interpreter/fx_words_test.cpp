// The screen effects instruction: each sub-word on a small screen, with the
// screen buffer, the effect buffer and the screen picture checked by their
// checksums and a few pixels, and the pauses between the shown steps recorded
// instead of slept.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/colour.h"
#include "common/settings_lines.h"
#include "interpreter/effects.h"
#include "interpreter/effects_words.h"
#include "interpreter/form3.h"
#include "player/form1.h"
#include "tests/interpreter/interp_support.h"

namespace {

constexpr TColor kBg = 0x302010;  // "102030"

TColor px(const Bitmap& b, int x, int y) { return b.canvas().pixel(x, y); }

unsigned long long checksum(const Bitmap& b) {
    unsigned long long sum = 1469598103934665603ULL ^ static_cast<unsigned>(b.width() * 65536 + b.height());
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) sum = (sum ^ (static_cast<unsigned>(px(b, x, y)) & 0xFFFFFFu)) * 1099511628211ULL;
    return sum;
}

void paint(Bitmap& b, int seed) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            b.canvas().setPixel(x, y, vcolour::rgb((x * 41 + y * 7 + seed) & 255, (x * 3 + y * 59 + seed * 5) & 255,
                                                   (x * y * 3 + seed * 17) & 255));
}

class FxWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.settings = {{SL::BgColor, "102030"}, {SL::DisplayMode, "1"}};
        open(advSpec);
        Form1->Modelo = "1";
        Form1->BgColor = "102030";
        vfx::setStepWait([this](int ms) {
            waits.push_back(ms);
            if (onWait) onWait();
        });
        screen(9, 23);
    }
    void TearDown() override {
        vfx::setStepWait({});
        InterpTest::TearDown();
    }
    // A screen of w x h: the screen picture, the back buffer and the effect
    // buffer, each holding its own picture.
    void screen(int w, int h) {
        TForm1& f = *Form1;
        f.Tela->resize(w, h);
        for (Bitmap* b : {&f.Tela->bitmap(), f.ScreenBmp.get(), &Form3->FxBitmap}) b->setSize(w, h);
        paint(*f.ScreenBmp, 1);
        paint(Form3->FxBitmap, 2);
        paint(f.Tela->bitmap(), 3);
        waits.clear();
    }
    Bitmap& S() { return *Form1->ScreenBmp; }
    Bitmap& E() { return Form3->FxBitmap; }
    Bitmap& T() { return Form1->Tela->bitmap(); }

    std::vector<int> waits;
    std::function<void()> onWait;
};

}  // namespace

TEST_F(FxWordsTest, EachSubWordOnASmallScreen) {
    enum Shown { None, Screen, Effect };
    using Fix = std::function<void(Bitmap& s, Bitmap& e)>;
    const struct {
        const char* line;
        Fix expect;
        Shown shown;
        std::vector<int> waits;
    } cases[] = {
        {"fxTela clearfx,00FF00", [](Bitmap&, Bitmap& e) { e.fill(vcolour::rgb(0, 255, 0)); }, None, {}},
        {"fxTela= clearfx", [](Bitmap&, Bitmap& e) { e.fill(kBg); }, None, {}},
        {"fxtela clearfx,verde", [](Bitmap&, Bitmap& e) { e.fill(clWhite); }, None, {}},
        {"fxtela= blur", [](Bitmap& s, Bitmap&) { vfx::Blur(s); }, Screen, {}},
        {"fxTela sharpen,2", [](Bitmap& s, Bitmap&) { vfx::Sharpen(s, 2); }, Screen, {}},
        {"fxTela sharpen,256", [](Bitmap& s, Bitmap&) { vfx::Sharpen(s, 1); }, Screen, {}},
        {"fxTela emboss", [](Bitmap& s, Bitmap&) { vfx::Emboss(s, 128); }, None, {}},
        {"fxTela emboss,300", [](Bitmap& s, Bitmap&) { vfx::Emboss(s, 44); }, None, {}},
        {"fxTela persiana,4,3",
         [](Bitmap& s, Bitmap& e) {
             for (int i = 0; i < 4; ++i) vfx::Blinds(e, s, i, 4);
         },
         Effect, {6, 6, 6, 6}},
        {"fxTela scrollup,2,5,3",
         [](Bitmap& s, Bitmap& e) {
             for (int i = 0; i < 2; ++i) vfx::ScrollUpTransition(s, e, 3);
         },
         Screen, {5, 5}},
        {"fxTela scrolldown", [](Bitmap& s, Bitmap& e) { vfx::ScrollDownTransition(s, e, 2); }, Screen, {10}},
        {"fxTela scrolldir,1,0,259", [](Bitmap& s, Bitmap& e) { vfx::ScrollLeftTransition(s, e, 3); }, Screen, {0}},
        {"fxTela scrollesq,1,x,", [](Bitmap& s, Bitmap& e) { vfx::ScrollRightTransition(s, e, 0); }, Screen, {10}},
        {"fxTela espelho_vert", [](Bitmap& s, Bitmap&) { vfx::MirrorHorizontal(s); }, Screen, {}},
        {"fxTela espelho_horz", [](Bitmap& s, Bitmap&) { vfx::MirrorVertical(s); }, Screen, {}},
        {"fxTela duplicar", [](Bitmap& s, Bitmap& e) { e = s; }, None, {}},
        {"fxTela cinza", [](Bitmap& s, Bitmap&) { vfx::Grayscale(s); }, Screen, {}},
        {"fxTela scanline,FF0000,2", [](Bitmap& s, Bitmap&) { vfx::Scanlines(s, vcolour::rgb(255, 0, 0), 2); }, Screen, {}},
        {"fxTela scanline,,-4", [](Bitmap& s, Bitmap&) { vfx::Scanlines(s, kBg, 0); }, Screen, {}},
        {"fxTela brilho,3", [](Bitmap& s, Bitmap&) { vfx::Brightness(s, 6); }, Screen, {}},
        {"fxTela filtro,804020", [](Bitmap& s, Bitmap&) { vfx::ColorTint(s, vcolour::rgb(0x80, 0x40, 0x20)); }, Screen, {}},
        {"fxTela fundir,128", [](Bitmap& s, Bitmap& e) { vfx::Blend(e, s, 0, 0, 128); }, Screen, {}},
        {"fxTela fundir,x", [](Bitmap& s, Bitmap& e) { vfx::Blend(e, s, 0, 0, 1); }, Screen, {}},
        {"fxTela fundir", [](Bitmap&, Bitmap&) {}, None, {}},
        {"fxTela fadeoff,000000,0", [](Bitmap& s, Bitmap&) { vfx::FadeToColor(s, clBlack); }, Screen, {}},
        {"fxTela desfocar", [](Bitmap&, Bitmap&) {}, None, {}},
    };
    for (const auto& c : cases) {
        screen(9, 23);
        Bitmap s = S(), e = E();
        const Bitmap t = T();
        c.expect(s, e);
        exec(c.line);
        EXPECT_EQ(checksum(S()), checksum(s)) << c.line;
        EXPECT_EQ(checksum(E()), checksum(e)) << c.line;
        const Bitmap& shown = c.shown == Screen ? S() : c.shown == Effect ? E() : t;
        EXPECT_EQ(checksum(T()), checksum(shown)) << c.line;
        EXPECT_EQ(waits, c.waits) << c.line;
    }
    // A few pixels by hand: the scan lines and the blend.
    screen(4, 4);
    S().fill(vcolour::rgb(10, 200, 21));
    E().fill(vcolour::rgb(21, 100, 10));
    exec("fxTela fundir,128");
    EXPECT_EQ(px(S(), 3, 3), vcolour::rgb(15, 150, 15));  // means, rounded down
    exec("fxTela fundir,256");                              // alpha 0
    EXPECT_EQ(px(S(), 0, 0), vcolour::rgb(15, 150, 15));
    exec("fxTela scanline,FFFFFF,1");
    EXPECT_EQ(px(S(), 1, 0), clWhite);
    EXPECT_EQ(px(S(), 1, 1), vcolour::rgb(15, 150, 15));
    EXPECT_EQ(px(S(), 1, 2), clWhite);
    EXPECT_EQ(Form3->TraceLine.substr(6), "fxTela ");  // nothing added to the trace
}

TEST_F(FxWordsTest, FadesShowEveryStepWithTheirPauses) {
    exec("fxTela fadeoff");
    EXPECT_EQ(waits, std::vector<int>(32, 10));
    EXPECT_EQ(px(S(), 0, 0), kBg);
    EXPECT_EQ(px(S(), 8, 22), kBg);
    EXPECT_EQ(checksum(T()), checksum(S()));

    // "fadeon" with delay 0 still waits 10 ms; the effect buffer ends as the screen.
    screen(9, 23);
    const unsigned long long before = checksum(S());
    exec("fxTela fadeon,FFFFFF,0");
    EXPECT_EQ(waits, std::vector<int>(32, 10));
    EXPECT_EQ(checksum(S()), before);
    EXPECT_EQ(checksum(E()), before);
    EXPECT_EQ(checksum(T()), before);

    // A negative delay waits 0.
    screen(9, 23);
    exec("fxTela fadeoff,FFFFFF,-5");
    EXPECT_EQ(waits, std::vector<int>(32, 0));
    EXPECT_EQ(px(S(), 4, 4), clWhite);
}

TEST_F(FxWordsTest, BlindsAndScrollsCountTheirSteps) {
    for (const char* line : {"fxTela persiana,2,0", "fxTela persiana,25,0"}) {
        screen(9, 23);
        exec(line);
        EXPECT_EQ(waits, std::vector<int>(10, 4)) << line;  // ten slats, 4 ms pauses
        EXPECT_EQ(px(E(), 3, 19), px(S(), 3, 19));
        EXPECT_NE(px(E(), 3, 20), px(S(), 3, 20));  // the last rows are never copied
    }
    // Ten steps with no size on a 420-pixel screen: 42 a step, the whole effect buffer in.
    screen(6, 420);
    const unsigned long long incoming = checksum(E());
    exec("fxTela scrollup,10");
    EXPECT_EQ(waits, std::vector<int>(10, 10));
    EXPECT_EQ(checksum(S()), incoming);
    EXPECT_EQ(checksum(T()), incoming);
}

TEST_F(FxWordsTest, SwapTwiceRestoresBothBuffers) {
    const unsigned long long s0 = checksum(S()), e0 = checksum(E());
    exec("fxTela trocar");
    EXPECT_EQ(checksum(S()), e0);
    EXPECT_EQ(checksum(E()), s0);
    EXPECT_EQ(checksum(T()), s0);  // the screen picture shows the screen buffer as it was
    exec("fxTela trocar");
    EXPECT_EQ(checksum(S()), s0);
    EXPECT_EQ(checksum(E()), e0);
}

TEST_F(FxWordsTest, EmbossIsShownWhenTheRunEnds) {
    vtest::writeFile(advDir() + "relevo.scp", "cls\r\nfxTela emboss\r\n");
    Form1->RunScript("relevo", -1);
    Bitmap& shown = Form1->Tela->bitmap();
    // A flat screen embossed: the offset inside, shown after the run.
    EXPECT_EQ(px(shown, 5, 5), vcolour::rgb(128, 128, 128));
}

TEST_F(FxWordsTest, LoadingTheEffectBuffer) {
    Bitmap pic(5, 4);
    pic.fill(vcolour::rgb(255, 0, 0));
    pic.saveToFile(advDir() + "quadro.bmp");
    const unsigned long long e0 = checksum(E());
    for (const char* line : {"fxTela loadfx,nada.bmp", "fxTela loadfx,../quadro.bmp", "fxTela loadfx,/etc/passwd"}) {
        exec(line);
        EXPECT_EQ(checksum(E()), e0) << line;
    }
    exec("fxTela loadfx");
    EXPECT_EQ(checksum(E()), checksum(T()));
    exec("fxTela loadfx,quadro.bmp");
    EXPECT_EQ(E().width(), 5);
    EXPECT_EQ(E().height(), 4);
    EXPECT_EQ(px(E(), 4, 3), vcolour::rgb(255, 0, 0));
    // A smaller effect buffer: the fade works on the common area only.
    exec("fxTela fadeon,000000,1");
    EXPECT_EQ(px(E(), 4, 3), px(S(), 4, 3));
}

TEST_F(FxWordsTest, BuffersResizedDuringATransition) {
    // A nested run started while the step's events are processed may give the
    // buffers new sizes: every later step works on the sizes it then finds.
    int calls = 0;
    onWait = [&] {
        if (++calls == 3) {
            S().setSize(3, 2);
            E().setSize(40, 50);
        }
        if (calls == 6) E().setSize(1, 1);
    };
    exec("fxTela scrollup,8,1,4");
    exec("fxTela fadeon,FFFFFF,1");
    exec("fxTela persiana,5,1");
    exec("fxTela scrolldir,8,1,200");
    EXPECT_EQ(S().width(), 3);
    EXPECT_EQ(S().height(), 2);
    EXPECT_EQ(calls, 8 + 32 + 5 + 8);
}
