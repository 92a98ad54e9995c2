// Jumps find their labels through an index of the running script's lines: the
// first label of a name wins, and whatever replaces or edits the lines is
// seen by the next jump.
#include <functional>

#include "common/text.h"
#include "tests/interpreter/interp_support.h"

namespace {

class LabelIndexTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        open();
    }
    // The line a goto leaves the counter at (the label's index + 1), or the
    // goto's own line when the label is missing.
    int jump(const std::string& name) {
        exec("goto " + name, 0);
        return Form1->ScriptLine;
    }
    bool tracedLine(const std::string& text) const {
        for (const auto& t : lineTraces())
            if (t == text) return true;
        return false;
    }
};

TEST_F(LabelIndexTest, EveryChangeOfTheLinesIsSeenByTheNextJump) {
    ScriptLineList& s = Form1->ScriptLines;
    const Lines sameLength = {":a", "x", ":a"};
    const struct {
        const char* change;
        std::function<void()> apply;
        const char* label;
        int line;
    } steps[] = {
        {"assigned", [&] { s = {"x", ":a", ":a"}; }, "a", 2},
        // Same length: the list keeps its buffer.
        {"copied over, same length", [&] { s = sameLength; }, "a", 1},
        {"a line edited", [&] { s[0] = "y"; }, "a", 3},
        {"a label edited into a duplicate", [&] { s[1] = "  :a\t"; }, "a", 2},
        {"renamed", [&] { s.at(1) = ":b"; }, "b", 2},
        {"a line inserted before", [&] { s.insert(s.begin(), ":b"); }, "b", 1},
        {"lines erased", [&] { s.erase(s.begin(), s.begin() + 2); }, "a", 2},
        {"a line appended", [&] { s.push_back(":c"); }, "c", 3},
        {"case differs", [&] { s = {":A", ":a"}; }, "a", 2},
        {"label with a blank", [&] { s = {":a b", ":a"}; }, "a b", 1},
        {"gone", [&] { s = {"x", ":b", "y"}; }, "a", 0},
        {"cleared", [&] { s.clear(); }, "b", 0},
        {"moved in", [&] { s = Lines{"x", "y", ":b"}; }, "b", 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        EXPECT_EQ(jump(step.label), step.line);
    }
    EXPECT_EQ(Form3->TraceLine, W("   0: goto b"));
}

TEST_F(LabelIndexTest, AMissingLabelIsReported) {
    Form1->ScriptLines = {"x", ":ab", ":"};
    EXPECT_EQ(jump("a"), 0);
    EXPECT_EQ(Form3->TraceLine, W("   0: goto a <--- não existe este label"));
}

TEST_F(LabelIndexTest, RunsThatReplaceTheLinesJumpInTheirOwnScript) {
    // Each script has its ":a" at another line; a jump through a stale index
    // would run "errado".
    vtest::writeFile(advDir() + "main.scp", "gosub sub\ngoto a\nfim\nerrado\n:a\nmarca1\nscript outro\n");
    vtest::writeFile(advDir() + "sub.scp", "goto a\nfim\n:a\nreturn\nerrado\nerrado\nerrado\n");
    vtest::writeFile(advDir() + "outro.scp", "/ entrada\ngoto a\nerrado\n:a\nmarca2\nfim\nerrado\n");
    Form1->RunScript("main", -1);
    EXPECT_TRUE(tracedLine("   5: marca1 "));
    EXPECT_TRUE(tracedLine("   4: marca2 "));
    for (const auto& t : lineTraces()) EXPECT_EQ(t.find("errado"), std::string::npos) << t;

    // The timer script runs in between and the running script's lines come back.
    vtest::writeFile(advDir() + "relogio.scp", "goto a\nerrado\n:a\nmarca3\nfim\nerrado\nerrado\n");
    Form1->TimerScript = "relogio";
    trace.clear();
    Form1->RunTimerTimer();
    EXPECT_TRUE(tracedLine("   3: marca3 "));
    EXPECT_EQ(jump("a"), 4);
    EXPECT_EQ(Form3->TraceLine, "   4: marca2 ");
}

TEST_F(LabelIndexTest, LabelReferencesAreBuiltOnlyForSomeoneTakingTheTrace) {
    Form1->ScriptLines = {":a", "goto a", "x"};
    const struct {
        bool sink;
        bool traceOff;
        std::string want;
    } cases[] = {
        {true, true, W("   0: :a <-2x nas linhas: 0 1 ")},
        {false, false, W("   0: :a <-2x nas linhas: 0 1 ")},
        {false, true, "   0: :a"},
    };
    const auto sink = Form3->TraceSink;
    for (const auto& c : cases) {
        Form3->TraceSink = c.sink ? sink : nullptr;
        Form1->TraceOff = c.traceOff;
        exec(":a", 0);
        EXPECT_EQ(Form3->TraceLine, c.want) << c.sink << c.traceOff;
    }
    Form1->TraceOff = true;
    Form3->TraceSink = sink;
}

}  // namespace
