/*
 * Runs small scripts through Form1 and checks what the runner did from its trace, the form's
 * fields and the files saved in the adventure folder. The fixture collects the trace through
 * Form3's TraceSink, and open() writes an adventure to disk and loads it. Each test opens its
 * adventure first, then sets fields on Form1 and starts a run. Script lines count from 0, and a
 * start line of -1 asks for a fresh run that loads the script. The scrambled files come from
 * scramble(), so they can be compared with their plain twins.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "common/errors.h"
#include "common/lines.h"
#include "common/scx.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "player/form1.h"
#include "tests/support.h"

namespace {

// Writes a script in the scrambled form with the key in force.
std::string scramble(const std::string& text) {
    // The key must not be empty, since its size is the divisor that wraps k. Each call starts
    // again at the first key character, so every file is scrambled on its own.
    const std::string& key = vscx::key();
    std::string out;
    size_t k = 0;
    for (const auto& line : vlines::split(text)) {
        // Unsigned, so that accented bytes stay between 128 and 255 instead of turning negative in
        // the sum.
        for (unsigned char c : line) {
            char buf[8];
            // Each byte becomes three decimal digits. With the key digit 3, 'A' (65) gives 068,
            // and 255 gives 258 % 256, written as 002.
            std::snprintf(buf, sizeof buf, "%03d", (c + (key[k] - '0')) % 256);
            out += buf;
            // The key position runs on from one line to the next; line ends are written plain and
            // use up no key character.
            k = (k + 1) % key.size();
        }
        out += "\r\n";
    }
    return out;
}

const char* kMain =
    "/ comentario\r\n"
    ":inicio\r\n"
    "gosub sub\r\n"
    "xyzzy 1,2\r\n"
    "goto fim1\r\n"
    "naoexecuta\r\n"
    ":fim1\r\n"
    "fim\r\n"
    "depois\r\n";

}  // namespace

class RunnerTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Form3->TraceSink = [this](const std::string& t) { trace.push_back(t); };
    }
    void open(vtest::AdventureSpec advSpec) {
        // The files must be on disk before LoadAdventure looks for them by the adventure's name.
        vtest::writeAdventure(programDir(), advSpec);
        Form1->LoadAdventure(advSpec.name);
        adv = programDir() + advSpec.name + "/";
    }
    bool traced(const std::string& text) const {
        return std::find(trace.begin(), trace.end(), text) != trace.end();
    }
    bool tracedStart(const std::string& prefix) const {
        // rfind with position 0 tries only the start of the text, so it is a prefix test and not a
        // search.
        return std::any_of(trace.begin(), trace.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
    }
    std::vector<std::string> trace;
    std::string adv;
};

TEST_F(RunnerTest, RunsGotoGosubLabelsAndEndThenSavesRegistersAndObjects) {
    vtest::AdventureSpec advSpec;
    advSpec.objects = {"lanterna", "Lanterna", "", "sala", "", "", "", ""};
    advSpec.scripts = {{"main", kMain}, {"sub", ":s\r\nreturn\r\n"}};
    open(advSpec);
    // Both values are changed in memory after loading, so they can reach the files only through
    // the save at the end of the run.
    Form1->Registers[1] = "mudou";
    Form1->Objects[3] = "jog";

    Form1->RunScript("main", -1);

    // The result, 20, lies well past kMain's last line, 8; the position does not stay at 7, where
    // fim was met.
    EXPECT_EQ(Form1->ScriptLine, 9 + 10 + 1);
    EXPECT_EQ(Form1->Script, "main");
    EXPECT_FALSE(Form1->Running);
    EXPECT_EQ(Form1->GosubLine, -1);
    EXPECT_TRUE(traced("Executando script: main.scp"));
    EXPECT_TRUE(traced("   3: xyzzy "));
    EXPECT_TRUE(tracedStart(W("   7: fim <-Encerrou a execução")));
    EXPECT_FALSE(tracedStart("   5: naoexecuta"));
    EXPECT_FALSE(tracedStart("   8: depois"));
    EXPECT_EQ(vlines::load(adv + "teste.rgs")[1], "mudou");
    EXPECT_EQ(vlines::load(adv + "teste.obx")[3], "jog");
    EXPECT_TRUE(errors.empty());
}

TEST_F(RunnerTest, MissingScriptRunsNothingButStillSaves) {
    open({});
    Form1->Registers[0] = "salvo";
    // The failed load leaves no lines to run, yet the run still reaches its saving step, which the
    // register file shows.
    Form1->RunScript("nada", -1);
    EXPECT_TRUE(traced(W("Não encontrei o script: nada.scp")));
    EXPECT_TRUE(Form1->ScriptLines.empty());
    EXPECT_EQ(vlines::load(adv + "teste.rgs")[0], "salvo");
}

TEST_F(RunnerTest, LinkParametersAndTheLogTakeTheRequestAsGiven) {
    vtest::AdventureSpec advSpec;
    advSpec.scripts = {{"sala", "x\r\n"}};
    open(advSpec);
    Form1->LogName = "registro";
    // The part before "&" names the script and the value goes to Prm, while the log keeps the
    // request unsplit.
    Form1->RunScript("sala&Prm=5", -1);
    EXPECT_EQ(Form1->Script, "sala");
    EXPECT_EQ(Form1->Prm, "5");
    EXPECT_EQ(vlines::load(adv + "registro.txt"), Lines{"sala&Prm=5"});
}

TEST_F(RunnerTest, ContinuedRunStartsAtTheGivenLineWithoutLoading) {
    vtest::AdventureSpec advSpec;
    advSpec.scripts = {{"a", "um\r\ndois\r\ntres\r\nquatro\r\n"}};
    open(advSpec);
    Form1->ScriptLines = {"l0", "l1", "l2", "l3 x"};
    Form1->RunScript("a", 3);
    EXPECT_TRUE(traced("   3: l3 "));
    EXPECT_FALSE(tracedStart("   0:"));
    EXPECT_EQ(Form1->ScriptLines[0], "l0");
}

TEST_F(RunnerTest, NestedScriptRunsWholeAndTheWaitingRunEndsWithIt) {
    vtest::AdventureSpec advSpec;
    // The blank after \xA7 also ends the hex escape; a "d" right behind it would be read as
    // another hex digit.
    advSpec.scripts = {{"fora", "script\xA7 dentro\r\nnaoexecuta\r\n"}, {"dentro", "marca\r\n"}};
    open(advSpec);
    Form1->RunScript("fora", -1);
    EXPECT_TRUE(traced("   0: marca "));
    EXPECT_FALSE(tracedStart("   1: naoexecuta"));
    // The inner script's name stays in force because the outer run does not resume, unlike after a
    // timer tick.
    EXPECT_EQ(Form1->Script, "dentro");
}

TEST_F(RunnerTest, RecallRunsThePauseScriptAfterItsTime) {
    vtest::AdventureSpec advSpec;
    advSpec.scripts = {{"a", "recall 1,b\r\n"}, {"b", "marcab\r\n"}};
    open(advSpec);
    QElapsedTimer t;
    t.start();
    Form1->RunScript("a", -1);
    // RunScript returns only after the pause and the second script. The limit is 900 ms, not a
    // full second, to leave room for coarse timers.
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_TRUE(traced("   0: marcab "));
    EXPECT_EQ(Form1->Script, "b");
    EXPECT_EQ(Form1->PauseTicks, 0);
}

TEST_F(RunnerTest, CountdownReplacesTheScriptOfALaterRun) {
    vtest::AdventureSpec advSpec;
    advSpec.scripts = {{"a", "marcaa\r\n"}, {"c", "marcac\r\n"}};
    open(advSpec);
    // Two runs use up the count: the first still runs "a", the second brings it to 0 and runs "c"
    // in its place.
    Form1->Countdown = 2;
    Form1->CountdownScript = "c";
    Form1->RunScript("a", -1);
    EXPECT_TRUE(traced("   0: marcaa "));
    trace.clear();
    Form1->RunScript("a", -1);
    EXPECT_TRUE(traced("   0: marcac "));
    EXPECT_FALSE(traced("   0: marcaa "));
    EXPECT_EQ(Form1->Countdown, 0);
}

TEST_F(RunnerTest, SelfRepeatingPauseDoesNotGrowTheStack) {
    vtest::AdventureSpec advSpec;
    advSpec.scripts = {{"rep", "recall 1,rep\r\n"}, {"pare", "ok\r\n"}};
    open(advSpec);
    std::vector<const void*> frames;
    Form3->TraceSink = [&](const std::string& t) {
        if (t.rfind("   0: recall", 0) != 0) return;
        // The local's address stands for the stack depth. If each repetition were called from
        // within the last, the second address would differ. The pointers are only compared, never
        // followed.
        int marker = 0;
        frames.push_back(&marker);
        // Without this change "rep" would repeat for ever; the second pass names "pare" as the
        // script to follow the pause.
        if (frames.size() == 2) Form1->PauseScript = "pare";
    };
    Form1->RunScript("rep", -1);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(Form1->Script, "pare");
}

TEST_F(RunnerTest, ScrambledScriptRunsTheSameAsItsPlainTwin) {
    vtest::AdventureSpec advSpec;
    advSpec.scripts = {{"main", kMain}, {"sub", ":s\r\nreturn\r\n"}};
    open(advSpec);
    Form1->RunScript("main", -1);
    const auto plain = trace;

    vtest::writeFile(adv + "main.scx", scramble(kMain));
    vtest::writeFile(adv + "sub.scx", scramble(":s\r\nreturn\r\n"));
    Form1->Settings[91] = "x";
    trace.clear();
    Form1->RunScript("main", -1);
    // The whole trace is compared, so even the opening text, which names main.scp, is the same for
    // the scrambled file.
    EXPECT_EQ(trace, plain);

    // Only "x" selects the scrambled form; with only the plain file it is not found.
    std::remove((adv + "main.scx").c_str());
    trace.clear();
    Form1->RunScript("main", -1);
    EXPECT_TRUE(traced(W("Não encontrei o script: main.scp")));
}

TEST_F(RunnerTest, QuietRunnerRunsWithoutTrace) {
    vtest::AdventureSpec advSpec;
    advSpec.scripts = {{"q", "marcaq\r\n"}};
    open(advSpec);
    Form1->ExecScriptQuiet("q");
    EXPECT_EQ(Form1->ScriptLines, Lines{"marcaq"});
    // The only line has index 0, so a finished run rests at 1, just past it.
    EXPECT_EQ(Form1->ScriptLine, 1);
    EXPECT_TRUE(trace.empty());

    // The scrambled form is loaded whenever the runner would load it.
    vtest::writeFile(adv + "z.scx", scramble("marcaz\r\n"));
    Form1->Settings[91] = "x";
    Form1->ExecScriptQuiet("z");
    EXPECT_EQ(Form1->ScriptLines, Lines{"marcaz "});  // a decoded line ends with a blank
}

TEST_F(RunnerTest, TimerTickLeavesTheRunningScriptAsItWas) {
    vtest::AdventureSpec advSpec;
    advSpec.scripts = {{"relogio", "tique\r\n"}};
    open(advSpec);
    Form1->Script = "sala";
    Form1->ScriptLine = 4;
    Form1->ScriptLines = {"a", "b"};
    Form1->TimerScript = "relogio";
    Form1->RunTimerTimer();
    EXPECT_TRUE(traced("   0: tique "));
    EXPECT_EQ(Form1->Script, "sala");
    EXPECT_EQ(Form1->ScriptLine, 4);
    EXPECT_EQ(Form1->ScriptLines, (Lines{"a", "b"}));
}

TEST_F(RunnerTest, ErrorInsideTheLoopEndsTheRunWithoutSaving) {
    vtest::AdventureSpec advSpec;
    advSpec.scripts = {{"a", "x\r\n"}};
    open(advSpec);
    Form1->Registers[0] = "antes";
    // This run succeeds and saves "antes", giving the file a known value to compare after the
    // failing run.
    Form1->RunScript("a", -1);
    Form1->Registers[0] = "depois";
    Form1->Settings[16] = "grande";  // the default font size is read at each fresh start
    // The text is not a number, so the conversion throws; the error leaves RunScript before the
    // save and "depois" never reaches the file.
    EXPECT_THROW(Form1->RunScript("a", -1), EConvertError);
    EXPECT_EQ(vlines::load(adv + "teste.rgs")[0], "antes");
}
