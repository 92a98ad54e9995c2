// Line execution: the split into word and parameters, register and name
// references, the trace prefix, and the lines that run no instruction.
#include <functional>
#include <utility>

#include "common/text.h"
#include "interpreter/words.h"
#include "tests/interpreter/interp_support.h"

namespace {

// Fixture for running single lines through exec() and then reading what Form3 and Form1 hold. The
// registers carry telling values, so a wrong index shows in the text that comes back.
class ExecTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        // Register 7 holds the text "#5" to show that a reference is replaced once: "#7" must give
        // "#5", not "r5".
        advSpec.registers = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "#5", "", "", "r10"};
        open(advSpec);
        // Index 250 tells the two kinds of reference apart: "#250" becomes the plain text "250",
        // while the name "$last" reaches this value.
        Form1->Registers[250] = "top";
        Form1->RegisterNames[0] = "zero";
        Form1->RegisterNames[12] = "gold";
        Form1->Registers[12] = "77";
        Form1->RegisterNames[250] = "last";
    }
    std::vector<std::string> prms() const {
        std::vector<std::string> r;
        for (int k = 1; k <= 9; ++k) r.push_back(Form3->Prm(k));
        return r;
    }
};

TEST_F(ExecTest, SplitsWordAndParameters) {
    struct Case {
        std::string line;
        std::string cmd;
        std::vector<std::string> prms;  // the rest empty
        std::string rest;               // Linha after the split
    };
    // A "#" counts at the start of a parameter, so "msg+ a,#3", whose whole text is one parameter,
    // keeps it. Text after "#" that is no number reads as 0, hence "r0" for "#abc" and "#3
    // apples"; "#x0A" is hexadecimal 10. A number out of range loses its "#" and stays as text.
    // One space ends the word, so a second one belongs to the parameter, and a tab ends nothing.
    const Case cases[] = {
        {"   msg= Hello, world  ", "msg=", {"Hello, world"}, ""},
        {"msg+ a,#3", "msg+", {"a,#3"}, ""},
        {"msg= #3", "msg=", {"r3"}, ""},
        {"msg= #3 apples", "msg=", {"r0"}, ""},
        {"msg= #300", "msg=", {"300"}, ""},
        {"x a,,b", "x", {"a", "", "b"}, ""},
        {"x a, b", "x", {"a", " b"}, ""},
        {"x a,", "x", {"a"}, ""},
        {"x  a", "x", {" a"}, ""},
        {"x 1,2,3,4,5,6,7,8,9,10,11", "x", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "10,11"},
        {"x #5,#250,#-1,#abc,#,#x0A,#7", "x", {"r5", "250", "-1", "r0", "r0", "r10", "#5"}, ""},
        {"x $gold,a", "x", {"$gold", "a"}, ""},
        {"msg=Hello", "msg=Hello", {}, ""},
        {"Msg= Hello", "Msg=", {"Hello"}, ""},
        {"x\ta,b", "x\ta,b", {}, ""},
        {"|  x a", "x", {"a"}, ""},
        {"|:x", ":x", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        exec(c.line);
        EXPECT_EQ(Form3->Cmd, c.cmd);
        std::vector<std::string> want = c.prms;
        // Pads with empty strings, so that a parameter left over from the case before fails the
        // comparison.
        want.resize(9);
        EXPECT_EQ(prms(), want);
        EXPECT_EQ(Form3->Linha, c.rest);
        // The word's own trace text follows ("msg=" and "msg+" add theirs).
        EXPECT_EQ(Form3->TraceLine.substr(0, 7 + c.cmd.size()), "   0: " + c.cmd + " ");
    }
}

TEST_F(ExecTest, NextParamTakesFromLinha) {
    // NextParam splits according to Cmd: "pic" stops at a comma, while "msg=" below takes the rest
    // whole. What it returns is removed from Linha.
    Form3->Cmd = "pic";
    Form3->Linha = "#1,b,";
    EXPECT_EQ(Form3->NextParam(), "r1");
    EXPECT_EQ(Form3->Linha, "b,");
    EXPECT_EQ(Form3->NextParam(), "b");
    EXPECT_EQ(Form3->Linha, "");
    EXPECT_EQ(Form3->NextParam(), "");

    Form3->Cmd = "msg=";
    Form3->Linha = "a, b";
    EXPECT_EQ(Form3->NextParam(), "a, b");
    EXPECT_EQ(Form3->Linha, "");
}

TEST_F(ExecTest, TracePrefixIsTheLastFourCharactersOfTheLineNumber) {
    // The number is right-aligned in four characters and longer ones lose their front, so 12345
    // and 2345 share a prefix.
    const std::pair<int, std::string> cases[] = {{0, "   0: "}, {7, "   7: "}, {-1, "  -1: "},
                                                 {1234, "1234: "}, {12345, "2345: "}};
    for (const auto& [line, prefix] : cases) {
        exec("word a", line);
        EXPECT_EQ(Form3->TraceLine, prefix + "word ");
        exec("", line);
        EXPECT_EQ(Form3->TraceLine, prefix);
    }
}

TEST_F(ExecTest, LabelCommentAndBarLinesRunNoInstruction) {
    Form1->ScriptLines = {"x", "goto start", ":start"};
    struct Case {
        std::string line;
        std::string trace;
        bool ends;  // "fim" ran
    };
    const Case cases[] = {
        {"  :start ", "   2: :start <-2x nas linhas: 1 2 ", false},
        {"/ fim", "   2: / fim", false},
        {"; fim", "   2: ; fim", false},
        {"|", "   2: ", false},
        {"  |   ", "   2: ", false},
        {"fim", W("   2: fim <-Encerrou a execução"), true},
        {"| fim", W("   2: fim <-Encerrou a execução"), true},
        {"FIM", "   2: FIM ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        trace.clear();
        exec(c.line, 2);
        // "fim" sets the position ten past the line count, 3 + 10 = 13, so a loop bounded by the
        // count stops.
        EXPECT_EQ(Form1->ScriptLine, c.ends ? 3 + 10 : 2);
        if (c.ends) {
            // After "fim" the text has moved from TraceLine to trace, which is cleared before each
            // case so that front() belongs to this one.
            EXPECT_EQ(Form3->TraceLine, "");
            ASSERT_FALSE(trace.empty());
            EXPECT_EQ(trace.front(), c.trace);
        } else {
            EXPECT_EQ(Form3->TraceLine, c.trace);
        }
    }
    exec(":start", 2);
    EXPECT_EQ(Form3->Cmd, "");
}

TEST_F(ExecTest, NameReferences) {
    struct Case {
        std::string text, index, value;
    };
    // Names are trimmed and matched with their case. An unknown name gives its own text without
    // the "$", both as index and as value. A bare "$" gives 1, not 0, whose name SetUp fills.
    const Case cases[] = {
        {"$gold", "12", "77"},  {"$  gold ", "12", "77"}, {"$Gold", "Gold", "Gold"},
        {"$silver", "silver", "silver"}, {"$last", "250", "top"}, {"$zero", "0", "r0"},
        {"$", "1", "r1"},       {"gold", "gold", "gold"}, {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Form3->RegIndexOf(c.text), c.index);
        EXPECT_EQ(Form3->RegValueOf(c.text), c.value);
    }
    // A register holding a "$" text names, through a value parameter, the register so named.
    Form1->Registers[3] = "$gold";
    // The split turns "#3" into "$gold"; the name then leads to register 12 and its "77" ends up
    // in Prm1.
    exec("goto #3");
    EXPECT_EQ(Form3->Prm1, "77");
}

TEST_F(ExecTest, AWordListedTwiceRunsItsFirstListing) {
    WordTable t;
    t.add("w", &TForm3::DoEnd);
    t.add("w", &TForm3::DoGoto);
    EXPECT_EQ(t.find("w"), &TForm3::DoEnd);
    EXPECT_EQ(t.find("x"), nullptr);
    // "script§" is its Windows-1252 word.
    EXPECT_EQ(wordTable().find(W("script§")), &TForm3::DoScriptNested);
    EXPECT_EQ(wordTable().find("goto"), &TForm3::DoGoto);
}

TEST_F(ExecTest, LinesRunAsTheyStandNow) {
    // Each line is decoded once per version of the script's lines; a rerun
    // of unchanged lines reads its «#n» references again, and every change of
    // the lines, or a line that is not the script's own, runs its new text.
    ScriptLineList& s = Form1->ScriptLines;
    // Linha gets a fresh copy of each line because Exec consumes it. Reading through as_const
    // keeps the loop from counting as an edit of the lines.
    const auto runScript = [&] {
        for (Form1->ScriptLine = 0; Form1->ScriptLine < static_cast<int>(s.size()); ++Form1->ScriptLine) {
            Form3->Linha = std::as_const(s)[static_cast<size_t>(Form1->ScriptLine)];
            Form3->Exec();
        }
    };
    Form1->Registers[4] = "5";
    // The steps build on each other's registers. After the insertion the lines are "inc 4", "dec
    // 1" and "reg= 3,#4": register 4 goes from 9 to 10, register 1 from 2 to 1, and register 3
    // copies the 10.
    const struct {
        const char* change;
        std::function<void()> apply;
        std::vector<std::string> regs;  // registers 1 to 4 afterwards
    } steps[] = {
        {"assigned", [&] { s = {"inc 1", "reg= 3,#4"}; }, {"1", "r2", "5", "5"}},
        {"run again", [] {}, {"2", "r2", "5", "5"}},
        {"a reference's register changed", [] { Form1->Registers[4] = "9"; }, {"3", "r2", "9", "9"}},
        {"a line edited", [&] { s[0] = "inc 2"; }, {"3", "1", "9", "9"}},
        {"edited through a plain reference", [&] {
             static_cast<Lines&>(s)[0] = "dec 1";
             // A write through Lines& bypasses the list's own operators, so the change has to be
             // announced before the next run.
             s.touch();
         }, {"2", "1", "9", "9"}},
        {"a line inserted before", [&] { s.insert(s.begin(), "inc 4"); }, {"1", "1", "10", "10"}},
        {"copied over, same length", [&] { s = Lines{"inc 2", "reg= 3,#1", "inc 1"}; }, {"2", "2", "1", "10"}},
        {"moved in", [&] { s = Lines{"  | reg= 1,#4 ", "", "/ nada"}; }, {"10", "2", "1", "10"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        runScript();
        EXPECT_EQ((std::vector<std::string>{Form1->Registers[1], Form1->Registers[2], Form1->Registers[3],
                                            Form1->Registers[4]}),
                  step.regs);
    }
    EXPECT_EQ(Form3->TraceLine, "   2: / nada");

    // Text standing at a line of the script but not its line: the text runs,
    // decoded with that line's number.
    s = {"inc 1", "inc 1"};
    runScript();
    // The run took register 1 from 10 to 12. It must stay there while register 3 goes from 1 to 2,
    // or the decoded "inc 1" ran instead.
    exec("inc 3", 1);
    EXPECT_EQ(Form1->Registers[1], "12");
    EXPECT_EQ(Form1->Registers[3], "2");
    EXPECT_EQ(Form3->TraceLine, "   1: inc 3");
    // The line's own text again gives 13, so the foreign text has not taken its place.
    exec("inc 1", 1);
    EXPECT_EQ(Form1->Registers[1], "13");
}

TEST_F(ExecTest, UnknownWordDoesNothing) {
    Form1->ScriptLines = {"a", "b", "c"};
    exec("nada 1,2", 1);
    EXPECT_EQ(Form1->ScriptLine, 1);
    EXPECT_EQ(Form3->TraceLine, "   1: nada ");
    EXPECT_EQ(Form1->ScriptLines.size(), 3u);
}

}  // namespace
