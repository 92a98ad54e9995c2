// Register instructions: setting, copying and exchanging, appending, trimming,
// quoted texts, wrap-around arithmetic, decimal division and random additions.
#include "common/errors.h"
#include "common/random.h"
#include "common/text.h"
#include "tests/interpreter/interp_support.h"

namespace {

class RegistersTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        open();
        Form1->Modelo = "1";
        Form1->RegisterNames[4] = "gold";
        Form1->RegisterNames[20] = "n";
    }
    std::string& reg(int r) { return Form1->Registers[static_cast<size_t>(r)]; }
};

TEST_F(RegistersTest, ArithmeticWrapsTruncatesAndTakesDefaults) {
    struct Case {
        const char* before;  // register 4
        const char* line;
        const char* after;
        const char* trace;
    };
    const Case cases[] = {
        {"5", "reg+ 4,3", "8", "   0: reg+ 4,3"},
        {"5", "reg- 4,7", "-2", "   0: reg- 4,7"},
        {"6", "reg* 4,-7", "-42", "   0: reg* 4,-7"},
        {"41", "inc 4", "42", "   0: inc 4"},
        {"43", "dec 4", "42", "   0: dec 4"},
        // 32-bit wrap-around, never an overflow error.
        {"2147483647", "reg+ 4,1", "-2147483648", "   0: reg+ 4,1"},
        {"2147483647", "inc 4", "-2147483648", "   0: inc 4"},
        {"-2147483648", "dec 4", "2147483647", "   0: dec 4"},
        {"-2147483648", "reg- 4,1", "2147483647", "   0: reg- 4,1"},
        {"65536", "reg* 4,65536", "0", "   0: reg* 4,65536"},
        {"-2147483648", "reg* 4,-1", "-2147483648", "   0: reg* 4,-1"},
        {"-2147483648", "reg/ 4,-1", "-2147483648", "   0: reg/ 4,-1"},
        // Division truncates toward zero.
        {"-7", "reg/ 4,2", "-3", "   0: reg/ 4,2"},
        {"7", "reg/ 4,-2", "-3", "   0: reg/ 4,-2"},
        {"7", "reg/ 4,2", "3", "   0: reg/ 4,2"},
        // A bad operand takes the word's default: 0 for + and -, 1 for * and /.
        {"10", "reg+ 4,abc", "10", "   0: reg+ 4,0"},
        {"10", "reg- 4,", "10", "   0: reg- 4,0"},
        {"10", "reg* 4,", "10", "   0: reg* 4,1"},
        {"10", "reg/ 4,x", "10", "   0: reg/ 4,1"},
        {"10", "reg+ 4,3 ,x", "10", "   0: reg+ 4,0"},  // trailing blank
        {"10", "reg+ 4,2.5", "10", "   0: reg+ 4,0"},
        {"10", "reg+ 4,99999999999", "10", "   0: reg+ 4,0"},
        {"10", "reg+ 4, 3", "13", "   0: reg+ 4,3"},
        {"$10", "reg+ 4,0x10", "32", "   0: reg+ 4,16"},
        {"1", "reg+ 4,-$80000000", "-2147483647", "   0: reg+ 4,-2147483648"},
        {"1", "reg+ 4,-$FFFFFFFF", "2", "   0: reg+ 4,1"},
        // A register that is not a whole number counts as 0.
        {"12abc", "inc 4", "1", "   0: inc 4"},
        {"12abc", "reg+ 4,5", "5", "   0: reg+ 4,5"},
        {"", "reg- 4,3", "-3", "   0: reg- 4,3"},
        {"3.5", "reg* 4,2", "0", "   0: reg* 4,2"},
        // Names and references: the register by its name, the operand by value.
        {"1", "reg+ $gold,2", "3", "   0: reg+ 4,2"},
        {"1", "reg+ 4,#5", "8", "   0: reg+ 4,7"},
        {"1", "reg+ 4,$n", "21", "   0: reg+ 4,20"},
        // Out of range: the message and nothing else.
        {"1", "reg+ 251,1", "1", "   0: reg+ 251 <--- registrador fora de faixa"},
        {"1", "inc -1", "1", "   0: inc -1 <--- registrador fora de faixa"},
        {"1", "reg/ 251,0", "1", "   0: reg/ 251 <--- registrador fora de faixa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " on " + c.before);
        reg(4) = c.before;
        reg(5) = "7";
        reg(20) = "20";
        exec(c.line);
        EXPECT_EQ(reg(4), c.after);
        EXPECT_EQ(Form3->TraceLine, c.trace);
    }
}

TEST_F(RegistersTest, DivisionByZeroLeavesTheRegisterAndTheRunGoesOn) {
    const struct {
        const char* line;
        const char* trace;
    } cases[] = {
        {"reg/ 4,0", "   0: reg/ 4,0"},
        {"reg: 4,0", "   0: reg: 4,0"},
        {"reg: 4,0.0", "   0: reg: 4,0"},
        {"reg: 4,-0", "   0: reg: 4,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        reg(4) = "9";
        reg(6) = "before";
        EXPECT_NO_THROW(run({c.line, "reg= 6,after"}));
        EXPECT_EQ(reg(4), "9");
        EXPECT_EQ(reg(6), "after");
        EXPECT_TRUE(traced(c.trace));
    }
}

TEST_F(RegistersTest, DecimalDivisionFormat) {
    struct Case {
        const char* value;
        const char* divisor;
        const char* result;
        const char* traced;  // the divisor as written in the trace
    };
    const Case cases[] = {
        {"10", "4", "2.5", "4"},
        {"1", "3", "0.333333333333333", "3"},
        {"2", "3", "0.666666666666667", "3"},
        {"6", "3", "2", "3"},
        {"7", "2", "3.5", "2"},
        {"-7", "2", "-3.5", "2"},
        {"0", "-2", "0", "-2"},
        {"2", "0.5", "4", "0.5"},
        {"3", " 0.25 ", "12", "0.25"},
        {"1", "2e1", "0.05", "20"},
        // An empty or bad divisor is 1; a bad register is 0.
        {"5", "", "5", "1"},
        {"5", "abc", "5", "1"},
        {"5", "1,5", "5", "1"},  // the comma ends the parameter: "1"
        {"5", "1.5.2", "5", "1"},
        {"abc", "2", "0", "2"},
        {"2147483647", "0.001", "2147483647000", "0.001"},
        // Exponent form for more than 15 digits before the point or below 0.00001.
        {"999999999", "0.000001", "999999999000000", "1E-6"},
        {"123456789", "0.0000001", "1.23456789E15", "1E-7"},
        {"1000000", "0.00000000000001", "1E20", "1E-14"},
        {"1", "300000", "3.33333333333333E-6", "300000"},
        {"1", "100000", "0.00001", "100000"},
        {"-1", "200000", "-5E-6", "200000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " / " + c.divisor);
        reg(4) = c.value;
        exec(std::string("reg: 4,") + c.divisor);
        EXPECT_EQ(reg(4), c.result);
        EXPECT_EQ(Form3->TraceLine, std::string("   0: reg: 4,") + c.traced);
    }
    // The decimal text reads as 0 in whole-number arithmetic.
    reg(4) = "7";
    run({"reg: 4,2", "inc 4"});
    EXPECT_EQ(reg(4), "1");
}

TEST_F(RegistersTest, SetAppendAndTrim) {
    struct Case {
        const char* mode;
        const char* before;  // register 4
        const char* line;
        const char* after;
        const char* trace;
    };
    const Case cases[] = {
        {"1", "x", "reg= 4,hello", "hello", "   0: reg= 4,hello"},
        {"1", "x", "reg= 4,", "", "   0: reg= 4,"},
        {"1", "x", "reg= $gold,#5", "cinco", "   0: reg= 4,cinco"},
        {"1", "x", "reg= 4,$n", "vinte", "   0: reg= 4,vinte"},
        {"1", "x", "reg= 251,y", "x", "   0: reg= 251 <--- registrador fora de faixa"},
        {"2", "x", "concat 4,A~B", "xA&nbsp;B", "   0: concat 4,A&nbsp;B"},
        {"1", "x", "concat 4,A~B", "xA B", "   0: concat 4,A B"},
        {"0", "x", "reg$ 4,a^b", "xa,b", "   0: reg$ 4,a,b"},
        // A register is one line of the register file: "§" stays a marker except in HTML.
        {"2", "x", "reg$ 4,a\xA7" "b", "xa<br>b", "   0: reg$ 4,a<br>b"},
        {"0", "x", "reg$ 4,a\xA7" "b", "xa\xA7" "b", "   0: reg$ 4,a\xA7" "b"},
        {"1", "x", "reg$ 4,a\xA7" "b", "xa\xA7" "b", "   0: reg$ 4,a\xA7" "b"},
        {"3", "x", "reg$ 4,a\xA7" "b", "xa\xA7" "b", "   0: reg$ 4,a\xA7" "b"},
        {"1", "x", "concat 4,#5", "xcinco", "   0: concat 4,cinco"},
        {"1", "x", "concat 251,y", "x", "   0: concat 251 <--- registrador fora de faixa"},
        {"1", "  abc  ", "trim 4", "abc", "   0: trim 4"},
        {"1", "\t\x01 a b \r", "trim 4", "a b", "   0: trim 4"},
        {"1", "  abc  ", "trim 251", "  abc  ", "   0: trim 251 <--- registrador fora de faixa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " in mode " + c.mode);
        Form1->Modelo = c.mode;
        reg(4) = c.before;
        reg(5) = "cinco";
        reg(20) = "vinte";
        exec(c.line);
        EXPECT_EQ(reg(4), c.after);
        EXPECT_EQ(Form3->TraceLine, c.trace);
    }
}

TEST_F(RegistersTest, CopyAndExchangeRanges) {
    struct Case {
        const char* line;
        const char* regs;  // registers 4..12 afterwards, from "abcdefghi" before
        const char* trace;
    };
    const Case cases[] = {
        {"dup 10,5,3", "abcdefbcd", "   0: dup 10,5"},
        {"copy 10,5", "abcdefbhi", "   0: copy 10,5"},  // count 1
        {"dup 10,5,x", "abcdefbhi", "   0: dup 10,5"},
        // Upward overlap copies one by one: the first text repeats.
        {"dup 6,5,3", "abbbbfghi", "   0: dup 6,5"},
        // Downward overlap shifts.
        {"dup 4,5,3", "bcddefghi", "   0: dup 4,5"},
        {"dup 10,5,0", "abcdefghi", "   0: dup 10,5"},
        {"dup 10,5,-2", "abcdefghi", "   0: dup 10,5"},
        {"dup 10,5,$n", "abcdefbcd", "   0: dup 10,5"},  // register "n" holds 3
        {"swap 4,5", "bacdefghi", "   0: swap 4,5"},
        {"trocar 4,10,3", "ghidefabc", "   0: trocar 4,10"},
        {"swap 4,5,0", "abcdefghi", "   0: swap 4,5"},
        {"swap 4,4,2", "abcdefghi", "   0: swap 4,4"},
        {"swap 4,5,2", "bcadefghi", "   0: swap 4,5"},  // overlapping, pair by pair
        // "swap" reads its count as a plain number: "$n" is not a register name.
        {"swap 4,10,$n", "gbcdefahi", "   0: swap 4,10"},
        {"swap $gold,10", "gbcdefahi", "   0: swap 4,10"},
        // Out of range, also a range that reaches past the last register: nothing changes.
        {"dup 251,5", "abcdefghi", "   0: dup 251,5 <--- registrador 1 fora de faixa"},
        {"dup 5,-1", "abcdefghi", "   0: dup 5,-1 <--- registrador 2 fora de faixa"},
        {"dup 251,-1", "abcdefghi", "   0: dup 251,-1 <--- registrador 1 fora de faixa"},
        {"dup 249,5,3", "abcdefghi", "   0: dup 249,5 <--- registrador 1 fora de faixa"},
        {"swap 4,249,3", "abcdefghi", "   0: swap 4,249 <--- registrador 2 fora de faixa"},
        {"dup 248,4,3", "abcdefghi", "   0: dup 248,4"},  // ends at the last register
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        for (int i = 0; i < 9; ++i) reg(4 + i) = std::string(1, static_cast<char>('a' + i));
        reg(20) = "3";
        exec(c.line);
        std::string regs;
        for (int i = 0; i < 9; ++i) regs += reg(4 + i);
        EXPECT_EQ(regs, c.regs);
        EXPECT_EQ(Form3->TraceLine, c.trace);
    }
    EXPECT_EQ(reg(250), "c");  // "dup 248,4,3"

    // A register file shorter than the register count: the list-index error,
    // raised before anything is copied.
    Form1->Registers.resize(100);
    reg(10) = "keep";
    EXPECT_THROW(exec("dup 10,150,2"), EListError);
    EXPECT_EQ(reg(10), "keep");
}

TEST_F(RegistersTest, QuotedTextsOverSeveralLines) {
    struct Case {
        Lines lines;
        const char* mode;
        const char* reg7;
        const char* firstTrace;
    };
    const Case cases[] = {
        {{"regtxt= 7,'Bom dia'", "reg= 6,after"}, "1", "Bom dia", "   0: regtxt= 7,Bom d..."},
        {{"regtxt= 7,'", "Bom", "dia'", "reg= 6,after"}, "1", " Bom dia", "   0: regtxt= 7,dia..."},
        {{"regtxt= 7,'Ol\xE1", "  #5  ", "a~b^c", "fim' resto", "reg= 6,after"}, "1", "Ol\xE1 cinco a b,c fim",
         "   0: regtxt= 7,fim..."},
        {{"regtxt= 7,'a~b", "c'", "reg= 6,after"}, "2", "a&nbsp;b c", "   0: regtxt= 7,c..."},
        // "§" stays; the last piece takes no replacement.
        {{"regtxt= 7,'a\xA7", "b~'", "reg= 6,after"}, "0", "a\xA7 b~", "   0: regtxt= 7,b~..."},
        // A "#" piece that names no register is empty.
        {{"regtxt= 7,'a", "#x", "#251", "#-1", "b'", "reg= 6,after"}, "1", "a    b", "   0: regtxt= 7,b..."},
        // The first piece ends at the first comma of its line.
        {{"regtxt= 7,'um, dois'", "tres'", "reg= 6,after"}, "1", "um tres", "   0: regtxt= 7,tres..."},
        {{"regtxt+ 7,'mais'", "reg= 6,after"}, "1", "velhomais", "   0: regtxt+ 7,mais..."},
        {{"regtxt+ 7,", "x'", "reg= 6,after"}, "1", "velho x", "   0: regtxt+ 7,x..."},
        {{"regtxt= $gold,'ouro'", "reg= 6,after"}, "1", "velho", "   0: regtxt= 4,ouro..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        Form1->Modelo = c.mode;
        reg(5) = "cinco";
        reg(6) = "";
        reg(7) = "velho";
        trace.clear();
        run(c.lines);
        EXPECT_EQ(reg(7), c.reg7);
        EXPECT_EQ(reg(6), "after");  // the line after the text runs
        const auto lt = lineTraces();
        ASSERT_EQ(lt.size(), 2u);  // the text's lines never run
        EXPECT_EQ(lt[0], c.firstTrace);
    }
    EXPECT_EQ(reg(4), "ouro");

    // The end of the script closes the text.
    run({"regtxt= 7,'a", "b"});
    EXPECT_EQ(reg(7), "a b ");
    EXPECT_EQ(Form1->ScriptLine, 3);

    // Out of range: the text's lines are still taken out and never run.
    reg(6) = "";
    trace.clear();
    run({"regtxt= 251,'", "fim", "reg= 6,inside'", "reg= 6,after"});
    EXPECT_EQ(reg(6), "after");
    EXPECT_EQ(lineTraces().front(), "   0: regtxt= 251 <--- registrador fora de faixa");
}

TEST_F(RegistersTest, RandomAdditionsRepeatFromSeedZero) {
    const std::vector<std::string> expected = {"0", "0", "6", "1", "1", "4"};
    for (int round = 0; round < 2; ++round) {
        vrandom::setSeed(0);
        for (int r = 1; r <= 6; ++r) reg(r) = "0";
        run({"reg? 1,6", "reg? 2,6", "reg? 3,6", "reg? 4,6", "reg? 5,6", "reg? 6,6"});
        for (int r = 1; r <= 6; ++r) EXPECT_EQ(reg(r), expected[static_cast<size_t>(r - 1)]) << r;
    }
    // Each instruction draws once; 0 and negative operands add nothing.
    vrandom::setSeed(0);
    reg(1) = "10";
    reg(2) = "10";
    reg(3) = "10";
    reg(4) = "2147483647";
    run({"reg? 1,0", "reg? 2,-5", "reg? 3,6", "reg? 4,2147483647"});
    EXPECT_EQ(reg(1), "10");
    EXPECT_EQ(reg(2), "10");
    EXPECT_EQ(reg(3), "16");
    EXPECT_EQ(reg(4), "-1712444339");  // 2147483647 + 435039310 wraps
    exec("reg? 1,abc");
    EXPECT_EQ(Form3->TraceLine, "   0: reg? 1,0");
    exec("reg? 251,6");
    EXPECT_EQ(Form3->TraceLine, "   0: reg? 251 <--- registrador fora de faixa");
}

}  // namespace
