// Typed commands: the command line, the vocabulary, the answers to unknown
// commands by display mode, function and arrow keys, and the last key.
#include <algorithm>
#include <QTest>
#include <cstdio>

#include "common/errors.h"
#include "common/scx.h"
#include "common/settings_lines.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "player/form1.h"
#include "tests/support.h"

namespace {

// Fourteen "PEGAR Xn" lines after "PEGAR A CHAVE": more than twelve candidates.
std::string vocabularyText() {
    // Each line is a command, a bar and a script. The odd ones are there on purpose: a duplicate
    // whose second script must lose, a command with "/" in front, a line without a bar, and blanks
    // around both parts.
    std::string v = W("/ vocabulário\nOLHAR | olhar\nOLHAR | outro\nPEGAR A CHAVE|pegar\nCORAÇÃO | coracao\n"
                      "/PEGAR ESCONDIDO | segredo\nPEGAR SEM BARRA\n  ABRIR A PORTA  |  abrir  \n");
    for (int i = 1; i <= 14; ++i) v += "PEGAR X" + std::to_string(i) + "|x" + std::to_string(i) + "\n";
    return v;
}

// Types text key by key; a Latin-1 letter goes as its own key with its character.
void typeInto(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // The key code is that of the capital while the text stays as typed: "ã" (0xE3) goes out
        // as key 0xC3 with the text "ã".
        if (c.unicode() < 128)
            QTest::keyClick(w, static_cast<char>(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

// Loads a small adventure and types into the real command line. What a command did is read from
// the trace, which names each script that starts; `enter` and `press` empty it first, so their
// result belongs to that one key or command. The tests start in display mode "0" and change it
// through `setMode`.
class CommandLineTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        vtest::AdventureSpec advSpec;
        // The blanks around the F2 preset are deliberate, to show that presets are trimmed. "nada"
        // is in no vocabulary line, so F4 gives an unknown command.
        advSpec.settings = {{SL::ScrollMode, "direto"}, {SL::KeyF1, "olhar"}, {SL::KeyF2, "  pegar a chave "},
                         {SL::KeyF4, "nada"}, {SL::UnknownScript, "errocmd"}};
        advSpec.scripts = {{"comandos", vocabularyText()}};
        // Every script has the same one-line body, because only its name in the trace matters.
        // "posicao" and "norte1" are in no vocabulary line; the tests reach them through the
        // position and the north exit.
        for (const char* s : {"olhar", "outro", "pegar", "coracao", "abrir", "errocmd", "posicao", "norte1", "segredo"})
            advSpec.scripts.emplace_back(s, "a0\n");
        vtest::writeAdventure(programDir(), advSpec);
        Form1->LoadAdventure(advSpec.name);
        Form3->TraceSink = [this](const std::string& t) { trace.push_back(t); };
        setMode("0");
    }
    void setMode(const std::string& mode) {
        Form1->Modelo = mode;
        Form1->ScrollMode = "direto";
    }
    // Types into the real command line and presses Enter; the script that ran, or "".
    std::string enter(const QString& text) {
        // Cleared so that a name found afterwards was set by this command and not by an earlier
        // one.
        Form1->Script = "";
        trace.clear();
        Form1->Input->clear();
        typeInto(Form1->Input, text);
        QTest::keyClick(Form1->Input, Qt::Key_Return);
        return ran();
    }
    std::string press(Qt::Key key) {
        Form1->Script = "";
        trace.clear();
        QTest::keyClick(Form1->Input, key);
        return ran();
    }
    std::string ran() const {
        for (const auto& t : trace)
            if (t.rfind("Executando script: ", 0) == 0) return t.substr(19, t.size() - 19 - 4);
        return "";
    }
    std::string box() const { return vtext::fromQ(Form1->MsgMd0->toPlainText()); }

    std::vector<std::string> trace;
};

TEST_F(CommandLineTest, TypedCommandsRunTheirVocabularyScript) {
    const std::pair<QString, std::string> cases[] = {
        {"olhar", "olhar"},                  // the first of two matches wins
        {"  Olhar  ", "olhar"},              // trimmed and upper-cased
        {"pegar a chave", "pegar"},
        {"abrir a porta", "abrir"},          // both parts of the line trimmed
        {QString::fromUtf8("coração"), "coracao"},
        {"pegar sem barra", ""},             // a line without "|" matches nothing
        {"pegar escondido", ""},
        {"/pegar escondido", "segredo"},     // hidden from suggestions, not from lookup
    };
    for (const auto& [typed, script] : cases) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(enter(typed), script);
        if (!script.empty()) {
            EXPECT_EQ(Form1->Script, script);
        }
        // The command line is emptied after unknown commands as well.
        EXPECT_TRUE(Form1->Input->text().isEmpty());
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(CommandLineTest, CommandWordsAndUpperCase) {
    // Two blanks in a row give an empty second word, which moves the others along. The suggestions
    // depend on this.
    Form1->SplitCommandWords(W("PEGAR  A CHAVE"));
    EXPECT_EQ((std::vector<std::string>{Form1->CmdWord1, Form1->CmdWord2, Form1->CmdWord3, Form1->CmdWord4}),
              (std::vector<std::string>{"PEGAR", "", "A", "CHAVE"}));
    Form1->SplitCommandWords("ABRIR A PORTA DE FERRO AGORA");
    EXPECT_EQ((std::vector<std::string>{Form1->CmdWord1, Form1->CmdWord2, Form1->CmdWord3, Form1->CmdWord4}),
              (std::vector<std::string>{"ABRIR", "A", "PORTA", "DE"}));
    Form1->SplitCommandWords("OLHAR");
    EXPECT_EQ((std::vector<std::string>{Form1->CmdWord1, Form1->CmdWord2, Form1->CmdWord3, Form1->CmdWord4}),
              (std::vector<std::string>{"OLHAR", "", "", ""}));

    EXPECT_EQ(TForm1::UpperCaseBR(W("coração")), W("CORAÇÃO"));
    EXPECT_EQ(TForm1::UpperCaseBR(W("çáéíóúãõâêôàüñ az")), W("ÇÁÉÍÓÚÃÕÂÊÔÀÜÑ AZ"));
    // Only the letters of the program's own list change; è, ï and ß stay as they are, as do digits
    // and signs.
    EXPECT_EQ(TForm1::UpperCaseBR(W("èïß1,")), W("èïß1,"));

    // The whole text is looked up, not its first four words.
    EXPECT_EQ(enter("abrir a porta de ferro agora"), "");
    // The last command is kept in upper case even when no script matched it.
    EXPECT_EQ(Form1->LastCommand, "ABRIR A PORTA DE FERRO AGORA");
    EXPECT_EQ(Form1->CmdWord4, "DE");
}

TEST_F(CommandLineTest, UnknownCommandInModeZeroListsSuggestionsOrTheAnswer) {
    const std::string intro = Form1->Setting(SL::SuggestIntro) + "\n\n";
    // "PEGAR A CHAVE" and X1 to X11 make twelve; X12 to X14 fall off the end. The line without a
    // bar and the one starting with "/" would come earlier but are not suggested.
    std::string twelve = "PEGAR A CHAVE\n";
    for (int i = 1; i <= 11; ++i) twelve += "PEGAR X" + std::to_string(i) + "\n";
    // Suggestions look for the first two words typed: "PEGAR X1" is also found in X10 to X14, and
    // "agora" is ignored. If the second word matches nothing, as with "espada", the answer is the
    // unknown one and not a list for the first word. "OLHAR " keeps the blank before its bar and
    // appears twice, once per vocabulary line.
    const std::pair<QString, std::string> cases[] = {
        {"pegar", intro + twelve},                  // at most twelve, in vocabulary order
        {"pegar  chave", intro + twelve},           // empty second word: the first alone
        {"pegar x1 agora", intro + "PEGAR X1\nPEGAR X10\nPEGAR X11\nPEGAR X12\nPEGAR X13\nPEGAR X14\n"},
        {"olha", intro + "OLHAR \nOLHAR \n"},      // listed as written
        {"pegar espada", Form1->Setting(SL::UnknownAnswer)},
        {"xyz", Form1->Setting(SL::UnknownAnswer)},
    };
    for (const auto& [typed, want] : cases) {
        SCOPED_TRACE(typed.toStdString());
        Form1->MsgMd0->setPlainText("antes");
        EXPECT_EQ(enter(typed), "");
        EXPECT_EQ(box(), want);
    }
}

TEST_F(CommandLineTest, UnknownCommandInOtherModes) {
    struct Case {
        std::string mode, script, message;
    };
    // Mode "1" answers in the message area, mode "2" runs the script set for unknown commands, and
    // modes "3" and "4" do nothing at all.
    const Case cases[] = {
        {"1", "", Form1->Setting(SL::UnknownAnswer)},
        {"2", "errocmd", ""},
        {"3", "", ""},
        {"4", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        setMode(c.mode);
        Form1->Msg->clear();
        Form1->MsgMd0->setPlainText("antes");
        EXPECT_EQ(enter("xyz"), c.script);
        EXPECT_EQ(vtext::fromQ(Form1->Msg->text()), c.message);
        if (c.script.empty()) {
            EXPECT_EQ(box(), "antes");
        }
        // A known command still runs its script in each of these modes.
        EXPECT_EQ(enter("olhar"), "olhar");
    }
}

TEST_F(CommandLineTest, EmptyCommandRunsThePositionScript) {
    Form1->Posic = "";
    Form1->MsgMd0->setPlainText("antes");
    EXPECT_EQ(enter(""), "");
    // With no position script the box is still emptied, as long as the scroll mode is not
    // "scrollup".
    EXPECT_EQ(box(), "");
    Form1->Posic = "posicao";
    EXPECT_EQ(enter(""), "posicao");
    // "scrollup" keeps what the box holds.
    Form1->Posic = "";
    Form1->ScrollMode = "scrollup";
    Form1->MsgMd0->setPlainText("antes");
    enter("");
    EXPECT_EQ(box(), "antes");
}

TEST_F(CommandLineTest, FunctionKeysTypeTheirPresetsAndF3RecallsTheLastCommand) {
    // Before any command has been given F3 has nothing to recall and leaves the line empty.
    EXPECT_EQ(press(Qt::Key_F3), "");
    EXPECT_TRUE(Form1->Input->text().isEmpty());

    // A preset key also enters its command, so the script runs without Enter.
    EXPECT_EQ(press(Qt::Key_F1), "olhar");
    EXPECT_EQ(press(Qt::Key_F2), "pegar");
    EXPECT_EQ(Form1->LastCommand, "PEGAR A CHAVE");
    EXPECT_EQ(press(Qt::Key_F4), "");
    EXPECT_EQ(box(), Form1->Setting(SL::UnknownAnswer));

    // F3 differs from the presets: it only puts the last command back in the line, and Enter is
    // needed to run it.
    EXPECT_EQ(press(Qt::Key_F3), "");
    EXPECT_EQ(Form1->Input->text(), "NADA");
    QTest::keyClick(Form1->Input, Qt::Key_Return);
    EXPECT_EQ(Form1->LastCommand, "NADA");
}

TEST_F(CommandLineTest, ArrowKeysWalkThroughTheExits) {
    Form1->ExitNorth = "norte1";
    Form1->ExitSouth = "";
    Form1->Input->setText("OLH");
    EXPECT_EQ(press(Qt::Key_Up), "norte1");
    // The arrow drops the half-typed "OLH" and runs the exit's script.
    EXPECT_TRUE(Form1->Input->text().isEmpty());
    EXPECT_EQ(press(Qt::Key_Down), "");
    // With the fixed viewer the key itself walks the exit, once.
    Form1->PanMode = "000";
    EXPECT_EQ(press(Qt::Key_Up), "norte1");
    // The press is counted in the trace because `ran` returns only the first script and would hide
    // a second run.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), std::string("Executando script: norte1.scp")), 1);
    Form1->PanMode = "090";
    Form1->ExitNorth.clear();
    // An exit with no script makes the arrow do nothing in this viewer mode too.
    EXPECT_EQ(press(Qt::Key_Up), "");
}

TEST_F(CommandLineTest, TheLastKeyIsKeptWhileHeldAndNamedForScripts) {
    std::vector<std::string> clicks;
    vsound::setPlayHook([&](const std::string& p) { clicks.push_back(p); });
    QTest::keyPress(Form1->Input, Qt::Key_F5);
    // Taken away at once: the hook writes to a local list, which must not be reached after the
    // test ends, and only the F5 press is to be counted.
    vsound::setPlayHook({});
    // 116 is the Windows virtual key code of F5, not Qt's own key number.
    EXPECT_EQ(Form1->LastKey, 116);
    EXPECT_TRUE(Form1->IsKeyDown(116));
    Form1->StoreKeyName(5);
    EXPECT_EQ(Form1->Registers[5], "F5");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NE(clicks[0].find("clk3.wav"), std::string::npos);

    QTest::keyRelease(Form1->Input, Qt::Key_F5);
    EXPECT_EQ(Form1->LastKey, 0);
    EXPECT_FALSE(Form1->IsKeyDown(116));
    Form1->StoreKeyName(5);
    // With no key held the register is overwritten with an empty text, so the old "F5" does not
    // linger.
    EXPECT_EQ(Form1->Registers[5], "");

    QTest::keyPress(Form1->Input, Qt::Key_Q);
    Form1->StoreKeyName(5);
    EXPECT_EQ(Form1->Registers[5], "Q");
    QTest::keyRelease(Form1->Input, Qt::Key_Q);
    // Register 251 is outside the list, and the error reaches the caller instead of the name being
    // lost silently.
    EXPECT_THROW(Form1->StoreKeyName(251), EListError);
}

TEST_F(CommandLineTest, TheCommandLineShowsUpperCase) {
    Form1->Input->clear();
    typeInto(Form1->Input, QString::fromUtf8("pé d"));
    EXPECT_EQ(Form1->Input->text(), QString::fromUtf8("PÉ D"));
}

TEST_F(CommandLineTest, MissingVocabularyReportsTheLoadErrorAndRunsNothing) {
    // Removed after the adventure was loaded, so the error shows that the vocabulary is read when
    // a command is entered and not kept from loading.
    std::remove((Form1->AdvDir + "comandos.scp").c_str());
    EXPECT_EQ(enter("olhar"), "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("comandos.scp"), std::string::npos);
}

TEST_F(CommandLineTest, ScrambledVocabulary) {
    // Each character's code plus the key's next digit, as three decimal digits.
    const std::string& key = vscx::key();
    std::string scx;
    size_t k = 0;
    for (unsigned char c : std::string("OLHAR|outro")) {
        // Adding 1000 and cutting the first digit pads to three places: "O" is 79, and with a key
        // digit of 3 that makes 1082, so "082". The largest sum, 255 + 9, still fits. The key must
        // consist of digits.
        scx += std::to_string(1000 + c + (key[k] - '0')).substr(1);
        // The key starts again from its first digit when it is used up.
        k = (k + 1) % key.size();
    }
    vtest::writeFile(Form1->AdvDir + "comandos.scx", scx + "\r\n");
    Form1->SetSetting(SL::ScriptForm, "x");
    // The plain comandos.scp is still there and would give "olhar", so "outro" proves that the
    // setting made the lookup read the .scx file.
    EXPECT_EQ(Form1->FindCommandScript("OLHAR"), "outro");
}

}  // namespace
