/*
 * Runs script lines that change the player's settings, vocabulary script, panel picture, text
 * boxes and screen canvas, and checks what they leave behind. A fixture opens a small adventure;
 * the tests then pass lines to the interpreter and compare the state held by Form1 with the text
 * traced by Form3. A refused setting, picture or canvas value must leave the state as it was,
 * while some other words fall back to a default. Cases within a test share one Form1 and often
 * build on each other, so their order counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/colour.h"
#include "common/settings_lines.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "player/form1.h"
#include "tests/interpreter/interp_support.h"

namespace {

// Its adventure has an extra script, "comandos2", for the vocabulary words to find.
class PanelWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.scripts = {{"comandos2", "ABRIR,abrir\r\n"}};
        advSpec.registers = {"zero", "73"};
        open(advSpec);
        Form1->RegisterNames[1] = "linha";
        Form1->Modelo = "1";
    }
    // The line number prefix takes six characters, so the search starts at the command word and
    // finds the blank that ends it: "   0: defini= 73,x" gives "73,x".
    std::string traceAfterWord() const { return Form3->TraceLine.substr(Form3->TraceLine.find(' ', 6) + 1); }
};

}  // namespace

TEST_F(PanelWordsTest, SettingsLinesChangeOnlyInsideTheList) {
    TForm1& f = *Form1;
    const size_t lines = f.Settings.size();
    // Valid line numbers are therefore 0 to 109, which the cases 109 and 110 below rely on.
    ASSERT_EQ(lines, 110u);
    // A tilde in the value becomes a blank in mode 1 and a non-breaking space entity in mode 2,
    // and the caret becomes a comma. The trace shows the value after this change, as it is stored.
    // A missing line number counts as -1 and is refused like any other number outside the list.
    const struct {
        const char* mode;
        std::string line;
        int index;  // -1: out of the list
        std::string value, trace;
    } cases[] = {
        {"1", W("defini= 73,Não~entendi"), 73, W("Não entendi"), W("73,Não entendi")},
        {"2", W("defini= 73,Não~entendi^ sim"), 73, W("Não&nbsp;entendi, sim"), W("73,Não&nbsp;entendi, sim")},
        {"1", "defini= $linha,x\xA7y", 73, "x\xA7y", "73,x\xA7y"},
        {"1", "defini= 109,fim", 109, "fim", "109,fim"},
        {"1", "defini= 0,12", 0, "12", "0,12"},
        {"1", "defini= 110,x", -1, "", W("110 <- fora da faixa válida")},
        {"1", "defini= -1,x", -1, "", W("-1 <- fora da faixa válida")},
        {"1", "defini= ,x", -1, "", W("-1 <- fora da faixa válida")},
        {"1", "defini= 2147483647,x", -1, "", W("2147483647 <- fora da faixa válida")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        f.Modelo = c.mode;
        const Lines before = f.Settings;
        exec(c.line);
        EXPECT_EQ(traceAfterWord(), c.trace);
        // Asserted, not just expected, because the next check indexes into the list.
        ASSERT_EQ(f.Settings.size(), lines);
        if (c.index >= 0) {
            EXPECT_EQ(f.Settings[static_cast<size_t>(c.index)], c.value);
        } else {
            EXPECT_EQ(f.Settings, before);
        }
    }
    // A shorter list is never written past its end.
    f.Settings.resize(50);
    exec("defini= 73,x");
    EXPECT_EQ(f.Settings.size(), 50u);
    EXPECT_EQ(traceAfterWord(), W("73 <- fora da faixa válida"));
    EXPECT_TRUE(errors.empty());
}

// Here the line numbers are valid and the value decides whether defini= writes.
TEST_F(PanelWordsTest, AValueThatOpeningWouldRefuseIsNotWritten) {
    TForm1& f = *Form1;
    const struct {
        std::string line;
        int index;
        bool written;
    } cases[] = {
        {"defini= 16,5000", SL::FontSize, false},         {"defini= 16,grande", SL::FontSize, false},
        {"defini= 16,-1", SL::FontSize, false},           {"defini= 16,20", SL::FontSize, true},
        {"defini= 5,", SL::RegisterCount, false},         {"defini= 5,3000000", SL::RegisterCount, false},
        {"defini= 18,zzzzzz", SL::BgColor, false},        {"defini= 18,FFF", SL::BgColor, false},
        {"defini= 31,", SL::MsgBgColor, false},           {"defini= 18,00ff00", SL::BgColor, true},
        {"defini= 94,", SL::FuncColor, true},             {"defini= 94,azul", SL::FuncColor, false},
        // Each side fits; both together would pass the pixels of a screen.
        {"defini= 58,16384", SL::ScreenWidth, true},      {"defini= 59,16384", SL::ScreenHeight, false},
        {"defini= 24,x", SL::VisorWidth, false},          {"defini= 73,x", SL::UnknownAnswer, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Lines before = f.Settings;
        // The second line shows that a refused setting does not end the script.
        run({c.line, "reg= 3,depois"});
        // The run goes on either way.
        EXPECT_EQ(f.Registers[3], "depois");
        // Emptied so that the next case cannot pass on the text left by this one.
        f.Registers[3].clear();
        if (c.written) {
            // The stored value must be what follows the first comma; for "defini= 94," that is an
            // empty text.
            EXPECT_EQ(f.Settings[static_cast<size_t>(c.index)], c.line.substr(c.line.find(',') + 1));
        } else {
            EXPECT_EQ(f.Settings, before);
            // A refused value is traced in the same words as a line number outside the list.
            EXPECT_TRUE(traced(std::string("   0: defini= ") + std::to_string(c.index) + W(" <- fora da faixa válida")));
        }
    }
    // What the exit saves opens again.
    vlines::save(advDir() + "teste.ini", f.Settings);
    // Loads the list just saved. It holds the accepted values, and a value that opening refuses
    // would make this throw.
    EXPECT_NO_THROW(f.LoadAdventure("teste"));
    EXPECT_EQ(f.Setting(SL::FontSize), "20");
}

TEST_F(PanelWordsTest, VocabularyScript) {
    TForm1& f = *Form1;
    // Each case starts from the script the one before left. scriptcmd= and scpcmd= keep the former
    // script when the new one is not found, whereas defcom= stores the name and merely notes that
    // the script does not exist. A name with a path in it counts as not found.
    const struct {
        const char* line;
        const char* vocab;
        std::string trace;
    } cases[] = {
        {"scriptcmd= comandos2", "comandos2", "comandos2"},
        {"scpcmd= nenhum", "comandos2", W("nenhum <--- não existe este script")},
        {"scpcmd=", "comandos2", W(" <--- não especificou o script")},
        {"scriptcmd= ../teste/comandos2", "comandos2", W("../teste/comandos2 <--- não existe este script")},
        {"defcom= outro", "outro", W("outro <- script não existe")},
        {"defcom= comandos2", "comandos2", "comandos2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        exec(c.line);
        EXPECT_EQ(f.VocabScript, c.vocab);
        EXPECT_EQ(traceAfterWord(), c.trace);
    }
}

TEST_F(PanelWordsTest, PanelPicture) {
    TForm1& f = *Form1;
    // Copies the program's picture into the adventure's folder so that its bare name is found
    // there.
    vtest::writeFile(advDir() + "aber.bmp", vtest::readFile(programDir() + "aber.bmp"));
    for (const char* w : {"loadpainel", "loadpan", "painel=", "loadpainel=", "loadpan=", "painel"}) {
        SCOPED_TRACE(w);
        // Shrunk before each spelling, so that the size checks cannot pass on the result of the
        // spelling before.
        f.Abok0->resize(10, 10);
        exec(std::string(w) + " aber.bmp");
        EXPECT_EQ(traceAfterWord(), "aber.bmp");
        EXPECT_FALSE(f.Imp->bitmap().empty());
        EXPECT_EQ(f.Abok0->size(), QSize(f.Imp->bitmap().width(), f.Imp->bitmap().height()));
        EXPECT_EQ(f.Imp->size(), f.Abok0->size());
    }
    // A missing file, a path out of the folder and an empty name each trace a message and must
    // leave this size alone.
    const QSize kept = f.Abok0->size();
    exec("painel= nada.bmp");
    EXPECT_EQ(traceAfterWord(), W("nada.bmp <--- arquivo não existe"));
    exec("painel= ../splash.png");
    EXPECT_EQ(traceAfterWord(), W("../splash.png <--- arquivo não existe"));
    exec("painel=");
    EXPECT_EQ(traceAfterWord(), W(" <--- não informou o nome do arquivo"));
    EXPECT_EQ(f.Abok0->size(), kept);
}

TEST_F(PanelWordsTest, SmallWindowAdjustments) {
    TForm1& f = *Form1;
    // The bar above the text box: relative steps.
    f.MsgMd0->setGeometry(0, 5, 200, 100);
    // No argument counts as "on". The top goes to a fixed 20 while the height loses 20 each time:
    // 100, then 80, then 60 after the second "on". "off" sets the top to 5 and gives 20 back,
    // which makes 80 and not the first 100.
    exec("barratop");
    EXPECT_EQ(traceAfterWord(), "on");
    EXPECT_EQ(f.MsgMd0->geometry(), QRect(0, 20, 200, 80));
    EXPECT_EQ(f.BarraTop->width(), 200);
    exec("barratop on");
    EXPECT_EQ(f.MsgMd0->geometry(), QRect(0, 20, 200, 60));
    exec("barratop off");
    EXPECT_EQ(f.MsgMd0->geometry(), QRect(0, 5, 200, 80));
    exec("barratop talvez");
    EXPECT_EQ(f.MsgMd0->geometry(), QRect(0, 5, 200, 80));

    // Typing speed.
    const struct {
        const char* line;
        int delay;
    } speeds[] = {{"veltec= 30", 30}, {"veltec=", 0}, {"veltec= rapido", 7}};
    // A missing delay is taken as 0, and a word that is no number as 7.
    for (const auto& s : speeds) {
        exec(s.line);
        EXPECT_EQ(f.TypeDelay, s.delay) << s.line;
    }

    // The screen buffer's canvas; values that do not convert leave it.
    Canvas& c = f.ScreenBmp->canvas();
    exec("telacorfnd= 0000FF");
    exec("telacortxt= 00FF00");
    exec("telafntnome= Courier New");
    exec("telafntalt= 22");
    // Script colours write red first, whereas the canvas keeps blue in the highest byte, so 0000FF
    // becomes 0xFF0000.
    EXPECT_EQ(c.BrushColor, 0xFF0000);
    EXPECT_EQ(c.Font.Color, 0x00FF00);
    EXPECT_EQ(c.Font.Name, "Courier New");
    EXPECT_EQ(c.Font.Size, 22);
    // The sizes 5000 and -2 are numbers, yet they are refused like the words, and so is a colour
    // of three digits.
    for (const char* bad : {"telacorfnd= azul", "telacortxt= verde", "telafntalt= grande", "telafntalt= 5000",
                            "telafntalt= -2", "telacorfnd= FFF"})
        exec(bad);
    EXPECT_EQ(c.BrushColor, 0xFF0000);
    EXPECT_EQ(c.Font.Color, 0x00FF00);
    EXPECT_EQ(c.Font.Size, 22);

    // The page of display mode "3".
    exec("altura= 900");
    EXPECT_EQ(f.TelMod3.height(), 900);
    EXPECT_EQ(f.Tela3->height(), 900);
    // A height that is missing, no number or too large does not keep the 900: the page goes back
    // to the height of its scroll box less 10.
    for (const char* line : {"altura=", "altura= alto", "altura= 99999999"}) {
        exec(line);
        EXPECT_EQ(f.TelMod3.height(), f.Sbox2->height() - 10) << line;
    }

    // Focus words never fail; "msg" focuses the text box only in mode "0".
    for (const char* target : {"web", "inp", "fnc", "vsr", "msg", "outro"}) exec(std::string("setfoco= ") + target);
    EXPECT_EQ(traceAfterWord(), "outro");

    // The whole screen state.
    f.MsgMd0->setPlainText("a");
    f.Msg->setText("b");
    f.Input->setText("c");
    f.ScreenBmp->fill(0x00FF00);
    // Has to empty the three texts filled above and paint the buffer, green until now, in the
    // adventure's background colour.
    exec("cleartotal");
    EXPECT_TRUE(f.MsgMd0->toPlainText().isEmpty() && f.Msg->text().isEmpty() && f.Input->text().isEmpty());
    EXPECT_EQ(f.ScreenBmp->canvas().pixel(0, 0), vcolour::fromText(f.BgColor));
    EXPECT_TRUE(errors.empty());
}
