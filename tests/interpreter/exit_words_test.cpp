// Exits, link groups and linked pictures and texts on the screen, the
// functions area and the panel, and in the page of display mode "2".
#include <gtest/gtest.h>

#include <string>

#include "common/colour.h"
#include "common/settings_lines.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "player/form1.h"
#include "player/links.h"
#include "tests/interpreter/interp_support.h"

namespace {

constexpr TColor kRed = 0x0000FF;    // "FF0000"
constexpr TColor kGreen = 0x00FF00;  // "00FF00", the link colour

class ExitWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.settings = {{SL::BgColor, "102030"}, {SL::TextColor, "FFFFFF"}, {SL::LinkColor, "00FF00"},
                            {SL::DisplayMode, "1"}, {SL::FuncShown, "*"}};
        advSpec.scripts = {{"sala2", "msg= ok\r\n"}};
        open(advSpec);
        TForm1& f = *Form1;
        f.Modelo = "1";
        f.TextPenWidth = 0;
        // A 30 x 20 red picture with a magenta corner.
        Bitmap b(30, 20);
        b.fill(kRed);
        b.canvas().setPixel(0, 0, clMagenta);
        b.saveToFile(advDir() + "porta.bmp");
    }
    std::string afterWord() const { return Form3->TraceLine.substr(Form3->TraceLine.find(' ', 6) + 1); }
    // The width and height of a text in the adventure's default font.
    static std::pair<int, int> measured(const std::string& text) {
        const TForm1& f = *Form1;
        Bitmap probe(1, 1);
        probe.canvas().Font = makeFont(f.FontName, f.FontSize, 0, f.FontBold, f.FontItalic, f.FontUnderline);
        return {probe.canvas().textWidth(text), probe.canvas().textHeight(text)};
    }
};

}  // namespace

TEST_F(ExitWordsTest, ExitsAreSetByTheirExactWords) {
    TForm1& f = *Form1;
    const struct {
        const char* line;
        std::string TForm1::* field;
    } cases[] = {
        {"norte= n1", &TForm1::ExitNorth}, {"north= n2", &TForm1::ExitNorth}, {"sul= s1", &TForm1::ExitSouth},
        {"south= s2", &TForm1::ExitSouth}, {"leste= l1", &TForm1::ExitEast},  {"east= l2", &TForm1::ExitEast},
        {"oeste= o1", &TForm1::ExitWest},  {"west o2", &TForm1::ExitWest},    {"entrar= e1", &TForm1::ExitIn},
        {"getin= e2", &TForm1::ExitIn},    {"sair= x1", &TForm1::ExitOut},    {"getout= x2", &TForm1::ExitOut},
        {"subir= u1", &TForm1::ExitUp},    {"comedown= u2", &TForm1::ExitUp}, {"descer= d1", &TForm1::ExitDown},
        {"godown= d2", &TForm1::ExitDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        exec(c.line);
        const std::string value = std::string(c.line).substr(std::string(c.line).find(' ') + 1);
        EXPECT_EQ(f.*c.field, value);
        EXPECT_EQ(afterWord(), value);
    }
    // "west" has no "=" form; "oeste" no bare one.
    exec("west= outro");
    exec("oeste outro");
    EXPECT_EQ(f.ExitWest, "o2");
    exec("cleardir");
    for (const auto& c : cases) EXPECT_TRUE((f.*c.field).empty()) << c.line;
}

TEST_F(ExitWordsTest, LinkGroupsSwitchTheirSlots) {
    TForm1& f = *Form1;
    const struct {
        const char* word;
        int first, last;
    } cases[] = {
        {"", 0, 99},       {"tel", 0, 19},     {"md4", 0, 19},     {"fnc", 20, 39},    {"pan", 40, 59},
        {"md3", 60, 99},   {"vsr", 100, 119},  {"jn1", 120, 139},  {"jn2", 140, 159},  {"jn3", 160, 179},
        {"outro", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        for (TLink& l : f.Links) l.Active = true;
        exec(std::string("linksoff ") + c.word);
        for (int s = 0; s < kLinkCount; ++s) EXPECT_EQ(f.Links[s].Active, s < c.first || s > c.last) << s;
        exec(std::string("linkson ") + c.word);
        for (const TLink& l : f.Links) EXPECT_TRUE(l.Active);
    }
}

TEST_F(ExitWordsTest, ScreenLinksInModeOne) {
    TForm1& f = *Form1;
    f.ExitNorth = "sala2";
    f.Links[0].Kind = "img";

    // A picture at its own size, the movement word resolved, a hand cursor.
    exec("lnktel= porta.bmp,@norte,10,12");
    EXPECT_EQ(afterWord(), "porta.bmp,sala2,10,12,0,0,1,,");
    const TLink& pic = f.Links[0];
    EXPECT_TRUE(pic.Active);
    EXPECT_EQ(pic.Kind, "img");  // the kind of the slot's earlier use stays
    EXPECT_EQ(pic.Content, "porta.bmp");
    EXPECT_EQ(pic.Link, "sala2");
    EXPECT_EQ(std::make_tuple(pic.X, pic.Y, pic.Width, pic.Height, pic.CursorIdx), std::make_tuple(10, 12, 30, 20, 1));
    EXPECT_EQ(f.ScreenBmp->canvas().pixel(10 + 29, 12 + 19), kRed);
    EXPECT_EQ(f.ScreenBmp->canvas().pixel(10, 12), vcolour::fromText("102030"));  // transparent corner

    // Stretched, with pressed picture and sound.
    exec("linktel= porta.bmp,:abrir,100,0,60,40,5,p.bmp,c.wav");
    const TLink& big = f.Links[1];
    EXPECT_EQ(std::make_tuple(big.Width, big.Height, big.CursorIdx, big.PressedImg, big.ClickSound),
              std::make_tuple(60, 40, 5, std::string("p.bmp"), std::string("c.wav")));
    EXPECT_EQ(f.ScreenBmp->canvas().pixel(159, 39), kRed);

    // A text: its area is the text's extent in the default font, whatever p5 and p6 say.
    exec("lnkscr= Abrir~porta,sala2,5,60,999,999");
    EXPECT_EQ(Form3->TraceLine, "Abrir,sala2,5,60,999,999,1,,");
    const TLink& txt = f.Links[2];
    const auto [w, h] = measured("Abrir porta");
    EXPECT_EQ(std::make_tuple(txt.X, txt.Y, txt.Width, txt.Height), std::make_tuple(5, 60, w, h));
    EXPECT_EQ(txt.Content, "Abrir~porta");
    bool linkColour = false;
    for (int x = 5; x < 5 + w && !linkColour; ++x)
        for (int y = 60; y < 60 + h && !linkColour; ++y) linkColour = f.ScreenBmp->canvas().pixel(x, y) == kGreen;
    EXPECT_TRUE(linkColour);

    // A plain area: no target, an arrow cursor; its size is not traced.
    exec("lnktel= ,,0,0,40,30");
    EXPECT_EQ(Form3->TraceLine, ",,0,0");
    EXPECT_EQ(std::make_tuple(f.Links[3].Width, f.Links[3].Height, f.Links[3].CursorIdx), std::make_tuple(40, 30, 0));

    // The ring: the 21st link overwrites slot 0.
    for (int k = 4; k < 20; ++k) exec("lnktel= ,x,0,0,1,1");
    EXPECT_EQ(f.NextLinkTel, 0);
    exec("lnktel= ,vinte,0,0,1,1");
    EXPECT_EQ(f.Links[0].Link, "vinte");
    EXPECT_EQ(f.NextLinkTel, 1);

    // A missing picture registers nothing; mode "0" does nothing.
    exec("lnktel= nada.png,x");
    EXPECT_EQ(afterWord(), W("nada.png <--- arquivo não existe"));
    exec("lnktel= ../porta.bmp,x");
    EXPECT_EQ(afterWord(), W("../porta.bmp <--- arquivo não existe"));
    f.Modelo = "0";
    exec("lnktel= porta.bmp,x");
    EXPECT_EQ(afterWord(), W("porta.bmp,x <--- não funciona no modelo \"0\""));
    EXPECT_EQ(f.NextLinkTel, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExitWordsTest, PageLinksInModesTwoAndThree) {
    TForm1& f = *Form1;
    f.Modelo = "2";
    f.FontBold = true;
    f.FontSize = 12;
    f.HtmlPage.clear();
    const struct {
        const char* line;
        std::string html;
    } cases[] = {
        {"lnktel= porta.bmp,sala2,,,center",
         "<div align=center><a href=Scp=sala2><img src=" + f.AdvURL + "porta.bmp width=30 height=20 border=0 ></div></a>"},
        {"lnktel= porta.bmp,,50,,left", "<img src=" + f.AdvURL + "porta.bmp width=50 height=20 border=0 align=left>"},
        {"lnktel= Ir~embora,sala2",
         "<font face=" + f.FontName + " color=#FFFFFF style=\"Font-Size:12\"><b><a href=Scp=sala2>Ir&nbsp;embora</b></font></a>"},
    };
    for (const auto& c : cases) {
        exec(c.line);
        EXPECT_EQ(f.HtmlPage.back(), c.html) << c.line;
    }
    EXPECT_EQ(f.NextLinkTel, 0);  // no slot in the page

    // Mode "3": two pictures without coordinates side by side, at the print position.
    f.Modelo = "3";
    f.PrintX = 0;
    f.PrintY = 40;
    exec("lnktel= porta.bmp,sala2");
    exec("lnktel= porta.bmp,sala2");
    const TLink &a = f.Links[60], &b = f.Links[61];
    EXPECT_EQ(std::make_tuple(a.X, a.Y, a.Width, a.Height), std::make_tuple(0, 40, 30, 20));
    EXPECT_EQ(std::make_tuple(b.X, b.Y), std::make_tuple(30, 40));
    EXPECT_EQ(std::make_tuple(f.PrintX, f.PrintY), std::make_tuple(60, 40));
    EXPECT_EQ(f.TelMod3.canvas().pixel(59, 59), kRed);
    exec("lnktel= Sair,sala2,100,100");
    const auto [w, h] = measured("Sair");
    EXPECT_EQ(std::make_tuple(f.Links[62].Width, f.Links[62].Height), std::make_tuple(w, h));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExitWordsTest, PanelLinksAndTheDirectionTest) {
    TForm1& f = *Form1;
    f.Abok2->show();
    exec("lnkfnc= porta.bmp,sala2,4,4");
    EXPECT_EQ(std::make_tuple(f.Links[20].X, f.Links[20].Width, f.Links[20].Height), std::make_tuple(4, 30, 20));
    EXPECT_EQ(f.PanelBmp->canvas().pixel(33, 23), kRed);
    exec("lnkpan= Sair,sala2,2,3");
    const auto [w, h] = measured("Sair");
    EXPECT_EQ(std::make_tuple(f.Links[40].X, f.Links[40].Y, f.Links[40].Width, f.Links[40].Height),
              std::make_tuple(2, 3, w, h));

    // Panel texts are drawn in the text colour and underlined in the link colour
    // only when the underline pen has a width.
    f.Imp->bitmap().setSize(200, 100);
    for (const int pen : {0, 2}) {
        SCOPED_TRACE(pen);
        f.Imp->bitmap().fill(0);
        f.TextPenWidth = pen;
        f.TextUnderlineOffset = 1;
        exec("linkpan= Sair,sala2,10,10");
        const int d = f.FontSize + f.FontSize / 2 - 1 + 1;
        int greens = 0;
        for (int x = 10; x <= 10 + w; ++x) greens += f.Imp->bitmap().canvas().pixel(x, 10 + d) == kGreen;
        EXPECT_EQ(greens > w / 2, pen != 0);
    }

    // ifdir=: only with an exit in that direction, then as "lnkfnc=".
    exec("ifdir= leste,porta.bmp,0,30");
    EXPECT_EQ(Form3->TraceLine, W("porta.bmp <--- não existe movimento nesta direção"));
    EXPECT_EQ(f.NextLinkFnc, 21);
    f.ExitEast = "sala2";
    exec("ifdir= leste,porta.bmp,0,30");
    EXPECT_EQ(Form3->TraceLine, "Exec: lnkfnc= ");
    const TLink& east = f.Links[21];
    EXPECT_EQ(std::make_tuple(east.Content, east.Link, east.Y), std::make_tuple(std::string("porta.bmp"), std::string("sala2"), 30));

    // A hidden functions area takes no link, not even a turn of the ring.
    f.Abok2->hide();
    exec("linkfunc= porta.bmp,sala2");
    EXPECT_EQ(f.NextLinkFnc, 22);
    // A stretched size beyond what may be drawn is refused before anything is allocated.
    exec("linkpan= porta.bmp,x,0,0,100000,100000");
    EXPECT_EQ(f.NextLinkPan, 43);
    EXPECT_TRUE(errors.empty());
}
