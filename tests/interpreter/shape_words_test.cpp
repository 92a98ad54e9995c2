// Shapes with their clickable areas, the frame around the panel picture, and
// registers loaded from register files with short and long lines.
#include <gtest/gtest.h>

#include <string>

#include "common/colour.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "interpreter/register_file.h"
#include "player/form1.h"
#include "player/form10.h"
#include "tests/interpreter/interp_support.h"

namespace {

// TColor keeps red in the low byte, so these are the colours that script and settings texts write
// as 102030 and FF0000.
constexpr TColor kBg = 0x302010;
constexpr TColor kRed = 0x0000FF;

class ShapeWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.settings = {{SL::BgColor, "102030"}, {SL::TextColor, "FFFFFF"}, {SL::DisplayMode, "1"}};
        advSpec.scripts = {{"room2", "msg= ok\r\n"}};
        open(advSpec);
        // Modelo is set directly, without SetupMode, so the screen buffer has to be sized and
        // filled here before a shape is drawn.
        Form1->Modelo = "1";
        Form1->ScreenBmp->setSize(200, 150);
        Form1->ScreenBmp->fill(kBg);
    }
    // Cuts the trace after the first blank that follows the word. A trace without such a blank
    // comes back whole, because npos plus 1 wraps to 0.
    std::string afterWord() const { return Form3->TraceLine.substr(Form3->TraceLine.find(' ', 6) + 1); }
    // A register file of n lines "L0", "L1", ...; line 3 is empty and line 4 long.
    void registerFile(const std::string& name, int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += (i == 3 ? "" : i == 4 ? std::string(5000, 'x') : "L" + std::to_string(i)) + "\r\n";
        vtest::writeFile(advDir() + name, text);
    }
};

}  // namespace

TEST_F(ShapeWordsTest, PictureAndTextShapesBecomeAreas) {
    TForm1& f = *Form1;
    Bitmap door(20, 10);
    door.fill(kRed);
    door.saveToFile(advDir() + "door.bmp");
    // The fields used here are the name, x, y and, last, the link. The 20 by 10 picture at (10,
    // 10) reaches to (29, 19), so (30, 19) is the first pixel outside it.
    exec("shape door.bmp,10,10,,,room2");
    EXPECT_EQ(afterWord(), "door.bmp");
    EXPECT_EQ(f.ScreenBmp->canvas().pixel(29, 19), kRed);
    EXPECT_EQ(f.ScreenBmp->canvas().pixel(30, 19), kBg);
    const TLink& a = f.Links[0];
    EXPECT_TRUE(a.Active);
    EXPECT_EQ(a.Link, "room2");
    EXPECT_EQ(a.CursorIdx, 1);
    EXPECT_EQ(std::vector<int>({a.X, a.Y, a.Width, a.Height}), std::vector<int>({10, 10, 20, 10}));
    EXPECT_EQ(f.NextLinkTel, 1);

    // Mode "4" at zoom 2: the text at (40, 60), underlined, its area the text's size.
    f.Modelo = "4";
    Form10->Surface.setSize(300, 300);
    Form10->Surface.fill(kBg);
    Form3->Zoom = 2.0;
    exec("shape Open,20,30,,,:open");
    const TLink& t = f.Links[1];
    EXPECT_EQ(t.Link, ":open");
    EXPECT_EQ(t.X, 40);
    EXPECT_EQ(t.Y, 60);
    EXPECT_EQ(t.Width, Form10->Surface.canvas().textWidth("Open"));
    EXPECT_GT(t.Height, 0);
    Form3->Zoom = 1.0;

    exec("shape");
    EXPECT_EQ(afterWord(), " <--- informe nome do shape/texto");
    // A name with a picture's extension is looked up as a file, whereas "Open" was drawn as text.
    exec("shape nada.png,1,1");
    EXPECT_EQ(afterWord(), "nada.png <--- arquivo inexistente!");
}

TEST_F(ShapeWordsTest, FrameAroundThePanelPicture) {
    TForm1& f = *Form1;
    // With this page active and TelAber hidden the frame goes on Imp. It is 3 pixels wide, so on a
    // 40 by 30 picture the corners turn red and (20, 15) lies well inside.
    f.Abok0->setActivePage("0");
    f.TelAber->hide();
    f.Imp->bitmap().setSize(40, 30);
    f.Imp->bitmap().fill(kBg);
    exec("borda= 3,FF0000");
    EXPECT_EQ(f.Imp->bitmap().canvas().pixel(0, 0), kRed);
    EXPECT_EQ(f.Imp->bitmap().canvas().pixel(39, 29), kRed);
    EXPECT_EQ(f.Imp->bitmap().canvas().pixel(20, 15), kBg);  // the inside stays
}

TEST_F(ShapeWordsTest, RegisterFileRunsWithShortAndLongLines) {
    TForm1& f = *Form1;
    registerFile("level2.rgs", 20);
    const struct {
        const char* line;
        std::string message;
        int firstChanged, count;
    } cases[] = {
        {"loadregs level2,10,0,5", "", 10, 5},
        {"loadregs level2.rgs,10,18,5", "", 10, 2},  // stops at the file's end
        {"loadregs level2,248,0,5", "", 248, 3},     // stops past the last register
        {"loadregs level2,10,,5", W(" <--- índice inicial não numérico"), 0, 0},
        {"loadregs level2,,0,5", W(" <--- não definiu registrador inicial"), 0, 0},
        {"loadregs level2,x,0,5", W(" <--- registrador inicial não numérico"), 0, 0},
        {"loadregs level2,300,0,5", " <--- registrador fora da faixa", 0, 0},
        {"loadregs level2,10,20,1", W(" <--- índice maior que total de linhas"), 0, 0},
        {"loadregs level2,10,0,", W(" <--- quantidade não numérica"), 0, 0},
        {"loadregs level2,10,0,21", W(" <--- quantidade maior que total de linhas"), 0, 0},
        {"loadregs nada,10,0,1", W(" <--- arquivo não existe"), 0, 0},
        {"loadregs ../level2,10,0,1", W(" <--- arquivo não existe"), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        for (auto& r : f.Registers) r = "-";
        exec(c.line);
        const std::string trace = afterWord();
        EXPECT_TRUE(vstr::endsWith(trace, c.message)) << trace;
        int changed = 0;
        for (int i = 0; i <= f.RegisterCount; ++i)
            if (f.Registers[static_cast<size_t>(i)] != "-") ++changed;
        EXPECT_EQ(changed, c.count);
        EXPECT_EQ(static_cast<int>(f.Registers.size()), f.RegisterCount + 1);
    }
    exec("loadregs level2,10,2,3");
    EXPECT_EQ(f.Registers[10], "L2");
    EXPECT_EQ(f.Registers[11], "");
    EXPECT_EQ(f.Registers[12], std::string(5000, 'x'));
    EXPECT_EQ(afterWord(), "level2,10,2,3");

    // Without a file the adventure's own register file comes back, whole.
    vtest::writeFile(advDir() + f.AdvName + ".rgs", "a\r\nb\r\n");
    exec("loadregs");
    EXPECT_EQ(f.Registers[0], "a");
    EXPECT_EQ(f.Registers[1], "b");
    // Register 2 still held the marker "-" until now. Loading the adventure's own file replaces
    // the whole list and leaves the registers past its two lines empty.
    EXPECT_EQ(f.Registers[2], "");
    EXPECT_EQ(static_cast<int>(f.Registers.size()), f.RegisterCount + 1);
}
