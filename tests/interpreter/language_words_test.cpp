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
    // Markers of every line but the last are converted; "#" lines are literal.
    EXPECT_EQ(reg(5), W("Olá de #3 Portugal sim\r\n agora"));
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
