// Object display and tests, input and captions, and screen layout words, run
// through the executor; checked by the pixels, texts, registers and trace they leave.
#include <QFont>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <vector>

#include "common/colour.h"
#include "common/settings_lines.h"
#include "common/text.h"
#include "interpreter/words.h"
#include "tests/interpreter/interp_support.h"

namespace {

constexpr TColor kRed = 0x0000FF;  // red in the low byte

// Text is drawn smoothed: its pixels come near the colour.
bool nearColour(TColor p, TColor c) {
    // Each channel may differ by at most 89, so for kRed a pixel needs red 166 to 255 and green
    // and blue below 90. A half-blended edge on white, such as red 255 with green and blue 128, is
    // not counted.
    return std::abs(vcolour::red(p) - vcolour::red(c)) < 90 && std::abs(vcolour::green(p) - vcolour::green(c)) < 90 &&
           std::abs(vcolour::blue(p) - vcolour::blue(c)) < 90;
}

// The fixture opens an adventure with two objects and gives each test a white 400 x 300 screen
// buffer, so that pixel checks start from a known state. The tests run script lines through exec
// or run and then read the buffer, widgets, registers or trace line.
class ScreenWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        // Eight strings make one object. The lamp is in "jog", which is what "tem?" looks for, and
        // the rock is in "sala". The "~" and "^" in the description show whether they turn into a
        // blank and a comma.
        advSpec.objects = {
            "lamp", "Lamp", "A~lamp^ lit", "jog",  "lamp.png", "", "", "",  //
            "rock", "Rock", "A rock",      "sala", "none.png", "", "", "",  //
        };
        advSpec.registers = {"zero", "one"};
        open(advSpec);
        // A 20 x 20 green picture.
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(qRgb(0, 255, 0));
        // The file name has to match the lamp's picture entry. No file is written for the rock's
        // "none.png", which the missing-picture check relies on.
        ASSERT_TRUE(img.save(QString::fromStdString(advDir() + "lamp.png"), "PNG"));
        // The current place equals the rock's place, so "aquitem?" holds for the rock and fails
        // for the lamp.
        Form1->Posic = "sala";
        setMode("1");
    }
    // Tests also call this in the middle to wipe earlier drawing. Without that, pixels from the
    // previous instruction would count in the next check.
    void setMode(const char* m) {
        Form1->Modelo = m;
        // A known screen back buffer, white.
        Bitmap& s = *Form1->ScreenBmp;
        s.setSize(400, 300);
        s.fill(clWhite);
        s.canvas().BrushColor = clWhite;
        s.canvas().BrushClear = false;
    }
    TColor px(int x, int y) const { return Form1->ScreenBmp->canvas().pixel(x, y); }
    // Counts pixels of colour c inside and outside a rectangle.
    std::pair<int, int> countColour(TColor c, int x, int y, int w, int h) const {
        const Bitmap& b = *Form1->ScreenBmp;
        int in = 0, out = 0;
        // The conditional picks which counter is incremented. The rectangle is half-open: x 10
        // with width 200 covers columns 10 to 209.
        for (int yy = 0; yy < b.height(); ++yy)
            for (int xx = 0; xx < b.width(); ++xx)
                if (nearColour(b.canvas().pixel(xx, yy), c)) ++(xx >= x && xx < x + w && yy >= y && yy < y + h ? in : out);
        return {in, out};
    }
    // The trace starts with a six-character line prefix such as "   0: ", so the search from
    // position 6 finds the blank after the instruction word. "   0: lastobj= 7,rock" gives
    // "7,rock". With no such blank, npos + 1 wraps to 0 and the whole line comes back.
    std::string traceAfterWord() const { return Form3->TraceLine.substr(Form3->TraceLine.find(' ', 6) + 1); }
    std::string& reg(int r) { return Form1->Registers[static_cast<size_t>(r)]; }
    std::string msgText() const { return vtext::fromQ(Form1->Msg->text()); }
};

// --- Object display and tests -------------------------------------------------

TEST_F(ScreenWordsTest, ShowObjectTextsByMode) {
    setMode("0");
    // Mode "0" adds nothing for a picture or for an unknown object, so the title stays the single
    // line in the text.
    exec("showobj= lamp,tit");
    exec("showobj= lamp,shp");
    exec("showobj= ghost,tit");
    EXPECT_EQ(vtext::fromQ(Form1->MsgMd0->toPlainText()), "Lamp\n");

    setMode("1");
    exec("showobj= lamp,dsc,tel");
    EXPECT_EQ(msgText(), "A lamp, lit\n");  // the message area, not the screen
    exec("showobj= rock,tit,msg");
    EXPECT_EQ(msgText(), "A lamp, lit\nRock\n");

    setMode("2");
    Form1->HtmlPage.clear();
    exec("showobj= lamp,tit,,,00FF00");
    exec("showobj= lamp,dsc");
    exec("showobj= lamp,shp,,left");
    // A fatal check, because the indexing below would run past the end of a shorter page.
    ASSERT_EQ(Form1->HtmlPage.size(), 3u);
    EXPECT_EQ(Form1->HtmlPage[0], "<font color=#00FF00 style=\"font-size:1.3em; \">Lamp</font>");
    // In mode "2" the "~" becomes "&nbsp;", while mode "1" above gave a plain blank. The "^" is a
    // comma in both.
    EXPECT_EQ(Form1->HtmlPage[1], "A&nbsp;lamp, lit<br>");
    EXPECT_EQ(Form1->HtmlPage[2],
              "<img src=" + Form1->AdvURL + "lamp.png width=180 height=180 border=0 align=left>");
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScreenWordsTest, ShowObjectNameAndPictureOnTheScreen) {
    const int size = Form1->FontSize;
    // Script colours are written red first, so "FF0000" is the same colour as kRed, which keeps
    // red in the low byte.
    exec("showobj= lamp,tit,tel,10,10,200,30,2,FF0000");
    const auto [in, out] = countColour(kRed, 10, 10, 200, 30);
    EXPECT_GT(in, 0);
    EXPECT_EQ(out, 0);
    // Drawing the name with its own size and colour must leave the canvas font as it was, or later
    // text on the screen would inherit them.
    EXPECT_EQ(Form1->ScreenBmp->canvas().Font.Size, size);
    EXPECT_EQ(Form1->ScreenBmp->canvas().Font.Color, vcolour::fromText(Form1->TextColor));
    // Clipped to a narrow rectangle: nothing right of it.
    setMode("1");
    exec("showobj= lamp,tit,tel,10,10,6,30,20,FF0000");
    EXPECT_EQ(countColour(kRed, 10, 10, 6, 30).second, 0);

    setMode("1");
    exec("showobj= lamp,shp,tel,5,5");
    // With no size given, the 20 x 20 picture is drawn 180 x 180. From 5,5 it covers pixels 5 to
    // 184, so 184 is still green and 186 is white again.
    EXPECT_EQ(px(5, 5), 0x00FF00);
    EXPECT_EQ(px(184, 184), 0x00FF00);
    EXPECT_EQ(px(186, 186), clWhite);
    // A missing picture shows nothing, not the one loaded before.
    setMode("1");
    exec("showobj= rock,shp,tel,5,5");
    // This point lies inside the area the lamp's picture covered before, so a stale picture would
    // show up here as green.
    EXPECT_EQ(px(50, 50), clWhite);
    // A bad colour for the name is the line's conversion error.
    Form1->Modelo = "1";
    // The conversion error leaves exec as an exception, so the test catches it here and does not
    // look in the errors list.
    EXPECT_ANY_THROW(exec("showobj= lamp,tit,tel,0,0,50,50,0,red"));
}

TEST_F(ScreenWordsTest, ObjectTestsJumpAndCurrentObject) {
    const struct {
        const char* line;
        bool jumps;
    } cases[] = {
        {"tem? lamp,hit", true},      {"tem? rock,hit", false},      {"tem? ghost,hit", false},
        {"aquitem? rock,hit", true},  {"objhere? rock,hit", true},   {"aquitem? lamp,hit", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The trace gathers lines over several runs, so the previous case's lines must go first.
        trace.clear();
        // The trace prefix is the line's index: a jump lands on ":hit" at 3 and runs "a1" at 4.
        // Without a jump "miss" runs at 1 and "fim" ends the script before the label, so exactly
        // one of the two traces appears.
        run({c.line, "miss", "fim", ":hit", "a1"});
        EXPECT_EQ(traced("   4: a1 "), c.jumps);
        EXPECT_EQ(traced("   1: miss "), !c.jumps);
    }
    Form1->Objeto = "lamp";
    // An unknown name is reported in the trace and the current object stays "lamp".
    exec("objeto= ghost");
    EXPECT_EQ(traceAfterWord(), W("ghost <--- objeto não existe"));
    EXPECT_EQ(Form1->Objeto, "lamp");
    exec("object= rock");
    EXPECT_EQ(Form1->Objeto, "rock");
    exec("lastobj= 7");
    EXPECT_EQ(reg(7), "rock");
    EXPECT_EQ(traceAfterWord(), "7,rock");
    exec("getultobj= 251");
    EXPECT_EQ(traceAfterWord(), "251 <--- registrador fora de faixa");
}

// --- Input, captions and fonts -------------------------------------------------

TEST_F(ScreenWordsTest, AskingForAValueStoresWhatIsTyped) {
    // The literal is split because a hex escape takes every hex digit that follows, and "b" is
    // one. The "§" in the register is shown as a line break in the box.
    reg(12) = "a\xA7" "b";
    exec("input 12,10,20");
    QPlainTextEdit* box = Form1->InputReg;
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(box->toPlainText(), QStringLiteral("a\nb"));
    // The line gives just a position, so the box takes its default size of 100 x 30.
    EXPECT_EQ(box->geometry(), QRect(10, 20, 100, 30));
    // The register's old text is in the box, so it is emptied first. Return then stores the typed
    // text in register 12, the one named by the instruction, and hides the box.
    box->clear();
    QTest::keyClicks(box, "casa");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(reg(12), "casa");
    EXPECT_TRUE(box->isHidden());

    // Several pieces; a "§" at the start stays in the text.
    const struct {
        std::string value;
        const char* shown;  // Latin-1
    } cases[] = {{"\xA7" "a", "\xA7" "a"}, {" a \xA7", "a"}, {"a\xA7\xA7" "b", "a\n\xA7" "b"}, {"", ""}};
    // In "a§§b" the first "§" breaks the line and the second starts the next piece, so it stays.
    // In " a §" the outer blanks and the closing marker leave nothing behind.
    for (const auto& c : cases) {
        reg(3) = c.value;
        exec("inptreg= 3");
        EXPECT_EQ(box->toPlainText(), QString::fromLatin1(c.shown));
    }
    // The style letters depend on case: "B" sets bold, but the small "i" does not set italic.
    exec("inptdef= Arial,FFFFFF,000000,14,1,Bi,up,0");
    EXPECT_FALSE(Form3->InputMultiLine);
    EXPECT_TRUE(Form1->MonInputUpper);
    EXPECT_TRUE(box->font().bold());
    EXPECT_FALSE(box->font().italic());
    // With several lines switched off, the "§" stays in the shown text, unlike at the start of
    // this test.
    reg(3) = "a\xA7" "b";
    exec("input 3");
    EXPECT_EQ(box->toPlainText(), QString::fromLatin1("a\xA7" "b"));
    exec("input off");
    EXPECT_TRUE(box->isHidden());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScreenWordsTest, AlignLegendAndKeys) {
    exec("align= middle");
    // A wrong alignment is reported and not stored, so the setting is still empty.
    EXPECT_EQ(traceAfterWord(), W("middle <--- alinhamento incorreto"));
    EXPECT_EQ(Form1->TextAlign, "");
    exec("align= right");
    EXPECT_EQ(Form1->TextAlign, "right");
    EXPECT_TRUE(Form1->Msg->alignment().testFlag(Qt::AlignRight));

    // The shadow is placed two pixels left of and below the legend: 10,20 becomes 8,22 at the same
    // size. The legend also takes the "right" set by "align=" above, so that instruction must come
    // first.
    exec("legenda= Hello,10,20,300,40,Arial,18,FFFF00,000000");
    QLabel* legend = Form1->Legda;
    QLabel* shadow = Form1->Sombra;
    EXPECT_EQ(legend->text(), QStringLiteral("Hello"));
    EXPECT_EQ(legend->geometry(), QRect(10, 20, 300, 40));
    EXPECT_EQ(shadow->geometry(), QRect(8, 22, 300, 40));
    EXPECT_EQ(legend->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(shadow->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_TRUE(legend->alignment().testFlag(Qt::AlignRight));
    // The trace leaves out the width and height and shows the font size twice.
    EXPECT_EQ(traceAfterWord(), "Hello,10,20,Arial,18,18,FFFF00,000000");
    exec("subtitle=");
    EXPECT_EQ(legend->text(), QStringLiteral("Sem texto."));
    EXPECT_EQ(legend->pos(), QPoint(0, 0));

    exec("ifqn= msg=,hello");
    EXPECT_EQ(traceAfterWord(), "msg=,hello,,,,,,,");

    Form1->LastKey = 13;
    exec("inkey 5");
    EXPECT_EQ(reg(5), "Enter");
    exec("inkey 251");
    EXPECT_EQ(traceAfterWord(), "251 <--- registrador fora de faixa");
}

TEST_F(ScreenWordsTest, FontFileOnlyFromTheAdventureFolder) {
    vtest::writeFile(advDir() + "gothic.ttf", vtest::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // The font file does exist in the folder as "gothic.ttf", so this also shows that "../" is not
    // simply dropped. Qt returns the family name itself when there is no substitute. Substitutions
    // last for the whole process, so the refused path must be tried before the accepted one.
    exec("instalfonte Gothic,../gothic");
    EXPECT_EQ(QFont::substitute(QStringLiteral("Gothic")), QStringLiteral("Gothic"));
    exec("instalfonte Gothic,gothic");
    // The substitute is the family name held in the font file, not the file's name. The
    // instruction adds the ".ttf" ending itself.
    EXPECT_EQ(QFont::substitute(QStringLiteral("Gothic")).toLower(), QStringLiteral("dejavu sans"));
    EXPECT_TRUE(errors.empty());
}

// --- Screen layout ---------------------------------------------------------------

TEST_F(ScreenWordsTest, ScreenAreaForm) {
    TForm1& f = *Form1;
    // The first colour is the text and the second the background: "0000FF" reads back as 0xFF0000
    // (blue) and "FF0000" as kRed. The buffer is resized to the area, so 199,99 is its last pixel.
    exec("deftel= 5,6,200,100,Arial,0000FF,FF0000,B");
    EXPECT_EQ(f.Tela->geometry(), QRect(5, 6, 200, 100));
    EXPECT_EQ(f.ScreenBmp->width(), 200);
    EXPECT_EQ(f.ScreenBmp->height(), 100);
    EXPECT_EQ(px(199, 99), kRed);  // filled with the new brush
    EXPECT_TRUE(f.ScreenBmp->canvas().Font.Bold);
    EXPECT_EQ(f.ScreenBmp->canvas().Font.Color, 0xFF0000);
    // isVisibleTo asks whether the widget would show if PanTel did, so the check works without a
    // window on the screen.
    EXPECT_FALSE(f.Tela->isVisibleTo(f.PanTel));  // no ninth parameter
    exec("deftel= 5,6,200,100,,,,,14");
    EXPECT_TRUE(f.Tela->isVisibleTo(f.PanTel));
    EXPECT_EQ(f.ScreenBmp->canvas().Font.Size, 14);
    // Sizes that do not parse or are out of range leave the buffer alone.
    exec("deftel= 1,1,x,99999999,,,,,14");
    EXPECT_EQ(f.ScreenBmp->width(), 200);
    EXPECT_EQ(f.ScreenBmp->height(), 100);

    f.Msg->setText("keep");
    // "on" by itself keeps the message text, while the form with parameters below clears it.
    exec("defmsg on");
    EXPECT_EQ(msgText(), "keep");
    exec("defmsg= 3,4,50,60,,,,bI");
    EXPECT_EQ(f.Msg->geometry(), QRect(3, 4, 50, 60));
    EXPECT_EQ(msgText(), "");
    EXPECT_FALSE(f.Msg->font().bold());
    EXPECT_TRUE(f.Msg->font().italic());
    exec("defcmd= ,,,,,,,B");
    EXPECT_TRUE(f.Input->font().bold());
    EXPECT_FALSE(f.Input->font().italic());
    exec("defvis off");
    EXPECT_FALSE(f.Abok1->isVisibleTo(f.Abok1->parentWidget()));

    exec("deffnc= 0,0,120,40,,,00FF00");
    EXPECT_EQ(f.PanelBmp->width(), 120);
    EXPECT_EQ(f.PanelBmp->canvas().pixel(119, 39), 0xFF00);

    exec("stretchtel off");
    EXPECT_FALSE(f.Tela->Stretch);
    exec("stretchtel");
    EXPECT_TRUE(f.Tela->Stretch);
}

TEST_F(ScreenWordsTest, SettingsRegistersAndLinks) {
    TForm1& f = *Form1;
    exec("imgfndtela= fundo.jpg");
    exec("imgfndfunc fnc.png");
    EXPECT_EQ(f.Setting(SL::ScreenBackground), "fundo.jpg");
    EXPECT_EQ(f.Setting(SL::FuncPicture), "fnc.png");

    // With "setmsgout" the message position is used as it stands, 10,20. With "setmsgin" it is
    // added to the visor's: 10 + 100 and 20 + 200 give 110,220.
    f.SetSetting(SL::MsgLeft, "10");
    f.SetSetting(SL::MsgTop, "20");
    f.SetSetting(SL::VisorLeft, "100");
    f.SetSetting(SL::VisorTop, "200");
    exec("setmsgout");
    EXPECT_EQ(f.Setting(SL::MsgAbsolute), "*");
    EXPECT_EQ(f.Msg->pos(), QPoint(10, 20));
    exec("setmsgin");
    EXPECT_EQ(f.Setting(SL::MsgAbsolute), "");
    EXPECT_EQ(f.Msg->pos(), QPoint(110, 220));

    // Thousands are grouped with commas, a zero before the point is dropped, the minus sign
    // follows "R$ ", and empty or non-numeric text counts as 0.
    const struct {
        std::string value, money;
    } money[] = {{"12.5", "R$ 12.5"},       {"1234567.25", "R$ 1,234,567.25"}, {"", "R$ 0"},
                 {"casa", "R$ 0"},          {"0.5", "R$ .5"},                  {"1000", "R$ 1,000"},
                 {"-2500.125", "R$ -2,500.125"}};
    for (const auto& c : money) {
        reg(9) = c.value;
        exec("convreg$ 9");
        EXPECT_EQ(reg(9), c.money) << c.value;
    }
    exec("convreg$ 251");  // out of range: nothing

    // Register 250 is the last one, so it shows that clearing reaches the end. The texts are
    // emptied but the names remain.
    f.RegisterNames[250] = "last";
    reg(250) = "x";
    exec("clearregs");
    EXPECT_EQ(reg(0), "");
    EXPECT_EQ(reg(250), "");
    EXPECT_EQ(f.RegisterNames[250], "last");

    exec("baseurl= https://");
    EXPECT_EQ(f.WebPrefix, "https://");
    EXPECT_TRUE(errors.empty());
}

// The word table is looked up directly and nothing is run. Spellings with and without "=" are
// separate entries, so each must be listed, and so is "ckearegs", which scripts may use for
// "clearregs".
TEST_F(ScreenWordsTest, EverySpellingReachesItsInstruction) {
    const struct {
        std::vector<const char*> words;
        TForm3::WordHandler handler;
    } cases[] = {
        {{"showobj="}, &TForm3::DoShowObj},
        {{"tem?", "aquitem?", "objhere?"}, &TForm3::DoObjTest},
        {{"objeto=", "object="}, &TForm3::DoCurrentObj},
        {{"getultobj=", "lastobj="}, &TForm3::DoLastObj},
        {{"instalfonte", "instalfont"}, &TForm3::DoInstallFont},
        {{"ifqn=", "ifvrn="}, &TForm3::DoTraceOnly},
        {{"inptdef="}, &TForm3::DoInputDef},
        {{"inputcode", "inputcode="}, &TForm3::DoInputCode},
        {{"input", "inptreg=", "input=", "inptcmd="}, &TForm3::DoInput},
        {{"align="}, &TForm3::DoAlign},
        {{"legenda=", "subtitle="}, &TForm3::DoLegend},
        {{"inkey"}, &TForm3::DoInkey},
        {{"defmsg=", "defmsg", "deftel=", "deftel", "deftela=", "deftela", "defvis=", "defvis", "defcmd=", "defcmd",
          "deffnc=", "deffnc"},
         &TForm3::DoDefArea},
        {{"stretchtel=", "stretchtel", "stretchtela=", "stretchtela"}, &TForm3::DoStretchTel},
        {{"imgfndtela=", "imgfndtela", "imgfndfunc=", "imgfndfunc"}, &TForm3::DoBackPicture},
        {{"setmsgout", "setmsgin"}, &TForm3::DoMsgPlace},
        {{"clearregs", "ckearegs"}, &TForm3::DoClearRegs},
        {{"baseurl", "baseurl="}, &TForm3::DoBaseUrl},
        {{"convreg$"}, &TForm3::DoConvRegMoney},
    };
    for (const auto& c : cases)
        for (const char* w : c.words) EXPECT_TRUE(wordTable().find(w) == c.handler) << w;
}

}  // namespace
