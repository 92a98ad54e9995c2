// Text output: clears, the print position, text boxes, the objects of a place
// and line feeds, per display mode.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <string>

#include "common/colour.h"
#include "common/errors.h"
#include "common/settings_lines.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "player/form1.h"
#include "player/form10.h"
#include "tests/interpreter/interp_support.h"

namespace {

// A TColor keeps red in its lowest byte, the reverse of the RRGGBB text in scripts and settings:
// "102030" is 0x302010, and "0000FF" in a script is kBlue.
constexpr TColor kBg = 0x302010;  // "102030"
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// Gives the tests settings whose values reappear in the traces when an argument is left out: text
// colour FFFFFF, style biu, background 102030 and size 12. The fourth entry of each object is its
// place, so two objects are in "jog" and one in "sala".
class TextWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.settings = {{SL::BgColor, "102030"}, {SL::TextColor, "FFFFFF"}, {SL::FuncColor, "00FF00"},
                            {SL::DisplayMode, "1"}, {SL::FontSize, "12"}, {SL::DefaultStyle, "biu"}};
        advSpec.objects = {"chave", "chave", "", "jog", "o.bmp", "", "", "",
                           "faca", "faca", "", "jog", "o.bmp", "", "", "",
                           "mapa", "mapa", "", "sala", "o.bmp", "", "", ""};
        open(advSpec);
        Form1->Modelo = "1";
        Bitmap o(10, 10);
        // Solid blue differs from the background, so one pixel tells whether an object's picture
        // was drawn.
        o.fill(kBlue);
        o.saveToFile(advDir() + "o.bmp");
    }
    // Skips the six characters of the line number and the instruction word, so "   0: postxt=
    // 10,20" gives "10,20". A trace with no blank after the word would come back whole, as npos +
    // 1 is 0.
    std::string afterWord() const { return Form3->TraceLine.substr(Form3->TraceLine.find(' ', 6) + 1); }
    static TColor px(const Bitmap& b, int x, int y) { return b.canvas().pixel(x, y); }
    // True when some pixel of the rectangle has the colour.
    static bool anyPixel(const Bitmap& b, int x, int y, int w, int h, TColor c) {
        // The right and bottom edges are exclusive. One exact match is enough, so text can be
        // checked without knowing its glyph shapes.
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (px(b, i, j) == c) return true;
        return false;
    }
};

}  // namespace

TEST_F(TextWordsTest, ClearsFillTheirSurfaces) {
    TForm1& f = *Form1;
    f.Imp->bitmap().setSize(80, 60);
    // Everything starts red so that a pixel the clear did not reach can be told from one it
    // filled.
    for (Bitmap* b : {f.ScreenBmp.get(), &f.Tela->bitmap(), &f.TelMod3, f.PanelBmp.get(), &f.TelCmd->bitmap(),
                      &f.Imp->bitmap()})
        b->fill(kRed);
    exec("cls 0000FF,10,10,20,20");
    // The rectangle covers 10 to 29 on both axes, so pixel 30 is the first outside. Tela3 was not
    // painted above, so its red at 30,30 must come from another surface.
    for (const Bitmap* b : {f.ScreenBmp.get(), &f.Tela->bitmap(), &f.TelMod3, &f.Tela3->bitmap()}) {
        EXPECT_EQ(px(*b, 10, 10), kBlue);
        EXPECT_EQ(px(*b, 29, 29), kBlue);
        EXPECT_EQ(px(*b, 30, 30), kRed);
    }
    // A whole-screen clear reaches the whole page, however long.
    f.TelMod3.setHeight(f.Tela->height() + 300);
    exec("cleartela");
    EXPECT_EQ(px(f.TelMod3, 0, f.TelMod3.height() - 1), kBg);
    EXPECT_EQ(px(f.Tela->bitmap(), 0, 0), kBg);

    // Only the buffer turns green; the visible picture keeps the background of the clear before.
    exec("clearbuf 00FF00,0,0,5,5");
    EXPECT_EQ(px(*f.ScreenBmp, 4, 4), kGreen);
    EXPECT_EQ(px(f.Tela->bitmap(), 4, 4), kBg);

    exec("clearpainel FF0000");
    EXPECT_EQ(px(f.Imp->bitmap(), 79, 59), kRed);
    // Empty coordinates count as 0, so the rectangle covers 0 to 9 and pixel 10 stays red.
    exec("clearpan 0000FF,,,10,10");
    EXPECT_EQ(px(f.Imp->bitmap(), 9, 9), kBlue);
    EXPECT_EQ(px(f.Imp->bitmap(), 10, 10), kRed);

    // The functions area: the buffer only, or also the picture with "now".
    exec("clearfunc");
    EXPECT_EQ(px(*f.PanelBmp, 0, 0), kGreen);
    EXPECT_EQ(px(f.TelCmd->bitmap(), 0, 0), kRed);
    exec("clearfnc= now");
    EXPECT_EQ(px(f.TelCmd->bitmap(), 0, 0), kGreen);

    // Mode "4": the whole Monitor whatever the rectangle.
    f.Modelo = "4";
    // The stored surface size and both bitmaps are set to the same 60 by 40, so pixel 59,39 is the
    // far corner, well outside the rectangle given.
    Form3->MonSurfaceW = 60;
    Form3->MonSurfaceH = 40;
    Form10->Surface.setSize(60, 40);
    Form10->Monitor->bitmap().setSize(60, 40);
    exec("cls 000000,10,10,5,5");
    EXPECT_EQ(px(Form10->Surface, 59, 39), 0);
    EXPECT_EQ(px(Form10->Monitor->bitmap(), 0, 0), 0);
    exec("clearbuffer FF0000");
    EXPECT_EQ(px(Form10->Surface, 59, 39), kRed);
    EXPECT_EQ(px(Form10->Monitor->bitmap(), 0, 0), 0);

    // A colour that does not parse raises an error instead of falling back to the default.
    EXPECT_THROW(exec("cls vermelho"), EConvertError);
}

TEST_F(TextWordsTest, TextAreasPositionAndLineFeeds) {
    TForm1& f = *Form1;
    f.Msg->setText("aviso");
    Form3->Msgz = "bloco";
    f.Memo3 = {"pagina"};
    // "clear$" empties the collected texts but leaves the message area, which "cleartxt" then
    // empties.
    exec("clear$");
    EXPECT_EQ(f.Msg->text(), "aviso");
    EXPECT_TRUE(Form3->Msgz.empty() && f.Memo3.empty());
    exec("cleartxt");
    EXPECT_TRUE(f.Msg->text().isEmpty());

    // The rows build on each other, since the print position carries over: 20 + 10 by default is
    // 30, + 5 is 35, mode "1" adds nothing, and "linefeed" adds 18 to reach 53. The last step is
    // refused and leaves 53, so the order must be kept.
    const struct {
        const char* mode;
        const char* line;
        int x, y;
        std::string trace;
    } cases[] = {
        {"1", "postxt= 10,20", 0, 0, W(" <--- não está no modo 3")},
        {"3", "postxt= 10,20", 10, 20, "10,20"},
        {"3", "postxt ,$", 10, 20, "10,20"},
        {"3", "lnfeed=", 10, 30, ""},
        {"3", "lnfeed= 5", 10, 35, ""},
        {"1", "lnfeed= 5", 10, 35, ""},
        {"3", "linefeed", 10, 53, ""},  // a 12-point page font
        {"3", "lnfeed= 2147483647", 10, 53, W(" <- fora da faixa válida")},
    };
    // "linefeed" takes its step from the page font, so the size must be set before the rows run.
    f.TelMod3.canvas().Font.Size = 12;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        f.Modelo = c.mode;
        exec(c.line);
        EXPECT_EQ(std::make_pair(f.PrintX, f.PrintY), std::make_pair(c.x, c.y));
        // A mode "1" row with an empty trace has only its position checked.
        if (f.Modelo == "3" || !c.trace.empty()) {
            EXPECT_EQ(afterWord(), c.trace);
        }
    }
    // A line feed below the page grows it.
    f.TelMod3.setHeight(40);
    f.Modelo = "3";
    exec("lnfeed=");
    EXPECT_EQ(f.TelMod3.height(), 63);

    f.Modelo = "2";
    f.HtmlPage.clear();
    exec("linefeed");
    EXPECT_EQ(f.HtmlPage, Lines{"<br>"});
    f.Modelo = "1";
    f.Msg->setText("a");
    exec("linefeed");
    EXPECT_EQ(f.Msg->text(), "a\r\n");
}

TEST_F(TextWordsTest, TextBoxesByMode) {
    TForm1& f = *Form1;
    const int h = f.Tela->height();
    exec("print Hello,,,200");
    // The trace shows the arguments after defaults were filled in: position 0,0, the height of the
    // screen, then colour, style, background and size.
    EXPECT_EQ(afterWord(), "Hello,0,0,200," + std::to_string(h) + ",FFFFFF,biu,102030,12");
    EXPECT_TRUE(anyPixel(*f.ScreenBmp, 0, 0, 60, 20, 0xFFFFFF));
    EXPECT_EQ(Form3->TxtFontSize, 12);

    // "$" prints what the text blocks of mode "1" collected; the colour and size given.
    f.ScreenBmp->fill(kBg);
    Form3->Msgz = "Bloco";
    exec("btxt= $,100,50,,,FF0000,,,20");
    // Width and height left out become what remains of the screen to the right of 100 and below
    // 50.
    EXPECT_EQ(afterWord(), "$,100,50," + std::to_string(f.Tela->width() - 100) + "," + std::to_string(h - 50) +
                               ",FF0000,biu,102030,20");
    EXPECT_TRUE(anyPixel(*f.ScreenBmp, 100, 50, 80, 30, kRed));
    EXPECT_FALSE(anyPixel(*f.ScreenBmp, 0, 0, 100, 50, kRed));

    // A bad size is the default size.
    exec("print Hello,,,,,,,,abc");
    EXPECT_EQ(Form3->TxtFontSize, 12);

    // Mode "3": at the print position.
    f.Modelo = "3";
    // An empty position in mode "3" is taken from the print position, so the box lands at 10,40.
    f.PrintX = 10;
    f.PrintY = 40;
    f.TelMod3.fill(kBg);
    exec("boxtexto Ola,,,100,30,FF0000");
    EXPECT_EQ(afterWord(), "Ola,10,40,100,30,FF0000,biu,102030,12");
    EXPECT_TRUE(anyPixel(f.TelMod3, 10, 40, 60, 20, kRed));
    exec("print Ola,0,100,,40000");
    EXPECT_NE(afterWord().find(W(" <- fora da faixa válida")), std::string::npos);
    EXPECT_LT(f.TelMod3.height(), 40000);

    // Mode "4": the Monitor's box, zoomed.
    f.Modelo = "4";
    Form3->Zoom = 1.5;
    // Position and size are both scaled: 10,20,100,50 times 1.5 gives 15,30,150,75.
    exec("print= Hello,10,20,100,50");
    EXPECT_EQ(std::make_tuple(Form3->MonBoxX, Form3->MonBoxY, Form3->MonBoxW, Form3->MonBoxH),
              std::make_tuple(15, 30, 150, 75));

    // Modes "0" and "2" only trace.
    f.Modelo = "2";
    f.HtmlPage.clear();
    exec("printx Oi");
    EXPECT_TRUE(f.HtmlPage.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(TextWordsTest, ObjectsOfAPlace) {
    TForm1& f = *Form1;
    f.PanelBmp->fill(kBg);
    // With no arguments the word takes the place "jog", the functions area, its whole size and
    // five columns.
    exec("dispobj=");
    const int w = f.PanelBmp->width(), h = f.PanelBmp->height();
    EXPECT_EQ(afterWord(), "jog,fnc,0,0," + std::to_string(w) + "," + std::to_string(h) + ",5");
    const int cell = w / 5;
    // Links of the functions area start at index 20 and those of the screen at 0. The map is in
    // "sala", so it gets no cell here.
    EXPECT_EQ(f.Links[20].Link, "chave");
    EXPECT_EQ(f.Links[21].Link, "faca");
    // The second object starts one cell to the right, and its blue picture is looked for in the
    // middle of that cell.
    EXPECT_EQ(std::make_tuple(f.Links[21].X, f.Links[21].Width), std::make_tuple(cell, cell));
    EXPECT_EQ(px(*f.PanelBmp, cell + cell / 2, cell / 2), kBlue);

    f.Posic = "sala";
    // "loc" stands for the current place in Posic. Two columns share the width of 100, so a cell
    // is 50 wide.
    exec("showobjs= loc,tel,5,5,100,100,2");
    EXPECT_EQ(afterWord(), "sala,tel,5,5,100,100,2");
    EXPECT_EQ(f.Links[0].Link, "mapa");
    EXPECT_EQ(std::make_tuple(f.Links[0].X, f.Links[0].Width), std::make_tuple(5, 50));

    // No column count divides nothing; a giant cell is refused before drawing.
    EXPECT_THROW(exec("dispobjts= jog,fnc,0,0,100,100,0"), EDivByZero);
    exec("displayobjetos= jog,fnc,0,0,2000000000,100,1");
    EXPECT_NE(afterWord().find(W(" <- fora da faixa válida")), std::string::npos);
}
