/*
 * Checks the two ways the player writes text: PrintText, which puts text into the box MsgMd0 with
 * the chosen effect, and PrintTextGraphic, which draws text and links on a picture. Drawing also
 * fills entries of Form1's Links table, moves the next-slot counter of the surface concerned and
 * leaves the print position for a later call. The fixture sets fonts, colours and sizes to known
 * values, and the tests derive their expected positions from them. Many calls share the same
 * Form1, so the order of the calls inside a test matters.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPlainTextEdit>

#include "common/colour.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "player/form1.h"
#include "player/form10.h"
#include "tests/support.h"

namespace {

// The settings take colours as red-first text, while TColor has red in the low byte, so "102030"
// is 0x302010.
constexpr TColor kRed = 0x0000FF;    // "FF0000"
constexpr TColor kGreen = 0x00FF00;  // "00FF00", the link colour
constexpr TColor kBlue = 0xFF0000;   // "0000FF", the visited-link colour
constexpr TColor kBack = 0x302010;   // "102030", the background

class TextWritersTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        TForm1& f = *Form1;
        f.BgColor = "102030";
        f.TextColor = "FFFFFF";
        f.LinkColor = "00FF00";
        f.VLinkColor = "0000FF";
        f.FontName = "Arial";
        f.FontSize = 10;  // line step 15
        f.LineSpacing = 0;
        f.TextPenWidth = 1;
        f.TextUnderlineOffset = 0;
        // The widget and the bitmap behind it get the same size, and screenPixel reads the bitmap.
        f.Tela->resize(200, 100);
        f.ScreenBmp->setSize(200, 100);
        f.ScreenBmp->fill(kBack);

        // A text box of five lines at the font's line step.
        FontSpec font;
        font.Name = "Arial";
        font.Size = 10;
        setWidgetFont(f.MsgMd0, font);
        // 75 pixels are five lines of 15, the capacity that the effect cases count on.
        f.MsgMd0->resize(400, 75);
        f.MsgMd0->clear();
        f.TypeDelay = 0;
    }
    std::string box() const { return vtext::fromQ(Form1->MsgMd0->toPlainText()); }
    void setBox(const std::string& text) { Form1->MsgMd0->setPlainText(vtext::toQ(text)); }
    // Measured on the canvas that is drawn on, so the expected positions hold whatever font the
    // machine puts in place of Arial.
    int width(const std::string& text) const { return Form1->ScreenBmp->canvas().textWidth(text); }
    TColor screenPixel(int x, int y) const { return Form1->ScreenBmp->canvas().pixel(x, y); }
};

}  // namespace

TEST_F(TextWritersTest, MarkersByDisplayMode) {
    // The literal is split after \xA7 because b is a hex digit and would otherwise be read as part
    // of the escape.
    const std::string text = "a\xA7" "b~c^d";
    const struct {
        const char* mode;
        std::string section, tilde;
    } cases[] = {
        {"0", "a\r\nb~c^d", "a\xA7" "b c^d"},
        {"1", "a\r\nb~c^d", "a\xA7" "b c^d"},
        {"2", "a<br>b~c^d", "a\xA7" "b&nbsp;c^d"},
        {"3", text, "a\xA7" "b c^d"},
        {"4", text, "a\xA7" "b c^d"},
        {"7", "ab~c^d", "a\xA7" "b c^d"},
    };
    // A call converts only the marker it is given and leaves the others in place. The section sign
    // depends on the mode: a line break, "<br>", unchanged or dropped. The tilde becomes a space,
    // or "&nbsp;" in mode 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Form1->Modelo = c.mode;
        EXPECT_EQ(Form1->ConvertSpecialChars('\xA7', text), c.section);
        EXPECT_EQ(Form1->ConvertSpecialChars('~', text), c.tilde);
        EXPECT_EQ(Form1->ConvertSpecialChars('^', text), "a\xA7" "b~c,d");
        EXPECT_EQ(Form1->ConvertSpecialChars('b', text), "a\xA7~c^d");  // any other marker is removed
    }
}

TEST_F(TextWritersTest, TextBoxEffects) {
    // The box gives its text back with plain \n, so \r\n in the input is \n in the result. "down"
    // puts two empty lines above three lines of text to reach five, "botton" drops the first of
    // six, and an unknown effect writes nothing.
    const struct {
        const char* effect;
        int delay;
        std::string before, text, after;
    } cases[] = {
        {"", 0, "x", "ab\r\ncd", "xab\ncd"},
        {"", 1, "", "ok\r\n", "ok\n"},
        {"direto", 0, "x", "y\r\nz", "xy\nz"},
        {"direct", 0, "", "y", "y"},
        // Capacity 5: the text stays at the bottom.
        {"down", 0, "l1\nl2", "\r\nl3", "\n\nl1\nl2\nl3"},
        {"botton", 0, "1\n2\n3\n4\n5", "\r\n6", "2\n3\n4\n5\n6"},
        // Each display line enters at the last of the five lines.
        {"scrollup", 0, "", "a\r\nb", "\n\n\na\nb"},
        {"scrollup", 1, "\n\n\na\nb", "c", "\n\na\nb\nc"},
        {"xyz", 0, "x", "y", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + "/" + c.text);
        Form1->ScrollMode = c.effect;
        Form1->TypeDelay = c.delay;
        // The starting text is set anew for each case, so no case depends on what the one before
        // it left.
        setBox(c.before);
        Form1->PrintText(c.text);
        EXPECT_EQ(box(), c.after);
    }
}

TEST_F(TextWritersTest, ScrollUpBreaksLongTextsIntoTheBoxWidth) {
    Form1->ScrollMode = "scrollup";
    Form1->MsgMd0->resize(120, 150);  // ten lines
    const std::string text = "um dois tres quatro cinco seis sete oito nove dez onze doze";
    Form1->PrintText(text);

    std::string words;
    int lines = 0;
    const QFontMetrics fm(Form1->MsgMd0->font());
    for (const auto& line : vlines::split(box())) {
        // The empty lines that push the text to the bottom are not part of the text.
        if (line.empty()) continue;
        ++lines;
        // A line can keep the space at which it was broken, so the width is taken without it. The
        // words are joined untrimmed and must give the original text exactly.
        EXPECT_LE(fm.horizontalAdvance(vtext::toQ(line).trimmed()), 120) << line;
        words += line;
    }
    EXPECT_GT(lines, 1);
    EXPECT_EQ(words, text);
    EXPECT_EQ(vlines::split(box()).size(), 10u);
}

TEST_F(TextWritersTest, TypingStopsWaitingWhenTheProgramEnds) {
    Form1->ScrollMode = "";
    // Waiting out even one such delay would break the one-second limit, so the wait has to notice
    // the end flag.
    Form1->TypeDelay = 100000;
    vapp::terminate();
    QElapsedTimer t;
    t.start();
    Form1->PrintText("abc");
    EXPECT_LT(t.elapsed(), 1000);
    // The flag belongs to the program and not to this test, so it must be cleared for the tests
    // that follow.
    vapp::resetTerminated();
    EXPECT_EQ(box(), "abc");
}

TEST_F(TextWritersTest, LinksTakeTheSurfacesRingSlots) {
    TForm1& f = *Form1;
    f.ExitNorth = "corredor";
    // Slot 19 is the last of the screen's ring: the first link goes there, the second into slot 0,
    // and the counter ends at 1.
    f.NextLinkTel = 19;
    // The target "@norte" stands for the room's north exit, so the second link stores "corredor".
    f.PrintTextGraphic("ir @HH|sala&Prm=2| e @Ir|@norte|", "", "", "0", 10, 20, 0, 0, 0, f.Tela);

    const TLink& first = f.Links[19];
    EXPECT_TRUE(first.Active);
    EXPECT_EQ(first.Content, "HH");
    EXPECT_EQ(first.Link, "sala&Prm=2");  // the click hands the parameters on
    EXPECT_EQ(first.X, 10 + width("ir "));
    EXPECT_EQ(first.Y, 20);
    EXPECT_EQ(first.Width, width("HH"));
    EXPECT_EQ(first.Height, f.ScreenBmp->canvas().textHeight("HH"));
    EXPECT_EQ(first.CursorIdx, 1);
    EXPECT_TRUE(f.Prm.empty());

    const TLink& second = f.Links[0];
    EXPECT_EQ(second.Link, "corredor");
    // The text is laid out piece by piece, a word with the space after it, so the expected
    // position adds up the widths of the same pieces.
    EXPECT_EQ(second.X, 10 + width("ir ") + width("HH") + width(" ") + width("e "));
    EXPECT_EQ(f.NextLinkTel, 1);
    EXPECT_EQ(f.PrintY, 20 + 15);

    // The link is underlined in the link colour, a line of fontSize div 2 +
    // fontSize - 1 below the top.
    EXPECT_EQ(screenPixel(first.X + 1, 20 + 14), kGreen);

    // Without a pen width the screen draws no underline.
    f.TextPenWidth = 0;
    f.PrintTextGraphic("@HH|x|", "", "", "0", 0, 60, 0, 0, 0, f.Tela);
    EXPECT_EQ(screenPixel(1, 60 + 14), kBack);
}

TEST_F(TextWritersTest, BackColourFillsTheBoxUnlessItIsTheBackground) {
    TForm1& f = *Form1;
    f.PrintTextGraphic("a", "", "", "FF0000", 50, 50, 100, 40, 0, f.Tela);
    // The box starts at 50,50 and is 100 by 40, so its last pixel is 149,89, and 150,90 lies just
    // outside.
    EXPECT_EQ(screenPixel(149, 89), kRed);
    EXPECT_EQ(screenPixel(50, 89), kRed);
    EXPECT_EQ(screenPixel(150, 90), kBack);
    EXPECT_EQ(screenPixel(49, 49), kBack);

    for (const char* back : {"0", "102030"}) {
        f.PrintTextGraphic("a", "", "", back, 0, 0, 40, 40, 0, f.Tela);
        EXPECT_EQ(screenPixel(39, 39), kBack) << back;
    }
}

TEST_F(TextWritersTest, LineBreaksWrapsAndPrintPosition) {
    TForm1& f = *Form1;
    // The links of this test are found relative to this slot, so the counter must not wrap during
    // the three screen calls.
    const int before = f.NextLinkTel;

    // "§" ends the line on the screen.
    f.PrintTextGraphic("x \xA7@L|s|", "", "", "0", 5, 0, 0, 0, 0, f.Tela);
    EXPECT_EQ(f.Links[before].X, 5);
    EXPECT_EQ(f.Links[before].Y, 15);

    // A final " §" leaves an empty line.
    f.PrintTextGraphic("abc \xA7", "", "", "0", 0, 10, 0, 0, 0, f.Tela);
    EXPECT_EQ(f.PrintY, 10 + 15 + 15);

    // A word wider than the box goes on a line of its own.
    f.PrintTextGraphic("@Longo|s|", "", "", "0", 30, 40, 5, 0, 0, f.Tela);
    // The box is 5 wide, so the word does not fit and moves down one line, from 40 to 55, even
    // though nothing stands before it.
    EXPECT_EQ(f.Links[before + 1].X, 30);
    EXPECT_EQ(f.Links[before + 1].Y, 40 + 15);

    // Position -1 is the print position.
    f.PrintX = 7;
    f.PrintY = 33;
    f.PrintTextGraphic("@A|b|", "", "", "0", -1, -1, 0, 0, 0, f.Tela);
    EXPECT_EQ(f.Links[before + 2].X, 7);
    EXPECT_EQ(f.Links[before + 2].Y, 33);
    EXPECT_EQ(f.PrintY, 33 + 15);

    // On the panel picture "§" is a character and the link takes a "pan" slot.
    f.Imp->bitmap().setSize(200, 50);
    f.Imp->resize(200, 50);
    // The panel has its own counter, so the link goes to slot 40 whatever the screen's counter
    // holds.
    f.NextLinkPan = 40;
    f.PrintTextGraphic("x \xA7@L|s|", "", "", "0", 0, 0, 0, 0, 0, f.Imp);
    EXPECT_EQ(f.Links[40].Y, 0);
    EXPECT_GT(f.Links[40].X, 0);
    EXPECT_EQ(f.NextLinkPan, 41);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TextWritersTest, PageBufferGrowsAndTakesItsOwnSlots) {
    TForm1& f = *Form1;
    f.TelMod3.setSize(200, 50);
    f.TelMod3.fill(kBack);
    // The page buffer's ring runs from 60 to 99, so after slot 99 the counter goes back to 60.
    f.NextLinkMd3 = 99;
    f.PrintTextGraphic("@P|q|", "", "", "0", 0, 40, 0, 100, 0, f.TelMod3);

    // The text starts at 40 and its box is 100 high, so a buffer of 50 has to grow to 140.
    EXPECT_EQ(f.TelMod3.height(), 140);
    EXPECT_EQ(f.TelMod3.canvas().pixel(100, 120), kBack);  // the new part takes the background
    EXPECT_EQ(f.Links[99].Content, "P");
    EXPECT_EQ(f.Links[99].Link, "q");
    EXPECT_EQ(f.Links[99].Y, 40);
    EXPECT_EQ(f.NextLinkMd3, 60);
    // Links on the page are underlined in the visited-link colour.
    EXPECT_EQ(f.TelMod3.canvas().pixel(1, 40 + 14), kBlue);
}

TEST_F(TextWritersTest, HiddenMemoAndEmptyTexts) {
    TForm1& f = *Form1;
    // The text "$" is replaced by the lines of Memo3, so the link found afterwards comes from
    // there.
    f.Memo3 = {"@M|m|"};
    f.NextLinkTel = 3;
    f.PrintTextGraphic("$", "", "", "0", 0, 0, 0, 0, 0, f.Tela);
    EXPECT_EQ(f.Links[3].Content, "M");

    Bitmap empty(200, 30), placeholder(200, 30);
    empty.fill(kBack);
    placeholder.fill(kBack);
    f.PrintTextGraphic("  ", "", "", "0", 0, 0, 0, 0, 0, empty);
    f.PrintTextGraphic(W("Sem texto."), "", "", "0", 0, 0, 0, 0, 0, placeholder);
    EXPECT_TRUE(empty.image() == placeholder.image());
    // Without this third picture the comparison above would also hold if neither call had drawn
    // anything.
    Bitmap blank(200, 30);
    blank.fill(kBack);
    EXPECT_FALSE(empty.image() == blank.image());
}

TEST_F(TextWritersTest, MonitorIsDrawnOnlyInItsModeAndMapLinksTakeNoSlot) {
    TForm1& f = *Form1;
    Picture* monitor = Form10->Monitor;
    monitor->bitmap().setSize(100, 50);
    monitor->bitmap().fill(kBack);
    // Read before the calls below, so the last check covers the monitor as well as the map.
    const int tel = f.NextLinkTel;

    f.Modelo = "1";
    f.PrintTextGraphic("@A|b|", "", "", "FF0000", 0, 0, 50, 20, 0, monitor);
    EXPECT_EQ(monitor->bitmap().canvas().pixel(49, 19), kBack);
    f.Modelo = "4";
    f.PrintTextGraphic("@A|b|", "", "", "FF0000", 0, 0, 50, 20, 0, monitor);
    EXPECT_EQ(monitor->bitmap().canvas().pixel(49, 19), kRed);

    f.MapJog->bitmap().setSize(100, 50);
    f.PrintTextGraphic("@A|b|", "", "", "FF0000", 0, 0, 50, 20, 0, f.MapJog);
    EXPECT_EQ(f.MapJog->bitmap().canvas().pixel(49, 19), kRed);
    EXPECT_EQ(f.NextLinkTel, tel);
}
