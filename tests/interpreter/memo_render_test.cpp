// The memo renderer: a tagged text laid out into the viewer's picture, checked
// by its pixels and the hot areas it registers.
#include <QImage>
#include <QLabel>
#include <cstdlib>
#include <memory>

#include "common/colour.h"
#include "interpreter/memo_render.h"
#include "player/links.h"
#include "tests/interpreter/interp_support.h"

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;

class MemoRenderTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.objects = {"lamp", "Lamp", "A lamp", "jog", "lamp.png", "", "", ""};
        open(advSpec);
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(qRgb(0, 255, 0));
        ASSERT_TRUE(img.save(QString::fromStdString(advDir() + "lamp.png"), "PNG"));
        TForm1& f = *Form1;
        f.Modelo = "1";
        f.TextColor = "000000";
        f.BgColor = "FFFFFF";
        f.FontName = "Arial";
        f.FontSize = 10;
        f.FontBold = f.FontItalic = f.FontUnderline = false;
        f.TextAlign = "left";
        f.MargemL = f.MargemR = f.MargemT = 0;
        panel = new QWidget(f.Abok0->page("0"));
        image = new Picture(panel, "moImg");
        backdrop = new Picture(panel, "moFnd");
        track = new QLabel(panel);
        thumb = new QLabel(panel);
    }
    void TearDown() override {
        delete panel;
        InterpTest::TearDown();
    }
    const Bitmap& render(const std::string& text, int width = 300, int height = 200) {
        Form3->RenderMemo(text, 0, 0, width, height, 0, "000000", "FFFFFF", "", panel, image, backdrop, track, thumb);
        return image->bitmap();
    }
    // Rows and columns that hold pixels of colour c (or any non-background colour when c < 0).
    static bool marked(const Bitmap& b, int x, int y, TColor c) {
        const TColor p = b.canvas().pixel(x, y);
        // Text is drawn smoothed: its pixels come near the colour.
        return c < 0 ? p != clWhite
                     : std::abs(vcolour::red(p) - vcolour::red(c)) < 90 &&
                           std::abs(vcolour::green(p) - vcolour::green(c)) < 90 &&
                           std::abs(vcolour::blue(p) - vcolour::blue(c)) < 90;
    }
    static bool rowHas(const Bitmap& b, int y0, int y1, TColor c = -1) {
        for (int y = y0; y < y1 && y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                if (marked(b, x, y, c)) return true;
        return false;
    }
    static int leftmost(const Bitmap& b, TColor c = -1) {
        for (int x = 0; x < b.width(); ++x)
            for (int y = 0; y < b.height(); ++y)
                if (marked(b, x, y, c)) return x;
        return -1;
    }
    static int rightmost(const Bitmap& b) {
        for (int x = b.width() - 1; x >= 0; --x)
            for (int y = 0; y < b.height(); ++y)
                if (marked(b, x, y, -1)) return x;
        return -1;
    }
    static int textWidth(const std::string& s, int size = 10) {
        Bitmap b(1, 1);
        b.canvas().Font = makeFont("Arial", size, clBlack);
        return b.canvas().textWidth(s);
    }
    bool thumb_visible() const { return thumb->isVisibleTo(panel); }
    QWidget* panel = nullptr;
    Picture* image = nullptr;
    Picture* backdrop = nullptr;
    QLabel* track = nullptr;
    QLabel* thumb = nullptr;
};

TEST_F(MemoRenderTest, LinesColoursFontsAlignmentAndMargins) {
    const int lh = 15;  // 10 + 10 div 2
    const Bitmap& b = render("one \xA7\xA7two");
    EXPECT_EQ(b.width(), 290);
    EXPECT_TRUE(rowHas(b, 0, lh));
    EXPECT_FALSE(rowHas(b, lh, 2 * lh));
    EXPECT_TRUE(rowHas(b, 2 * lh, 3 * lh));

    EXPECT_TRUE(rowHas(render("#color,FF0000 red"), 0, lh, kRed));
    EXPECT_FALSE(rowHas(render("plain"), 0, lh, kRed));
    // A bigger font draws below the default line.
    EXPECT_FALSE(rowHas(render("W"), 14, 30));
    EXPECT_TRUE(rowHas(render("#size,30,45 W"), 14, 30));
    EXPECT_ANY_THROW(render("#size,big x"));

    const int w = textWidth("word");
    EXPECT_LE(leftmost(render("word")), 2);
    EXPECT_GE(leftmost(render("#align,right word")), 290 - w - 2);
    EXPECT_EQ(Form1->TextAlign, "right");
    const int centre = leftmost(render("#align,center word"));
    EXPECT_NEAR(centre, (290 - w) / 2, 3);
    Form1->TextAlign = "left";
    Form1->MargemL = 50;
    Form1->MargemT = 40;
    const Bitmap& m = render("word");
    EXPECT_GE(leftmost(m), 50);
    EXPECT_FALSE(rowHas(m, 0, 40));
    // A long text wraps inside the right margin.
    Form1->MargemL = 0;
    Form1->MargemT = 0;
    Form1->MargemR = 100;
    EXPECT_LT(rightmost(render("aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn ooo ppp")), 190);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MemoRenderTest, LinkAreaIsWhereItsTextIsDrawn) {
    Form1->ExitNorth = "sala2";
    Form1->MargemL = 30;
    const Bitmap& b = render("see @the door|:porta| and @go north|@norte| now");
    const TLink& door = Form1->Links[60];
    ASSERT_TRUE(door.Active);
    EXPECT_EQ(door.Content, "the door");
    EXPECT_EQ(door.Link, ":porta");
    EXPECT_EQ(door.X, 30 + textWidth("see "));
    EXPECT_EQ(door.Y, 0);
    EXPECT_EQ(door.Width, textWidth("the door"));
    EXPECT_EQ(Form1->Links[61].Link, "sala2");
    // The caption's pixels lie inside its area, and a click there hits the link.
    bool inked = false;
    for (int x = door.X; x < door.X + door.Width; ++x)
        for (int y = door.Y; y < door.Y + door.Height; ++y) inked = inked || b.canvas().pixel(x, y) != clWhite;
    EXPECT_TRUE(inked);
    EXPECT_EQ(HitTestLinks(Form1->Links, kLinksMd3, door.X + 2, door.Y + 2), 60);
    EXPECT_EQ(HitTestLinks(Form1->Links, kLinksMd3, 2, 2), -1);
    // The 41st link of one text reuses its first slot.
    std::string many;
    for (int i = 0; i < 41; ++i) many += "@L" + std::to_string(i) + "|:x| ";
    Form1->NextLinkMd3 = kLinksMd3.First;
    render(many, 300, 2000);
    EXPECT_EQ(Form1->Links[60].Content, "L40");
    EXPECT_EQ(Form1->Links[61].Content, "L1");
}

TEST_F(MemoRenderTest, LineBufferAndTemporaryRoomAcrossTags) {
    constexpr int lh = 15;
    // Where the text of a line starts; -1 for an empty line.
    auto leftmostOn = [](const Bitmap& b, int line) {
        for (int x = 0; x < b.width(); ++x)
            for (int y = line * lh; y < (line + 1) * lh && y < b.height(); ++y)
                if (marked(b, x, y, -1)) return x;
        return -1;
    };
    const struct {
        const char* text;
        int line;          // the line that holds the last word
        int left, right;   // the range its first ink lies in
    } cases[] = {
        {"a \xA7#posxy,0 b", 1, 0, 3},                    // an empty buffer adds no line
        {"a #posxy,0 b", 1, 0, 3},                         // a full one ends its line
        {"#mgleft,50,30 a \xA7 b \xA7 c", 2, 50, 53},      // a countdown at 0 still holds
        {"#mgleft,50,30 a \xA7 b \xA7 c \xA7 d", 3, 0, 3},  // below 0 the margin returns
        {"#mgleft,50,20 a \xA7 b \xA7 c", 2, 0, 3},
        // The room kept beside a picture counts down the same way.
        {"#fig,lamp.png,,,,20,30,left a \xA7 b \xA7 c", 2, 20, 23},
        {"#fig,lamp.png,,,,20,30,left a \xA7 b \xA7 c \xA7 d", 3, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Bitmap& b = render(c.text);
        const int left = leftmostOn(b, c.line);
        EXPECT_GE(left, c.left);
        EXPECT_LE(left, c.right);
        EXPECT_EQ(leftmostOn(b, c.line + 1), -1);
    }
}

TEST_F(MemoRenderTest, LinkSlotsRunOnFromMemoToMemo) {
    TForm1& f = *Form1;
    f.NextLinkMd3 = 98;
    render("@a|:x| @b|:y|");
    EXPECT_EQ(f.Links[98].Content, "a");
    EXPECT_EQ(f.Links[99].Content, "b");
    render("@c|:z|");
    EXPECT_EQ(f.Links[60].Content, "c");  // after 99 the ring starts again
    EXPECT_TRUE(f.Links[60].Active);
    EXPECT_FALSE(f.Links[98].Active);  // the last memo's links are gone
    EXPECT_FALSE(f.Links[99].Active);
    EXPECT_EQ(f.NextLinkMd3, 61);
}

TEST_F(MemoRenderTest, PictureInputAndRegisters) {
    // A picture floating left: the text runs beside it, then returns to the margin.
    const Bitmap& b = render("#fig,lamp.png,:pega,,,20,20,left a \xA7 b \xA7 c \xA7 d");
    EXPECT_EQ(b.canvas().pixel(5, 5), kGreen);
    const TLink& pic = Form1->Links[60];
    EXPECT_EQ(pic.Content, "lamp.png");
    EXPECT_EQ(pic.Link, ":pega");
    EXPECT_EQ(QRect(pic.X, pic.Y, pic.Width, pic.Height), QRect(0, 0, 20, 20));
    int firstTextX = b.width();
    for (int x = 20; x < b.width(); ++x)
        if (b.canvas().pixel(x, 7) != clWhite) {
            firstTextX = x;
            break;
        }
    EXPECT_LT(firstTextX, 40);  // "a" right of the picture
    bool lastLineAtMargin = false;
    for (int x = 0; x < 10; ++x)
        for (int y = 45; y < 60; ++y) lastLineAtMargin = lastLineAtMargin || b.canvas().pixel(x, y) != clWhite;
    EXPECT_TRUE(lastLineAtMargin);
    // The object's picture only while it is carried.
    EXPECT_EQ(render("#objeto,lamp,jog,0,0,20,20 x").canvas().pixel(17, 17), kGreen);
    EXPECT_NE(render("#objeto,lamp,loc,0,0,20,20 x").canvas().pixel(17, 17), kGreen);

    // The input box inside the memo.
    render("name: #input,12,,5,0,100,20 end");
    QPlainTextEdit* box = Form1->InputReg;
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(box->toolTip(), QStringLiteral("*"));
    EXPECT_EQ(Form1->MonInputReg, 12);
    EXPECT_EQ(box->size(), QSize(100, 20));
    EXPECT_EQ(box->pos(), panel->mapTo(box->parentWidget(), QPoint(5, 0)));

    // Register tags print as the text they stand for.
    Form1->Registers[5] = "hello";
    Form1->Registers[6] = "1234.5";
    const QImage byTag = render("#5").image();
    EXPECT_EQ(byTag, render("hello").image());
    const QImage money = render("#$,6").image();
    EXPECT_EQ(money, render("1,234.50").image());
    EXPECT_EQ(render("#999 x").image(), render("x").image());

    // Extreme numbers in tags stay within the picture's limits.
    const Bitmap& wild = render(
        "#fig,lamp.png,:a,2147483647,-2147483648,2147483647,2147483647,right #posxy,2147483647,2147483647 "
        "#input,1,,2147483647,2147483647,2147483647 x #mgleft,-2147483648,99 #size,9999,2147483647 y "
        "#fig,lamp.png,,,,2147483647,5,center z");
    EXPECT_LE(wild.height(), vmemo::kMaxHeight);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MemoRenderTest, ScrollThumbSearchEnds) {
    const struct {
        int viewer, picture, step, thumb;
    } cases[] = {
        {200, 200, 5, 200},    // fits
        {200, 1000, 5, 40},    // 200 - 800 div 5
        {100, 1000, 12, 25},   // the step grows until the thumb is 20 or more
        {10, 5000, 4991, 10},  // a viewer lower than 20 pixels still ends
    };
    for (const auto& c : cases) {
        int step = 0, thumb = 0;
        vmemo::scrollThumb(c.viewer, c.picture, step, thumb);
        EXPECT_EQ(step, c.step) << c.viewer;
        EXPECT_EQ(thumb, c.thumb) << c.viewer;
    }
    // Through the renderer: "auto" shows the bar only for a text taller than the viewer.
    Form3->MemoScrollBar = "auto";
    render("x", 300, 100);
    EXPECT_FALSE(thumb_visible());
    std::string tall;
    for (int i = 0; i < 30; ++i) tall += "line \xA7";
    render(tall, 300, 100);
    EXPECT_TRUE(thumb_visible());
    EXPECT_GE(Form1->ObjViewStep, 5);
    EXPECT_EQ(Form1->ObjViewMax, 100 - thumb->height());
    Form3->MemoScrollBar.clear();
}

}  // namespace
