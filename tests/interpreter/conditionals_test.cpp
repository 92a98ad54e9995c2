// Conditional instructions: jumps and inline instructions on registers, the
// display mode, exits and files; "getdir".
#include "common/text.h"
#include "tests/interpreter/interp_support.h"

namespace {

// Checks when the main interpreter's conditional instructions take effect and what they write to
// the trace. A test sets the state they look at, such as registers, display mode, exits or files,
// and then either runs a five-line script through taken(), which tells from the trace which way it
// went, or executes one line and compares Form3->TraceLine. The state stays in Form1 from one line
// to the next, so a loop over cases has to set afresh whatever its lines read.
class ConditionalsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.scripts = {{"intro", "i0\ni1\n"}};
        open(advSpec);
        Form1->Script = "main";
        // Lets lines write $score: where an instruction expects a register to test, it stands for
        // number 12; elsewhere it stands for that register's text.
        Form1->RegisterNames[12] = "score";
    }
    // Runs the line in a script where a taken condition reaches ":hit".
    bool taken(const std::string& line) {
        // traced() searches what has been collected, so lines left from an earlier run would count
        // for this one.
        trace.clear();
        run({line, "miss", "fim", ":hit", "a1"});
        const bool hit = traced("   4: a1 ");
        // One of the two must have run, not both and not neither, so a line that halts the script
        // does not pass for a condition that failed.
        EXPECT_NE(hit, traced("   1: miss ")) << line;
        return hit;
    }
    // An empty text means that there is no exit that way.
    void setExits(const std::string& n, const std::string& s, const std::string& e, const std::string& w) {
        Form1->ExitNorth = n;
        Form1->ExitSouth = s;
        Form1->ExitEast = e;
        Form1->ExitWest = w;
    }
};

TEST_F(ConditionalsTest, EachWordJumpsOrRunsItsInstructionOnlyWhenItsTestHolds) {
    struct Case {
        const char* line;
        const char* reg3;  // register 3
        const char* mode;
        const char* exit;  // which exit has a script: "n", "s", "e", "w" or ""
        bool taken;
    };
    // The ifreg and ifmodo words end in a label, while the if words and the exit and mode words
    // end in a whole instruction, here "goto,hit". The signs < and > compare numbers, with
    // unreadable text as 0: "abc" is below 9 and "many" above -1. The sign ~ compares texts, which
    // is why "5" is not within "1" to "10". An empty mode stands for 1.
    const Case cases[] = {
        {"ifreg= 3,,hit", "", "1", "", true},
        {"ifreg= 3,,hit", "x", "1", "", false},
        {"ifreg= 3,Sim,hit", "sim", "1", "", false},  // case-sensitive
        {"ifreg# 3,a,hit", "b", "1", "", true},
        {"ifreg# 3,a,hit", "a", "1", "", false},
        {"ifreg> 3,9,hit", "10", "1", "", true},
        {"ifreg> 3,9,hit", "9", "1", "", false},
        {"ifreg> 3,-1,hit", "many", "1", "", true},  // a bad number counts as 0
        {"ifreg< 3,9,hit", "abc", "1", "", true},
        {"ifreg< 3,9,hit", "10", "1", "", false},
        {"ifreg~ 3,1,9,hit", "10", "1", "", true},  // "1" <= "10" <= "9" as texts
        {"ifreg~ 3,1,10,hit", "5", "1", "", false},
        {"ifreg~ 3,,,hit", "0", "1", "", true},  // empty bounds are "0"
        {"ifreg~ 3,,,hit", "", "1", "", false},
        {"ifmodo= 2,hit", "", "2", "", true},
        {"ifmodo= 2,hit", "", "1", "", false},
        {"ifmodo= ,hit", "", "1", "", true},
        {"ifmodelo= 3,hit", "", "3", "", true},
        {"ifmodelo= 3,hit", "", "4", "", false},
        {"ifnor goto,hit", "", "1", "n", true},
        {"ifnor goto,hit", "", "1", "s", false},
        {"ifsul goto,hit", "", "1", "s", true},
        {"ifsul goto,hit", "", "1", "e", false},
        {"ifles goto,hit", "", "1", "e", true},
        {"ifles goto,hit", "", "1", "w", false},
        {"ifoes goto,hit", "", "1", "w", true},
        {"ifoes goto,hit", "", "1", "n", false},
        {"ifmod0 goto,hit", "", "0", "", true},
        {"ifmod0 goto,hit", "", "1", "", false},
        {"ifmod1 goto,hit", "", "1", "", true},
        {"ifmod2 goto,hit", "", "2", "", true},
        {"ifmod3 goto,hit", "", "3", "", true},
        {"ifmod3 goto,hit", "", "0", "", false},
        {"ifmod4 goto,hit", "", "4", "", true},
        {"if= 3,yes,goto,hit", "yes", "1", "", true},
        {"if= 3,yes,goto,hit", "no", "1", "", false},
        {"if# 3,yes,goto,hit", "no", "1", "", true},
        {"if# 3,yes,goto,hit", "yes", "1", "", false},
        {"if> 3,5,goto,hit", "6", "1", "", true},
        {"if> 3,5,goto,hit", "5", "1", "", false},
        {"if< 3,5,goto,hit", "4", "1", "", true},
        {"if< 3,5,goto,hit", "x", "1", "", true},
        {"if< 3,5,goto,hit", "5", "1", "", false},
        {"if~ 3,a,c,goto,hit", "b", "1", "", true},
        {"if~ 3,a,c,goto,hit", "d", "1", "", false},
        {"if~ 3,1,9,goto,hit", "10", "1", "", true},
        // A register out of range does nothing, whatever the test would give.
        {"ifreg= 251,,hit", "", "1", "", false},
        {"ifreg~ -1,,,hit", "", "1", "", false},
        {"if= 251,,goto,hit", "", "1", "", false},
        {"if~ 251,,z,goto,hit", "", "1", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / reg3=" + c.reg3 + " mode=" + c.mode + " exit=" + c.exit);
        Form1->Registers[3] = c.reg3;
        Form1->Modelo = c.mode;
        const std::string e = c.exit;
        // Gives a script to the one exit named by the letter and clears the other three, so
        // nothing carries over from the case before.
        setExits(e == "n" ? "n1" : "", e == "s" ? "s1" : "", e == "e" ? "e1" : "", e == "w" ? "w1" : "");
        EXPECT_EQ(taken(c.line), c.taken);
    }
}

TEST_F(ConditionalsTest, TraceTexts) {
    Form1->Modelo = "1";
    Form1->Registers[3] = "95";
    setExits("", "", "", "");
    // The texts are compared to the letter, with their missing spaces and rows of commas. "95"
    // sorts after "9", so the first ifreg~ line ends without a label; in the second the range
    // holds and the goto adds "hit". A jump to an unknown label is traced as taken, followed by
    // the complaint.
    const std::pair<std::string, std::string> cases[] = {
        {"ifreg= 3,x,hit", W("   0: ifreg= 3 <- não saltou")},
        {"ifreg= $score,x,hit", W("   0: ifreg= 12 <- não saltou")},
        {"ifreg= 3,95,nada", W("   0: ifreg= 3 <- saltounada <--- não existe este label")},
        {"ifreg> 251,1,hit", W("   0: ifreg> 251 <--- registrador fora de faixa")},
        {"ifmodo= 2,hit", W("   0: ifmodo= 2 <- não saltou")},
        {"ifmodo= ,hit", W("   0: ifmodo= 1 <- saltouhit")},  // traced before the jump goes on
        {"ifreg~ 3,1,9,hit", "   0: ifreg~ 31+9,hit,1,9,hit,,,,,"},
        {"ifreg~ 3,,x,hit", "   0: ifreg~ 3+x,hit,0,0,hit,,,,,hit"},  // then the goto's label
        {"if= 3,yes,goto,hit", "   0: if= 3,yes+goto,hit,,,,,"},
        {"if~ 3,a,b,goto,hit", "   0: if~ 3a+b,goto,hit,,,,,0,0,goto,hit,,,,"},
        {"ifnor goto,hit", "   0: ifnor goto,hit,,,,,,,"},
        {"ifmod3 goto,hit", "   0: ifmod3 "},
        {"ifarq= nada.txt,hit", "   0: ifarq= "},
    };
    for (const auto& [line, want] : cases) {
        SCOPED_TRACE(line);
        trace.clear();
        Form1->ScriptLines = {line, ":hit"};  // a jump to ":hit" ends the script there
        exec(line);
        EXPECT_EQ(Form3->TraceLine, want);
    }
}

TEST_F(ConditionalsTest, InlineInstructionGetsTheShiftedResolvedParameters) {
    // "150" satisfies both tests: as a number it is above 100, and as a text it lies between "1"
    // and "2".
    Form1->Registers[12] = "150";
    Form1->RegisterNames[20] = "quando";
    Form1->Registers[20] = "3";
    Form1->ExitNorth = "n1";
    // "recall" shows what it received: seconds x 2 and the script.
    const std::string lines[] = {"if> $score,100,recall,$quando,late", "ifnor recall,$quando,late",
                                 "if~ $score,1,2,recall,$quando,late"};
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        // Cleared for each line, or the values from the line before would satisfy the checks.
        Form1->PauseTicks = 0;
        Form1->PauseScript.clear();
        exec(line);
        EXPECT_EQ(Form1->PauseTicks, 6);
        EXPECT_EQ(Form1->PauseScript, "late");
        EXPECT_EQ(Form3->TraceLine, "Exec: recall ");
    }
    // Unreadable as a number, so it counts as 0, which is not above 100.
    Form1->Registers[12] = "many";
    EXPECT_FALSE(taken("if> $score,100,goto,hit"));
}

TEST_F(ConditionalsTest, IfarqTestsAFileOfTheAdventureFolder) {
    vtest::writeFile(advDir() + "save.txt", "x");
    // This file does exist, so the refusals below come from where it lies and not from its
    // absence.
    vtest::writeFile(programDir() + "fora.txt", "x");
    EXPECT_TRUE(taken("ifarq= save.txt,hit"));
    // The word works without its equals sign, and the file name matches in any case.
    EXPECT_TRUE(taken("ifarq SAVE.TXT,hit"));
    EXPECT_FALSE(taken("ifarq= nada.txt,hit"));
    EXPECT_FALSE(taken("ifarq= ,hit"));
    // The file is there, but with no target to go to the script carries on with the next line.
    EXPECT_FALSE(taken("ifarq= save.txt,"));
    // A name that leads out of the folder is no file of it.
    EXPECT_FALSE(taken("ifarq= ../fora.txt,hit"));
    EXPECT_FALSE(taken("ifarq= " + programDir() + "fora.txt,hit"));
}

TEST_F(ConditionalsTest, IfarqWithAScriptTargetStartsANestedRun) {
    vtest::writeFile(advDir() + "save.txt", "x");
    // The target ends in .scp, so it names a script instead of a label.
    vtest::writeFile(advDir() + "main.scp", "ifarq= save.txt,intro.scp\nm1\n");
    Form1->RunScript("main", -1);
    EXPECT_TRUE(traced("   0: i0 "));
    EXPECT_TRUE(traced("   1: i1 "));
    // Once the nested run is over, the outer script does not go on with its second line, and
    // "intro" stays the current script.
    EXPECT_FALSE(traced("   1: m1 "));
    EXPECT_EQ(Form1->Script, "intro");
}

TEST_F(ConditionalsTest, GetdirCopiesAnExitsScript) {
    Form1->ExitNorth = "n1";
    Form1->ExitSouth = "s1";
    Form1->ExitEast = "e1";
    Form1->ExitWest = "w1";
    Form1->ExitIn = "in1";
    Form1->ExitOut = "out1";
    Form1->ExitUp = "up1";
    Form1->ExitDown = "down1";
    const std::pair<std::string, std::string> words[] = {
        {"norte", "n1"}, {"sul", "s1"},   {"leste", "e1"}, {"oeste", "w1"},
        {"entrar", "in1"}, {"sair", "out1"}, {"subir", "up1"}, {"descer", "down1"},
    };
    for (const auto& [word, script] : words) {
        SCOPED_TRACE(word);
        // A known text, so an instruction that writes nothing is noticed.
        Form1->Registers[7] = "old";
        exec("getdir 7," + word);
        EXPECT_EQ(Form1->Registers[7], script);
        EXPECT_EQ(Form3->TraceLine, "   0: getdir 7," + word);
    }

    // With this exit empty, "norte" is refused with the same message as an unknown word. The words
    // are also case-sensitive, as "Leste" shows, and a refusal leaves the register as it was.
    Form1->ExitNorth.clear();
    Form1->Registers[7] = "old";
    const std::pair<std::string, std::string> refused[] = {
        {"getdir 7,up", W("   0: getdir 7,up <--- direção desconhecida")},
        {"getdir 7,norte", W("   0: getdir 7,norte <--- direção desconhecida")},
        {"getdir 7,Leste", W("   0: getdir 7,Leste <--- direção desconhecida")},
        {"getdir 251,leste", W("   0: getdir 251 <--- registrador fora de faixa")},
    };
    for (const auto& [line, want] : refused) {
        SCOPED_TRACE(line);
        exec(line);
        EXPECT_EQ(Form3->TraceLine, want);
        EXPECT_EQ(Form1->Registers[7], "old");
    }
    // The register is given by value: "$score" reads register 12's text.
    Form1->Registers[12] = "9";
    exec("getdir $score,leste");
    // The result is in register 9, which register 12 named, and not in register 12 itself.
    EXPECT_EQ(Form1->Registers[9], "e1");
}

}  // namespace
