// Screen pictures: display on the four surfaces by mode, the head-up picture
// and its areas, the screen and spare buffers, the full-screen picture; and a
// screen script run through the runner, presented on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <string>

#include "common/colour.h"
#include "common/errors.h"
#include "common/settings_lines.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "player/form1.h"
#include "player/form10.h"
#include "player/links.h"
#include "tests/interpreter/interp_support.h"

namespace {

// TColor keeps red in the lowest byte while the settings text writes red first, so red 10, green
// 20, blue 30 becomes 0x302010.
constexpr TColor kBg = 0x302010;  // "102030"
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// Fixture with known colours and small one-colour pictures, so that a single pixel tells which
// picture was drawn and how far it reaches.
class PictureWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        // These values come back in the expectations: the text colour and style in the trace of a
        // displayed text, the link colour in the drawn link, and the width 596 in the HTML of the
        // full-screen picture.
        advSpec.settings = {{SL::BgColor, "102030"}, {SL::TextColor, "FFFFFF"}, {SL::LinkColor, "00FF00"},
                            {SL::DisplayMode, "1"}, {SL::FontSize, "12"}, {SL::DefaultStyle, "biu"},
                            {SL::VisorWidth, "596"}};
        // "sala2" is the target of links and clicks; "cena" is the whole screen that
        // ScreenScriptThroughTheRunner plays.
        advSpec.scripts = {{"sala2", "msg= ok\r\n"},
                           {"cena", "cls\r\ndisplay castelo.bmp,tel,10,20\r\nlnktel= porta.bmp,sala2,100,10\r\n"
                                    "lnktel= Norte,sala2,10,100\r\nprint Bem-vindo,200,100,150\r\n"}};
        open(advSpec);
        Form1->Modelo = "1";
        picture("castelo.bmp", 40, 30, kRed);
        picture("porta.bmp", 20, 10, kBlue);
        picture("alto.bmp", 10, 20, kGreen);
    }
    void picture(const std::string& name, int w, int h, TColor c) {
        Bitmap b(w, h);
        b.fill(c);
        // The magenta corner must not be drawn: the tests look for the background at the place
        // where it would land.
        b.canvas().setPixel(0, 0, clMagenta);
        b.saveToFile(advDir() + name);
    }
    // Skips the six characters of the line number prefix and the command word, and returns what
    // follows the blank after it.
    std::string afterWord() const { return Form3->TraceLine.substr(Form3->TraceLine.find(' ', 6) + 1); }
    static TColor px(const Bitmap& b, int x, int y) { return b.canvas().pixel(x, y); }
};

}  // namespace

TEST_F(PictureWordsTest, PicturesOnTheSurfaces) {
    TForm1& f = *Form1;
    f.ScreenBmp->fill(kBg);
    // The picture is 40 by 30, so from 10,20 it covers up to 49,49, and 50,50 is the first point
    // outside. As no size is given, the trace adds the picture's own.
    exec("display castelo.bmp,tel,10,20");
    EXPECT_EQ(afterWord(), "castelo.bmp,tel,10,20,40,30");
    EXPECT_EQ(px(*f.ScreenBmp, 49, 49), kRed);
    EXPECT_EQ(px(*f.ScreenBmp, 10, 20), kBg);  // transparent corner
    EXPECT_EQ(px(*f.ScreenBmp, 50, 50), kBg);
    // Here the size is given, so the 20 by 10 picture is stretched and its last pixel is 59,29.
    exec("display= porta.bmp,tel,0,0,60,30");
    EXPECT_EQ(afterWord(), "porta.bmp,tel,0,0,60,30");
    EXPECT_EQ(px(*f.ScreenBmp, 59, 29), kBlue);

    // A missing "nada.png" is reported as a file and not drawn as a text, whereas "Oi" is taken as
    // a text. Both kinds get the same message for an unknown surface such as "top".
    const struct {
        const char* line;
        std::string trace;
    } refused[] = {
        {"display nada.png,tel", W("nada.png <--- arquivo inexistente!")},
        {"display ../castelo.bmp,tel", W("../castelo.bmp <--- arquivo inexistente!")},
        {"display castelo.bmp,top", W("castelo.bmp,top <--- não indicou o local tel/fnc/tel!")},
        {"display castelo.bmp,tel,0,0,100000,100000", W("castelo.bmp,tel,0,0 <- fora da faixa válida")},
        {"display ,tel", W(" <--- texto/frase inexistente!")},
        {"display Oi,top", W("Oi,top <--- não indicou o local tel/fnc/tel!")},
    };
    for (const auto& r : refused) {
        exec(r.line);
        EXPECT_EQ(afterWord(), r.trace) << r.line;
    }

    exec("display alto.bmp,fnc,5,5");
    EXPECT_EQ(px(*f.PanelBmp, 14, 24), kGreen);
    // Gives the panel picture room for the 20 by 40 area drawn next, whose last pixel is 19,39.
    f.Imp->bitmap().setSize(50, 50);
    exec("display alto.bmp,pan,0,0,20,40");
    EXPECT_EQ(px(f.Imp->bitmap(), 19, 39), kGreen);
    exec("display alto.bmp,map,1,1");
    EXPECT_EQ(px(f.MapJog->bitmap(), 10, 20), kGreen);

    // Mode "3": relative to the print position; the page's print position moves down.
    f.Modelo = "3";
    f.PrintX = 0;
    f.PrintY = 200;
    // With the print position at 0,200 the picture starts at 10,220; at 100 by 50 its last pixel
    // is 109,269.
    exec("display castelo.bmp,tel,10,20,100,50");
    EXPECT_EQ(px(f.TelMod3, 109, 269), kRed);
    EXPECT_EQ(f.PrintY, 230);

    // Mode "2": an image tag.
    f.Modelo = "2";
    f.HtmlPage.clear();
    // A size left out is filled in from the picture, each side by itself: width 80 alone keeps the
    // height 30. "center" wraps the image in a block, while "left" becomes an attribute of the
    // image.
    exec("display castelo.bmp,tel");
    exec("display castelo.bmp,tel,0,0,80,,center");
    exec("display castelo.bmp,tel,0,0,,,left");
    const std::string img = "<img src=" + f.AdvURL + "castelo.bmp";
    EXPECT_EQ(f.HtmlPage, (Lines{img + " width=40 height=30 border=0 >",
                                 "<div align=center>" + img + " width=80 height=30 border=0 ></div>",
                                 img + " width=40 height=30 border=0 align=left>"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PictureWordsTest, TextsOnTheSurfaces) {
    TForm1& f = *Form1;
    f.Msg->setText("aviso");
    f.ScreenBmp->fill(kBg);
    Form3->TxtFontSize = 12;
    exec("display Hello,tel,10,20");
    // The line as given ends in "10,20" and the resolved values follow without a separator, hence
    // "2010". Colour and style, missing in the line, come from the settings.
    EXPECT_EQ(afterWord(), "Hello,tel,10,2010,20," + std::to_string(f.ScreenBmp->width()) + ",12,12,FFFFFF,biu");
    EXPECT_TRUE(f.Msg->text().isEmpty());
    // Looks for a single pixel in the text colour, since the exact shape of the letters depends on
    // the font at hand.
    bool drawn = false;
    for (int x = 10; x < 60 && !drawn; ++x)
        for (int y = 20; y < 40 && !drawn; ++y) drawn = px(*f.ScreenBmp, x, y) == 0xFFFFFF;
    EXPECT_TRUE(drawn);

    f.Modelo = "2";
    f.HtmlPage.clear();
    // The tilde becomes a non-breaking space here, and the style "Bi" yields just the bold tag.
    exec("display Hello~you,tel,,,,,20,FF0000,Bi");
    EXPECT_EQ(f.HtmlPage, Lines{"<font face=" + f.FontName +
                                " color=#FF0000 style=\"font-Size:20px; \"><b>Hello&nbsp;you</b></font>"});
    EXPECT_TRUE(errors.empty());
}

TEST_F(PictureWordsTest, HeadUpPictureAndBuffers) {
    TForm1& f = *Form1;
    f.ScreenBmp->fill(kBg);
    // Loading and showing are separate steps: the picture is kept with its position 5,6 until
    // "hud= on" draws it into the screen buffer.
    exec("hud= porta.bmp,5,6");
    EXPECT_EQ(afterWord(), "5,6");
    EXPECT_EQ(f.Hud->Tag, 0);  // loading does not show it
    exec("hud= on");
    EXPECT_EQ(f.Hud->Tag, 1);
    // From 5,6 the 20 by 10 picture ends at 24,15.
    EXPECT_EQ(px(*f.ScreenBmp, 24, 15), kBlue);
    EXPECT_EQ(px(*f.ScreenBmp, 5, 6), kBg);  // transparent corner
    exec("hud= off");
    EXPECT_EQ(f.Hud->Tag, 0);

    // A linked figure: a viewer slot with no viewer, a screen slot with one.
    f.Links[100].ClickSound = "velho.wav";
    // Sizes left empty are taken from the picture, 10 by 20. The slot still holds a sound from
    // earlier use, which has to be cleared.
    exec("hud= lnk,alto.bmp,2,2,,,:abrir,3");
    const TLink& area = f.Links[100];
    EXPECT_EQ(std::make_tuple(area.Kind, area.Link, area.CursorIdx, area.Width, area.Height, area.ClickSound),
              std::make_tuple(std::string("lnk"), std::string(":abrir"), 3, 10, 20, std::string()));
    EXPECT_EQ(px(f.Hud->bitmap(), 11, 9), kGreen);
    f.PanMode = "360";
    // With a viewer the area goes to slot 0, and the cursor number left out becomes 1.
    exec("hud= lnk,alto.bmp,0,0");
    EXPECT_EQ(f.Links[0].Kind, "lnk");
    EXPECT_EQ(f.Links[0].CursorIdx, 1);
    exec("hud= fig,castelo.bmp");
    // The "fig" form only draws: the counter stays where the linked figure before it left it.
    EXPECT_EQ(f.NextLinkTel, 1);
    // A cursor that is no number is not replaced by a default; the conversion error comes out of
    // the command.
    EXPECT_THROW(exec("hud= lnk,alto.bmp,0,0,,,x,mao"), EConvertError);

    // The spare buffer and the screen buffer.
    exec("loadbufesp alto.bmp");
    EXPECT_EQ(Form3->SpareBitmap.width(), 10);
    f.ScreenBmp->fill(kBg);
    // Copies 5 by 5 pixels from 1,1 of the spare buffer to 50,60, so 54,64 is the last one written
    // and 55,65 keeps the background.
    exec("getbufesp= 50,60,1,1,5,5");
    EXPECT_EQ(px(*f.ScreenBmp, 54, 64), kGreen);
    EXPECT_EQ(px(*f.ScreenBmp, 55, 65), kBg);
    exec("loadbuftela= castelo.bmp");
    EXPECT_EQ(px(*f.ScreenBmp, 39, 29), kRed);
    // A missing file is passed over without an error, as the next check shows.
    exec("loadbuftela= nada.bmp");
    EXPECT_TRUE(errors.empty());
}

TEST_F(PictureWordsTest, FullScreenPicture) {
    TForm1& f = *Form1;
    f.ExitNorth = "sala2";
    // @norte is replaced by the script of the north exit. The picture is stretched over the whole
    // control and also goes into the screen buffer.
    exec("tela= castelo.bmp,@norte");
    EXPECT_EQ(f.ClickScript, "sala2");
    EXPECT_EQ(px(f.Tela->bitmap(), f.Tela->width() - 1, f.Tela->height() - 1), kRed);
    EXPECT_EQ(px(*f.ScreenBmp, f.Tela->width() / 2, f.Tela->height() / 2), kRed);

    // An unknown script is traced and the former click script stays; the same holds for the
    // missing file below.
    exec("telpos= castelo.bmp,nenhum");
    EXPECT_EQ(afterWord(), W("castelo.bmp,nenhum <--- script não existe"));
    EXPECT_EQ(f.ClickScript, "sala2");
    exec("telloc nada.bmp");
    EXPECT_EQ(afterWord(), W("nada.bmp <--- arquivo não existe"));
    // A picture shown without a script clears the click script, so a click does not run the one
    // set for an earlier picture.
    exec("telloc= castelo.bmp");
    EXPECT_TRUE(f.ClickScript.empty());

    f.Modelo = "2";
    f.HtmlPage.clear();
    exec("tela castelo.bmp,sala2");
    EXPECT_EQ(f.HtmlPage.back(), "<a href=Scp=sala2><img src=" + f.AdvURL + "castelo.bmp width=596px border=0></a>");

    f.Modelo = "3";
    f.PrintY = 10;
    // Drawn at the print position, rows 10 to 39, after which that position moves down by the
    // picture's height of 30.
    exec("telpos castelo.bmp");
    EXPECT_EQ(f.PrintY, 40);
    EXPECT_EQ(px(f.TelMod3, 39, 39), kRed);

    // Mode "4": the picture across the surface, in proportion; the text box below it.
    f.Modelo = "4";
    Form3->Zoom = 1.0;
    Form3->MonSurfaceW = 80;
    Form3->MonSurfaceH = 120;
    Form10->Surface.setSize(80, 120);
    // To fill the width of 80 the 40 by 30 picture is doubled to 80 by 60, so row 59 is its last
    // and row 60 is background.
    exec("tela= castelo.bmp");
    EXPECT_EQ(px(Form10->Surface, 79, 59), kRed);
    EXPECT_EQ(px(Form10->Surface, 79, 60), kBg);
    // The box starts 8 below the picture's 60 rows and, with a height of 47, ends at 115 of the
    // 120.
    EXPECT_EQ(std::make_tuple(Form3->MonBoxX, Form3->MonBoxY, Form3->MonBoxW, Form3->MonBoxH),
              std::make_tuple(5, 68, 72, 47));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PictureWordsTest, ScreenScriptThroughTheRunner) {
    TForm1& f = *Form1;
    Form3->SetupMode("1");
    f.RunScript("cena", -1);
    // Stops at the first error with its text, as the pixel and link checks mean nothing after a
    // script that broke off.
    ASSERT_TRUE(errors.empty()) << errors.front();
    const Bitmap& screen = f.Tela->bitmap();
    EXPECT_EQ(px(screen, 49, 49), kRed);    // the picture
    EXPECT_EQ(px(screen, 119, 19), kBlue);  // the linked picture
    // The link areas: the picture's size, and the text's extent in the default font.
    EXPECT_EQ(std::make_tuple(f.Links[0].X, f.Links[0].Width, f.Links[0].Height), std::make_tuple(100, 20, 10));
    // Measures the text with the same font settings as the player, so the expected extent holds
    // for whichever font the machine provides.
    Bitmap probe(1, 1);
    probe.canvas().Font = makeFont(f.FontName, f.FontSize, 0, f.FontBold, f.FontItalic, f.FontUnderline);
    EXPECT_EQ(std::make_tuple(f.Links[1].Width, f.Links[1].Height),
              std::make_tuple(probe.canvas().textWidth("Norte"), probe.canvas().textHeight("Norte")));
    // Text is looked for by colour: green, the link colour, inside the link area, and white inside
    // the box that "print" opens at 200,100 with a width of 150.
    bool linkText = false, boxText = false;
    for (int x = 10; x < 10 + f.Links[1].Width; ++x)
        for (int y = 100; y < 100 + f.Links[1].Height; ++y) linkText |= px(screen, x, y) == kGreen;
    for (int x = 200; x < 350; ++x)
        for (int y = 100; y < 130; ++y) boxText |= px(screen, x, y) == 0xFFFFFF;
    EXPECT_TRUE(linkText);
    EXPECT_TRUE(boxText);

    // A click inside the text link's far corner runs its script.
    const QPoint at(10 + f.Links[1].Width - 1, 100 + f.Links[1].Height - 1);
    // The pointer is moved onto the link before the button goes down, as with a real click.
    QMouseEvent move(QEvent::MouseMove, at, f.Tela->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.Tela, &move);
    QTest::mousePress(f.Tela, Qt::LeftButton, {}, at);
    QTest::mouseRelease(f.Tela, Qt::LeftButton, {}, at);
    EXPECT_EQ(f.Script, "sala2");
    EXPECT_TRUE(errors.empty());
}
