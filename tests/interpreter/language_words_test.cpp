#include <gtest/gtest.h>

#include "common/text.h"
#include "interpreter/form3.h"
#include "player/form1.h"
#include "tests/interpreter/interp_support.h"

namespace {

class LanguageWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        open();
        Form1->Lang.clear();  // the language lasts as long as the program
        Form1->Modelo = "1";
    }
    std::string reg(int i) const { return Form1->Registers[static_cast<size_t>(i)]; }
    std::string traceAfterWord() const { return Form3->TraceLine.substr(Form3->TraceLine.find(' ', 6) + 1); }
};

}  // namespace

TEST_F(LanguageWordsTest, ChoosingAndReadingTheLanguage) {
    Form1->Registers[7] = "x";
    exec("getlng 7");
    EXPECT_EQ(reg(7), "");
    EXPECT_EQ(traceAfterWord(), "7 = ");

    exec("putlng EN");
    EXPECT_EQ(traceAfterWord(), W("EN <- este idioma não é reconhecido"));
    EXPECT_EQ(Form1->Lang, "");
    for (const char* code : {"br", "pt", "en", "fr", "es"}) {
        exec(std::string("putlng ") + code);
        exec("getlng 7");
        EXPECT_EQ(reg(7), code);
        EXPECT_EQ(traceAfterWord(), std::string("7 = ") + code);
    }
    exec("getlng 251");
    EXPECT_EQ(traceAfterWord(), "251 <--- registrador fora de faixa");
}

TEST_F(LanguageWordsTest, OnlyTheChosenLanguagesTestStoresItsText) {
    const char* codes[] = {"br", "pt", "en", "fr", "es"};
    for (const char* chosen : codes) {
        Form1->Lang = chosen;
        for (const char* code : codes) {
            SCOPED_TRACE(std::string(chosen) + "/" + code);
            Form1->Registers[5] = "antes";
            const std::string prefix = std::string("if") + code;
            exec(prefix + "= 5,'texto'");
            const bool match = std::string(chosen) == code;
            EXPECT_EQ(reg(5), match ? "texto" : "antes");
            EXPECT_EQ(Form3->TraceLine, "   0: " + prefix + "= " + (match ? "5,texto..." : ""));
            exec(prefix + "+ 5,'!'");
            EXPECT_EQ(reg(5), match ? "texto!" : "antes");
        }
    }
}

TEST_F(LanguageWordsTest, TextsOfSeveralLinesAreNeverRunByOtherLanguages) {
    // The other languages' texts hold lines that would change the language and
    // end the run if they were run.
    run({"putlng pt",
         "ifbr= 5,'Ol\xE1",
         "putlng en",
         "fim'",
         "ifpt= 5,'Ol\xE1 de",
         "  #3 Portugal~sim\xA7  ",
         "agora'resto",
         "ifen= 5,'",
         "fim",
         "'",
         "ifes= 6,'Hola'",
         "ifpt+ 6,'  um  ",
         "dois'",
         "getlng 7"});
    EXPECT_EQ(Form1->Lang, "pt");
    EXPECT_EQ(reg(7), "pt");
    // Markers of every line but the last are converted, "§" as the register
    // instructions keep it; "#" lines are literal.
    EXPECT_EQ(reg(5), W("Olá de #3 Portugal sim") + "\xA7 agora");
    EXPECT_EQ(reg(6), "um dois");
    const auto traces = lineTraces();
    EXPECT_NE(std::find(traces.begin(), traces.end(), "   4: ifpt= 5,agora..."), traces.end());
}

TEST_F(LanguageWordsTest, AOneLineTextKeepsItsMarkers) {
    Form1->Lang = "en";
    exec("ifen= 5,'Line one\xA7line two'");
    EXPECT_EQ(reg(5), "Line one\xA7line two");
    // The script ends inside a text: the text ends there.
    run({"ifen= 8,'aberto", "e fim"});
    EXPECT_EQ(reg(8), "aberto e fim ");
    exec("ifen= 251,'x'");
    EXPECT_EQ(traceAfterWord(), "251 <--- registrador fora de faixa");
}

TEST_F(LanguageWordsTest, ALineBreakStaysOneRegisterLineInEveryMode) {
    // The register file holds one line per register: a line break that became
    // CR LF would move every later register down one line on reopening.
    const struct {
        const char* mode;
        const char* text;
    } cases[] = {
        {"0", "a\xA7 b"},
        {"1", "a\xA7 b"},
        {"2", "a<br> b"},
        {"3", "a\xA7 b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Form1->Modelo = c.mode;
        Form1->Lang = "pt";
        run({"ifpt= 5,'a\xA7", "b'", "reg= 6,next", "saveregs"});
        EXPECT_EQ(reg(5), c.text);
        const Lines saved = vlines::load(advDir() + "teste.rgs");
        ASSERT_GT(saved.size(), 6u);
        EXPECT_EQ(saved[5], c.text);
        EXPECT_EQ(saved[6], "next");
    }
}

TEST_F(LanguageWordsTest, ATextRunsToItsClosingQuotePastCommas) {
    const struct {
        const char* lang;
        Lines script;
        const char* reg5;
    } cases[] = {
        // Another language's text holding a comma is passed over whole: the
        // next test still runs.
        {"pt", {"ifbr= 5,'Ol\xE1, mundo'", "ifpt= 5,'Ol\xE1 de Portugal'"}, "Ol\xE1 de Portugal"},
        {"br", {"ifbr= 5,'Ol\xE1, mundo'", "ifpt= 5,'Ol\xE1 de Portugal'"}, "Ol\xE1, mundo"},
        {"en", {"ifen= 5,'a,b,,c'"}, "a,b,,c"},
        {"en", {"ifen= 5,'a,b", "c,d'"}, "a,b c,d"},
        {"en", {"ifen= 5,'1,2,3,4,5,6,7,8,9,10'"}, "1,2,3,4,5,6,7,8,9,10"},
        {"en", {"reg= 5,x", "ifen+ 5,', y'"}, "x, y"},
        // What follows the closing quote is no part of the text.
        {"en", {"ifen= 5,'a,b',c"}, "a,b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.front());
        Form1->Lang = c.lang;
        Form1->Registers[5] = "antes";
        run(c.script);
        EXPECT_EQ(reg(5), c.reg5);
    }
}
