// Flow control: goto, end, gosub and return, script and script§, waits, recall,
// and the conditional mechanisms.
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <pthread.h>
#include <tuple>

#include "common/scx.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "tests/interpreter/interp_support.h"

namespace {

// The scrambled form of a script, in the key the runner reads.
std::string scramble(const Lines& lines) {
    const std::string& key = vscx::key();
    // The key position lives outside both loops, so it runs on from one line to the next instead
    // of starting again at each line. The line ends are written plain and use up no key character.
    size_t k = 0;
    std::string out;
    for (const auto& line : lines) {
        for (unsigned char c : line) {
            char digits[8];
            // Every byte becomes exactly three decimal digits, its value plus the key character's
            // distance from '0'. With a key character of '3', for example, 's' (115) is written as
            // 118.
            std::snprintf(digits, sizeof digits, "%03d", c + (key[k] - '0'));
            out += digits;
            k = (k + 1) % key.size();
        }
        out += "\r\n";
    }
    return out;
}

// Runs f on a thread with a small stack.
void runOnSmallStack(size_t bytes, std::function<void()> f) {
    // The stack size can only be chosen before a thread starts, hence the attribute object and
    // pthread instead of std::thread. The byte count has to be at least PTHREAD_STACK_MIN for the
    // size to take effect.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t thread;
    // The thread gets a pointer to the parameter f itself, which stays valid because the join
    // below comes before this function returns. The lambda captures nothing, so it converts to the
    // plain function pointer that pthread_create wants.
    pthread_create(
        &thread, &attr,
        [](void* p) -> void* {
            (*static_cast<std::function<void()>*>(p))();
            return nullptr;
        },
        &f);
    // Blocks until f has finished, so the caller can check the forms' state right after the call
    // without two threads touching it at once.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

class FlowTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        // "other" ends in a return and serves as a subroutine; "plain" has none and simply runs
        // out of lines. Their lines are named after their index, so a trace shows at which line a
        // script was entered.
        advSpec.scripts = {{"other", "o0\no1\nreturn\n"}, {"plain", "p0\np1\n"}};
        open(advSpec);
        // The traces of return and of a refused second gosub quote this name, so the expected
        // texts below depend on it.
        Form1->Script = "main";
    }
    void writeScript(const std::string& file, const std::string& text) { vtest::writeFile(advDir() + file, text); }
};

TEST_F(FlowTest, GotoGoesOnAfterTheLabelWithinItsOwnCall) {
    Form1->ScriptLines = {"goto there", "skipped", ":there", "a1", "a2"};
    exec("goto there", 0);
    EXPECT_EQ(Form1->ScriptLine, 3);
    EXPECT_EQ(Form3->TraceLine, "   3: a1 ");

    trace.clear();
    run({"goto there", "skipped", ":there", "a1", "a2"});
    EXPECT_EQ(lineTraces(), (std::vector<std::string>{"   3: a1 ", "   4: a2 "}));
}

TEST_F(FlowTest, GotoCases) {
    Form1->RegisterNames[20] = "dest";
    Form1->Registers[20] = "b";
    Form1->Registers[5] = "b";
    struct Case {
        const char* name;
        Lines lines;
        std::vector<std::string> traces;
    };
    const Case cases[] = {
        {"label last ends the run", {"goto fim", "x", ":fim"}, {"   0: goto fim"}},
        {"missing label", {"goto x", "a1"}, {W("   0: goto x <--- não existe este label"), "   1: a1 "}},
        {"label with a blank", {"goto end x", ":end x", "a1"}, {"   2: a1 "}},
        {"first of two labels", {"goto b", ":b", "a1", "fim", ":b", "a2"}, {"   2: a1 ", W("   3: fim <-Encerrou a execução")}},
        {"indented label and line", {"goto b", "  :b  ", "   a1  "}, {"   2: a1 "}},
        {"name reference", {"goto $dest", ":b", "a1"}, {"   2: a1 "}},
        {"register reference", {"goto #5", ":b", "a1"}, {"   2: a1 "}},
        {"goto chain in one call", {"goto b", ":c", "a2", "fim", ":b", "goto c"},
         {"   2: a2 ", W("   3: fim <-Encerrou a execução")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        run(c.lines);
        EXPECT_EQ(lineTraces(), c.traces);
    }
}

TEST_F(FlowTest, FimEndsTheRunAtLineCountPlusTen) {
    for (const char* word : {"fim", "end"}) {
        trace.clear();
        run({"a0", word, "a2"});
        // Three lines plus 10 give 13, and the increment makes it 14. The count is taken from the
        // number of lines, not from the place of the word, which stands at index 1 here.
        EXPECT_EQ(Form1->ScriptLine, 3 + 10 + 1);  // the runner's increment follows
        // The whole trace is compared because lineTraces() leaves out the row of equals signs and
        // the empty line that close a run.
        EXPECT_EQ(trace, (std::vector<std::string>{"   0: a0 ", W("   1: ") + word + W(" <-Encerrou a execução"),
                                                   std::string(48, '='), ""}));
    }
}

TEST_F(FlowTest, GosubToALabelReturnsToTheLineAfterIt) {
    run({"gosub :sub", "a1", "fim", ":sub", "s1", "gosub :sub", "return"});
    EXPECT_EQ(lineTraces(), (std::vector<std::string>{
                                W("   0: gosub sub <- label em subrotina!"),
                                "   4: s1 ",
                                W("   5: gosub  <--- já existe gosub em execução (main)"),
                                W("   6: return  <- retorno ao script main na linha: 0"),
                                "   1: a1 ",
                                W("   2: fim <-Encerrou a execução"),
                            }));
    // -1 means that no gosub is pending; otherwise the field holds the line of the gosub, to which
    // the return refers.
    EXPECT_EQ(Form1->GosubLine, -1);
}

TEST_F(FlowTest, GosubToALabelTakesGotosValueFormOfTheName) {
    Form1->RegisterNames[7] = "alvo";
    Form1->Registers[7] = "sub";
    // The jump uses the register's value "sub", while the trace keeps the name as it was written,
    // "$alvo".
    run({"gosub :$alvo", "a1", "fim", ":sub", "s1", "return"});
    EXPECT_EQ(lineTraces(), (std::vector<std::string>{
                                W("   0: gosub $alvo <- label em subrotina!"),
                                "   4: s1 ",
                                W("   5: return  <- retorno ao script main na linha: 0"),
                                "   1: a1 ",
                                W("   2: fim <-Encerrou a execução"),
                            }));
    EXPECT_EQ(Form1->GosubLine, -1);
}

TEST_F(FlowTest, GosubToAMissingLabelStaysPending) {
    run({"gosub :nada", "a1"});
    EXPECT_TRUE(traced(std::string(48, '-') + W("nada <--- não existe este label")));
    EXPECT_TRUE(traced("   1: a1 "));
    EXPECT_EQ(Form1->GosubLine, 0);
}

TEST_F(FlowTest, GosubToAScriptRunsItsLineZeroAndReturns) {
    // The caller has to exist as a file, since return loads it again by its name.
    writeScript("main.scp", "gosub other\nm1\n");
    Form1->RunScript("main", -1);
    std::vector<std::string> order;
    for (const auto& t : lineTraces())
        if (t == "   0: o0 " || t == "   1: o1 " || t == "   1: m1 ") order.push_back(t.substr(6));
    EXPECT_EQ(order, (std::vector<std::string>{"o0 ", "o1 ", "m1 "}));
    EXPECT_TRUE(traced(W("   0: gosub other <- script em subrotina")));
    EXPECT_TRUE(traced("Executando script: other.scp"));
    EXPECT_EQ(Form1->Script, "main");
    EXPECT_EQ(Form1->GosubLine, -1);
}

TEST_F(FlowTest, RefusedGosubAndReturnGoOn) {
    // A real file for the "../fora" case, which must be refused with the same words as a script
    // that does not exist.
    vtest::writeFile(programDir() + "fora.scp", "x\n");
    const std::pair<std::string, std::string> cases[] = {
        {"gosub", W("   0: gosub  <--- não informou o script/label")},
        {"gosub nope", W("   0: gosub nope <--- não existe este script")},
        {"gosub ../fora", W("   0: gosub ../fora <--- não existe este script")},
        {"return", W("   0: return  <--- não há gosub em execução!")},
        {"ret", W("   0: ret  <--- não há gosub em execução!")},
    };
    // A refusal is only a trace: "a1" still runs and nothing is left pending for a later return.
    for (const auto& [line, want] : cases) {
        SCOPED_TRACE(line);
        trace.clear();
        run({line, "a1"});
        EXPECT_EQ(lineTraces(), (std::vector<std::string>{want, "   1: a1 "}));
        EXPECT_EQ(Form1->GosubLine, -1);
    }
}

TEST_F(FlowTest, GosubAndReturnReadTheScrambledFormWhenTheSettingsSaySo) {
    Form1->SetSetting(91, "x");
    // Only the plain form of "other" exists: it is not found.
    run({"gosub other", "a1"});
    EXPECT_TRUE(traced(W("   0: gosub other <--- não existe este script")));

    writeScript("sub.scx", scramble({"s0", "return"}));
    const Lines mainLines = {"gosub sub", "a1"};
    // The calling script is needed in scrambled form too, because the return reads it back from
    // the file.
    writeScript("main.scx", scramble(mainLines));
    trace.clear();
    run(mainLines);
    EXPECT_TRUE(traced("   0: s0 "));
    EXPECT_EQ(lineTraces().back(), "   1: a1 ");
    // The line was handed to run() without a trailing blank, so finding one shows that the return
    // replaced the lines with those decoded from main.scx.
    EXPECT_EQ(Form1->ScriptLines.front(), "gosub sub ");  // decoded lines carry a blank
}

TEST_F(FlowTest, ReturnToAScriptThatIsGoneEndsTheRun) {
    // The run is taken apart by hand here, because the file must be there when the gosub starts
    // and gone by the time of the return.
    writeScript("gone.scp", "gosub other\nm1\n");
    Form1->Script = "gone";
    Form1->ScriptLines = {"gosub other", "m1"};
    Form1->ScriptLine = 0;
    Form3->Linha = "gosub other";
    Form3->Exec();
    // Stands in for the increment that the runner makes after each Exec call.
    ++Form1->ScriptLine;
    std::remove((advDir() + "gone.scp").c_str());
    continueRun();
    EXPECT_FALSE(traced("   1: m1 "));
    EXPECT_TRUE(traced(W("   2: return gone <--- não existe este script <- retorno ao script gone na linha: 0")));
    EXPECT_EQ(Form1->GosubLine, -1);
    EXPECT_EQ(Form1->Script, "gone");
}

TEST_F(FlowTest, ScriptReplacesTheRunningScriptFromItsLineOne) {
    for (const std::string keep : {"", ",on"}) {
        SCOPED_TRACE(keep);
        trace.clear();
        // Both values are set again on each pass, since the pass without ",on" clears them.
        Form1->ClickScript = "clique";
        Form1->Links[0].Active = true;
        run({"script plain" + keep, "a1"});
        // The instruction hands its trace on itself, and the runner once more.
        EXPECT_EQ(lineTraces(), (std::vector<std::string>{"   0: script plain", "   0: script plain", "   1: p1 "}));
        EXPECT_EQ(Form1->Script, "plain");
        // Without a second parameter the click script is dropped and the link switched off; ",on"
        // keeps both.
        EXPECT_EQ(Form1->ClickScript, keep.empty() ? "" : "clique");
        EXPECT_EQ(Form1->Links[0].Active, !keep.empty());
    }
}

TEST_F(FlowTest, ScriptWithLinkParametersAndLog) {
    Form1->LogName = "registro";
    run({"script plain&Prm=5&Prx=7"});
    EXPECT_EQ(Form1->Prm, "5");
    EXPECT_EQ(Form1->Prx, "7");
    // The log receives the bare script name, with the link parameters already cut off.
    EXPECT_EQ(vlines::load(advDir() + "registro.txt"), Lines{"plain"});
}

TEST_F(FlowTest, MissingScriptLeavesTheRunningOne) {
    const std::pair<std::string, std::string> cases[] = {
        {"script nope", W("   0: script nope <- script não existe")},
        {W("script§ nope"), W("   0: script§ nope <- script não existe")},
        {"script", W("   0: script  <--- não informou o nome do script")},
    };
    for (const auto& [line, want] : cases) {
        SCOPED_TRACE(line);
        trace.clear();
        run({line, "a1"});
        EXPECT_EQ(lineTraces(), (std::vector<std::string>{want, "   1: a1 "}));
        EXPECT_EQ(Form1->Script, "main");
    }
}

TEST_F(FlowTest, NestedScriptRunsWholeAndTheOuterRunEnds) {
    writeScript("main.scp", W("m0\nscript§ plain\nm2\n"));
    Form1->RunScript("main", -1);
    const auto t = lineTraces();
    EXPECT_TRUE(traced("   0: p0 "));
    EXPECT_TRUE(traced("   1: p1 "));
    EXPECT_FALSE(traced("   2: m2 "));
    EXPECT_EQ(Form1->Script, "plain");
    EXPECT_EQ(Form3->NestedRuns, 0);
}

TEST_F(FlowTest, NestedScriptThatStartsItselfStopsWithAnError) {
    writeScript("self.scp", W("script§ self\n"));
    // The script nests one run in another until the limit raises the error; the guard turns it
    // into an entry in the errors list, so that the test can go on.
    vapp::guarded([] { Form1->RunScript("self", -1); });
    EXPECT_EQ(errors, (std::vector<std::string>{"Stack overflow"}));
    // The depth has to come back to zero when the runs are ended by an error as well, or later
    // nested scripts would start with part of the limit used up.
    EXPECT_EQ(Form3->NestedRuns, 0);
}

TEST_F(FlowTest, WaitSteps) {
    struct Case {
        std::string line;
        std::string count;
        // A lower bound for the time taken; 0 stands for no wait and switches to an upper bound of
        // 10 ms instead.
        int minMs;
    };
    // For "pausa" and "pause" a step counts as 10 ms, so 3 gives at least 30; "delay 100" is held
    // to only 100 ms. A missing or non-numeric count becomes 1, while zero and negative counts are
    // kept in the trace but don't wait.
    const Case cases[] = {
        {"pausa 0", "0", 0},    {"pausa -5", "-5", 0},  {"pausa abc", "1", 10}, {"pausa", "1", 10},
        {"pause= 3", "3", 30},  {"pausa= 2", "2", 20},  {"pause 2", "2", 20},    {"delay 100", "100", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QElapsedTimer t;
        t.start();
        exec(c.line);
        qint64 ms = t.elapsed();
        EXPECT_GE(ms, c.minMs);
        if (c.minMs == 0) {
            // No wait step at all; the best of three runs keeps a loaded
            // machine's scheduling out of the measure.
            for (int again = 0; again < 2 && ms >= 10; ++again) {
                t.restart();
                exec(c.line);
                ms = std::min(ms, t.elapsed());
            }
            EXPECT_LT(ms, 10);
        }
        // For a line without a blank, find() gives npos and substr() takes the whole line. An "="
        // stays part of the word, as in "pause= 3".
        const std::string word = c.line.substr(0, c.line.find(' '));
        EXPECT_EQ(Form3->TraceLine, "   0: " + word + " " + c.count);
    }
}

TEST_F(FlowTest, WaitProcessesEventsUnlessOff) {
    bool fired = false;
    // A timer of 0 ms fires only once events are processed. It therefore stays pending through the
    // wait with "off" and is caught by the second one, which is why the two waits must come in
    // this order.
    QTimer::singleShot(0, [&] { fired = true; });
    exec("pausa 3,off");
    EXPECT_FALSE(fired);
    exec("pausa 3");
    EXPECT_TRUE(fired);
}

TEST_F(FlowTest, WaitEndsWhenTheProgramEnds) {
    vapp::terminate();
    QElapsedTimer t;
    t.start();
    // At 10 ms a step this would take 1000 seconds, so finishing within one second shows that the
    // wait was broken off.
    exec("pausa 100000");
    EXPECT_LT(t.elapsed(), 1000);
    // The flag is global to the process; left set, it would cut short the waits of the tests that
    // run afterwards.
    vapp::resetTerminated();
}

TEST_F(FlowTest, RecallSetsThePause) {
    // The tick count is twice the number given, so 3 becomes 6; text that is no number gives 0,
    // and the script name is stored even then.
    const std::tuple<std::string, int, std::string> cases[] = {
        {"recall 3,late", 6, "late"}, {"recall abc,x", 0, "x"}, {"recall 0,x", 0, "x"}, {"recall", 0, ""}};
    for (const auto& [line, ticks, script] : cases) {
        SCOPED_TRACE(line);
        // A value that no case expects, so that a 0 found afterwards must have been written by the
        // instruction.
        Form1->PauseTicks = 99;
        exec(line);
        EXPECT_EQ(Form1->PauseTicks, ticks);
        EXPECT_EQ(Form1->PauseScript, script);
        EXPECT_EQ(Form3->TraceLine, "   0: recall ");
    }
}

TEST_F(FlowTest, ConditionalJump) {
    Form1->ScriptLines = {"if", ":there", "a1"};
    Form1->ScriptLine = 0;
    Form3->TraceLine = "   0: if ";
    EXPECT_EQ(Form3->ConditionalJump(false, "there"), TForm3::Flow::Done);
    EXPECT_EQ(Form3->TraceLine, W("   0: if  <- não saltou"));

    Form3->TraceLine = "   0: if ";
    // A jump that is taken only rewrites the command and its first parameter; the caller has to
    // dispatch again for anything to happen. The rest of the test builds on that state, hence the
    // ASSERT.
    ASSERT_EQ(Form3->ConditionalJump(true, "there"), TForm3::Flow::Redispatch);
    EXPECT_EQ(Form3->Cmd, "goto");
    EXPECT_EQ(Form3->Prm1, "there");
    EXPECT_EQ(Form3->TraceLine, "   0: if  <- saltou");
    EXPECT_EQ(Form3->DispatchWord(), TForm3::Flow::NextLine);
    EXPECT_EQ(Form3->Linha, "a1");
    EXPECT_EQ(Form1->ScriptLine, 2);

    // With the third argument set, a target ending in ".scp" becomes a nested script call without
    // its extension. Without it, the same text is taken as a label and kept whole.
    Form3->ConditionalJump(true, "intro.scp", true);
    EXPECT_EQ(Form3->Cmd, W("script§"));
    EXPECT_EQ(Form3->Prm1, "intro");
    Form3->ConditionalJump(true, "intro.scp");
    EXPECT_EQ(Form3->Cmd, "goto");
    EXPECT_EQ(Form3->Prm1, "intro.scp");
}

TEST_F(FlowTest, InlineConditionalShiftsTheParameters) {
    Form1->RegisterNames[20] = "dest";
    Form1->Registers[20] = "there";
    Form1->ScriptLines = {"if", ":there", "a1"};
    Form1->ScriptLine = 0;
    // The 3 passed below is the position of the inner command, so "goto" becomes the command and
    // the fourth to ninth parameters move down to first to sixth.
    const std::string given[9] = {"5", "yes", "goto", "$dest", "z", "", "", "", "w"};
    for (int k = 1; k <= 9; ++k) Form3->Prm(k) = given[k - 1];
    ASSERT_EQ(Form3->InlineConditional(3), TForm3::Flow::Redispatch);
    EXPECT_EQ(Form3->Cmd, "goto");
    EXPECT_EQ(Form3->TraceLine, "Exec: goto ");
    // "$dest" has been replaced by its register's value on the way, "w" went from ninth to sixth
    // place, and the three places freed at the end are empty.
    const std::string want[9] = {"there", "z", "", "", "", "w", "", "", ""};
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(Form3->Prm(k), want[k - 1]) << k;
    EXPECT_EQ(Form3->DispatchWord(), TForm3::Flow::NextLine);
    EXPECT_EQ(Form1->ScriptLine, 2);
}

TEST_F(FlowTest, AGotoChainDoesNotGrowTheStack) {
    // Each goto goes on with the line after its label inside one Exec call; on a
    // 256 KiB stack thousands of them must run as a loop.
    constexpr int kHops = 5000;
    Lines lines{"goto L1"};
    // Label k lands at index 2k - 1 and the line after it at 2k, so the closing "done" is at 2 *
    // 5000 = 10000.
    for (int k = 1; k <= kHops; ++k) {
        lines.push_back(":L" + std::to_string(k));
        lines.push_back(k < kHops ? "goto L" + std::to_string(k + 1) : "done");
    }
    Form1->ScriptLines = lines;
    runOnSmallStack(256 * 1024, [] {
        Form1->ScriptLine = 0;
        Form3->Linha = Form1->ScriptLines[0];
        Form3->Exec();
    });
    EXPECT_EQ(Form1->ScriptLine, 2 * kHops);
    EXPECT_EQ(Form3->TraceLine, vstr::intToStr(2 * kHops).substr(1) + ": done ");
}

}  // namespace
