/*
 * Runs the interpreter words that save, reset or switch the player's state and checks what they
 * leave in Form1, Form3, Form10 and on disk. Most cases hand a single line to exec, while the mode
 * switches go through a script file started by Form1->RunScript. The fixture opens a small
 * adventure with known registers and objects, so a reset can be compared with the values loaded at
 * the start. File cases pair a name inside the adventure folder with names leading out of it,
 * since words that write or delete must stay inside.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/settings_lines.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/form10.h"
#include "tests/interpreter/interp_support.h"

namespace {

class StateWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        // Register 1 holds "um" and is named "arquivo" below, so "saveregs $arquivo" resolves to
        // the file um.rgs.
        advSpec.registers = {"zero", "um", "dois"};
        // In the order of the sorted object list.
        advSpec.objects = {"key", "Key", "A key", "jog", "key.png", "", "", "",
                           "lamp", "Lamp", "An old lamp", "sala", "lamp.png", "", "", ""};
        open(advSpec);
        Form1->RegisterNames[1] = "arquivo";
        Form1->show();
    }
    // The script has to exist as t.scp in the adventure folder before RunScript looks it up by its
    // bare name.
    void runScript(const std::string& text) {
        vtest::writeFile(advDir() + "t.scp", text);
        vapp::guarded([] { Form1->RunScript("t", -1); });
    }
};

}  // namespace

TEST_F(StateWordsTest, SavingRegistersStaysInTheAdventureFolder) {
    Form1->Registers[0] = "salvo";
    const struct {
        const char* line;
        const char* file;  // written inside the adventure folder; empty: refused
    } cases[] = {
        {"saveregs", "teste.rgs"},
        {"saveregs slot1", "slot1.rgs"},
        {"saveregs slot2.rgs", "slot2.rgs"},
        {"saveregs $arquivo", "um.rgs"},
        {"saveregs ../fora", ""},
        {"saveregs ..\\fora2", ""},
        {"saveregs sub/../../fora3", ""},
        {"saveregs /tmp/varnelo-fora", ""},
        {"saveregs C:\\fora4", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The count checked below belongs to this case alone, so errors left by the case before
        // must go first. The guard lets the loop carry on after a refused name.
        errors.clear();
        vapp::guarded([&] { exec(c.line); });
        if (*c.file) {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(vlines::load(advDir() + c.file).at(0), "salvo");
        } else {
            EXPECT_EQ(errors.size(), 1u);
        }
    }
    // The adventure folder lies directly in the program folder, so each "../" name would land
    // there if it were let through; "sub/../../fora3" goes down once and up twice, to the same
    // place.
    for (const char* outside : {"fora.rgs", "fora2.rgs", "fora3.rgs"})
        EXPECT_FALSE(std::filesystem::exists(programDir() + outside)) << outside;
    EXPECT_FALSE(std::filesystem::exists("/tmp/varnelo-fora.rgs"));

    Form1->Objects[1] = "Lamparina";
    exec("saveobjs");
    EXPECT_EQ(vlines::load(advDir() + "teste.obx").at(1), "Lamparina");
}

TEST_F(StateWordsTest, Resets) {
    TForm1& f = *Form1;
    f.Prm = f.Prx = f.Pry = f.Ptx = f.Pty = "p";
    exec("reset prms");
    EXPECT_EQ(f.Prm + f.Prx + f.Pry + f.Ptx + f.Pty, "");
    f.Prm = "p";
    exec("reset param");
    EXPECT_EQ(f.Prm, "");

    for (const char* w : {"reset regs", "reset reg"}) {
        f.Registers[7] = "x";
        exec(w);
        // Comparing whole lists checks the length of 251 as well as every entry being empty.
        EXPECT_EQ(f.Registers, Lines(251)) << w;
        // A trace starts with six characters, a line number in four columns, a colon and a blank,
        // as in "   0: "; the instruction follows.
        EXPECT_EQ(Form3->TraceLine.substr(6), w);
    }
    for (const char* w : {"reset defs", "reset nomeregs"}) {
        f.RegisterNames[7] = "x";
        exec(w);
        EXPECT_EQ(f.RegisterNames, Lines(251)) << w;
    }

    // An object takes eight entries, so index 2 is the third entry of the key and 8 + 2 = 10 the
    // same entry of the lamp.
    f.Objects[2] = "mudado";
    f.Objects[10] = "mudado";
    exec("reset obj,lamp");
    EXPECT_EQ(f.Objects[10], "An old lamp");
    EXPECT_EQ(f.Objects[2], "mudado");
    exec("reset objs,todos");
    EXPECT_EQ(f.Objects[2], "A key");
    EXPECT_EQ(vlines::load(advDir() + "teste.obx").at(2), "A key");

    // Only a file of the adventure folder is deleted.
    vtest::writeFile(advDir() + "visitado.txt", "x");
    vtest::writeFile(programDir() + "alheio.txt", "x");
    // None of these lines may delete or raise anything: no name, two ways out of the folder, and a
    // missing file.
    for (const char* line : {"reset mapa", "reset mapa,../alheio.txt", "reset mapa,..\\alheio.txt", "reset mapa,nada.txt"})
        exec(line);
    EXPECT_TRUE(std::filesystem::exists(programDir() + "alheio.txt"));
    EXPECT_TRUE(std::filesystem::exists(advDir() + "visitado.txt"));
    exec("reset mapa,visitado.txt");
    EXPECT_FALSE(std::filesystem::exists(advDir() + "visitado.txt"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(StateWordsTest, AScriptSwitchesTheDisplayMode) {
    TForm1& f = *Form1;
    const struct {
        const char* word;
        const char* mode;
        const char* page;
    } cases[] = {
        {"modo=", "0", "0"}, {"mode=", "2", "2"}, {"setmode", "3", "3"}, {"setmode=", "1", "1"}, {"modo=", "3", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.mode);
        // Typed text is put back for each case so that the emptied input is seen to come from the
        // switch.
        f.Input->setText("digitado");
        runScript(std::string(c.word) + " " + c.mode + "\r\n");
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(f.Modelo, c.mode);
        EXPECT_EQ(f.Abok1->activePage(), c.page);
        EXPECT_TRUE(f.Input->text().isEmpty());
        EXPECT_TRUE(f.isVisible());
    }

    // The monitor window takes over in mode "4", at the size the line gives.
    runScript("mode= 4,320,200,FF0000\r\n");
    EXPECT_EQ(f.Modelo, "4");
    EXPECT_TRUE(Form10->isVisible());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.MonitorWidth, 320);
    EXPECT_EQ(f.MonitorHeight, 200);
    runScript("setmode 1\r\n");
    EXPECT_FALSE(Form10->isVisible());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Abok1->activePage(), "1");
}

// With mode "0" already in force, "modo=" still clears the links, the input and the zoom but keeps
// the text, whereas "mode=" empties the text too.
TEST_F(StateWordsTest, ModoLeavesTheModeInForceAsItIs) {
    TForm1& f = *Form1;
    Form3->SetupMode("0");
    f.MsgMd0->setPlainText("texto");
    f.Links[3].Active = true;
    f.Input->setText("x");
    Form3->Zoom = 2.0;
    exec("modo= 0");
    EXPECT_EQ(f.MsgMd0->toPlainText(), "texto");  // not laid out again
    EXPECT_FALSE(f.Links[3].Active);
    EXPECT_TRUE(f.Input->text().isEmpty());
    EXPECT_DOUBLE_EQ(Form3->Zoom, 1.0);
    exec("mode= 0");
    EXPECT_TRUE(f.MsgMd0->toPlainText().isEmpty());  // laid out again
}
