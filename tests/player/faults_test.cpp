// Start-up that goes on after a failing step, runs that every way to quit can
// stop, the timer script's restore, script names kept inside the adventure
// folder, and saves that never leave a file cut short.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

#include "common/errors.h"
#include "common/lines.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tests/support.h"
#include "tools/form2.h"
#include "tools/menu2.h"

namespace fs = std::filesystem;

namespace {
// The press and the release of a simulated click both use this point, so they land on the same
// spot inside the control.
const QPoint kIn(2, 2);
}

// --- Start-up ----------------------------------------------------------------------

class StartupFaults : public ProgramTest {
protected:
    // Each test first spoils a file in the program folder and then calls createWindows() itself,
    // so the windows must not exist before the test body runs.
    StartupFaults() { createOnSetUp = false; }
};

TEST_F(StartupFaults, UnreadableSettingsFileIsReportedAndStartUpGoesOn) {
    // Opens as a file, but every read of it fails.
    fs::remove(programDir() + "varnelo3.ini");
    // The old file has to go first, because create_symlink throws when the name exists. A read
    // from the start of this file asks for address 0 of the process, which is not mapped, so it
    // fails even for root.
    fs::create_symlink("/proc/self/mem", programDir() + "varnelo3.ini");
    createWindows();
    ASSERT_NE(Form1, nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("varnelo3.ini"), std::string::npos) << errors[0];
    // None of these entries could be read, yet the list has its full length, so code that indexes
    // Settings stays in range.
    EXPECT_EQ(Form1->Settings.size(), 110u);
    EXPECT_TRUE(Form1->ScreenBmp != nullptr);
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_TRUE(Menu2->isVisible());
    destroyWindows();
    // The exit writes a settings file of its own in place of the link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(programDir() + "varnelo3.ini")));
    EXPECT_EQ(vlines::load(programDir() + "varnelo3.ini").size(), 110u);
}

TEST_F(StartupFaults, StateFileThatCannotBeWrittenIsReportedAndBothWindowsShow) {
    // A directory under the state file's name makes opening it for writing fail for every user,
    // while permission bits would not stop root.
    fs::create_directory(programDir() + "varnelo3.stt");
    createWindows();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("varnelo3.stt"), std::string::npos) << errors[0];
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_TRUE(Menu2->isVisible());
    ASSERT_GE(Menu2->StateList.size(), 15u);
}

// --- Runs that every way to quit stops --------------------------------------------

class QuitFaults : public ProgramTest {
protected:
    void open(const std::string& script) {
        vtest::AdventureSpec advSpec;
        advSpec.scripts = {{"laco", script}};
        vtest::writeAdventure(programDir(), advSpec);
        Form1->LoadAdventure("teste");
        adv = programDir() + "teste/";
        Form1->show();
        Form1->Abok0->show();
    }
    // Ends with a slash, so file names are appended directly; empty until open() has run.
    std::string adv;
};

TEST_F(QuitFaults, EveryWayToQuitEndsALoopingOrWaitingRun) {
    struct Way {
        const char* name;
        std::function<void()> quit;
    };
    const Way ways[] = {
        {"exit picture",
         [] {
             QTest::mousePress(Form1->Fim, Qt::LeftButton, {}, kIn);
             QTest::mouseRelease(Form1->Fim, Qt::LeftButton, {}, kIn);
         }},
        {"end button",
         [] {
             QTest::mousePress(Form1->btFim, Qt::LeftButton, {}, kIn);
             QTest::mouseRelease(Form1->btFim, Qt::LeftButton, {}, kIn);
         }},
        {"window closed", [] { Form1->close(); }},
    };
    // The first loop never waits by itself, while the second spends its rounds in a pause, so a
    // quit must be noticed both between lines and during a wait.
    const char* loops[] = {":a\r\ngoto a\r\n", ":a\r\npausa 1\r\ngoto a\r\n"};
    bool first = true;
    for (const Way& way : ways) {
        for (const char* loop : loops) {
            SCOPED_TRACE(std::string(way.name) + " / " + loop);
            // A quit leaves the program terminated, so each of the six runs after the first needs
            // new windows; the first uses those that already exist.
            if (!first) {
                destroyWindows();
                createWindows();
            }
            first = false;
            open(loop);
            Form1->Registers[0] = "antes";
            // Armed before RunScript, which returns only when the run ends. The quit arrives as a
            // timer event, so it takes effect only if the running script lets events through.
            QTimer::singleShot(300, Form1, way.quit);
            QElapsedTimer t;
            t.start();
            Form1->RunScript("laco", -1);
            EXPECT_LT(t.elapsed(), 5000);
            EXPECT_TRUE(vapp::terminated());
            // The run ended as runs end: the registers were saved.
            EXPECT_EQ(vlines::load(adv + "teste.rgs")[0], "antes");
        }
    }
}

TEST_F(QuitFaults, ClosingTheWindowSavesWhatAnExitSaves) {
    open("fim\r\n");
    Form1->Registers[3] = "guardado";
    // close() ends the program without hiding the window, and the saved files are read only after
    // destroyWindows().
    Form1->close();
    EXPECT_TRUE(vapp::terminated());
    EXPECT_TRUE(Form1->isVisible());
    destroyWindows();
    EXPECT_EQ(vlines::load(adv + "teste.rgs")[3], "guardado");
    // Entry 4 of the settings holds the name of the loaded adventure.
    EXPECT_EQ(vlines::load(programDir() + "varnelo3.ini")[4], "teste");
}

// --- The timer script -------------------------------------------------------------

TEST_F(QuitFaults, TimerScriptThatFailsLeavesTheRunningScriptAsItWas) {
    open("fim\r\n");
    vtest::writeFile(adv + "relogio.scp", "tique\r\n");
    // Saving the registers after the tick's lines fails.
    fs::remove(adv + "teste.rgs");
    // A directory in place of the register file makes the save fail after the timer script's line
    // has run, which is the point where a restore could be skipped.
    fs::create_directory(adv + "teste.rgs");
    Form1->Script = "sala";
    Form1->ScriptLine = 4;
    Form1->ScriptLines = {"a", "b"};
    Form1->TimerScript = "relogio";
    // guarded() turns the exception into an entry in errors, so the test goes on and can look at
    // the fields afterwards.
    vapp::guarded([] { Form1->RunTimerTimer(); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("teste.rgs"), std::string::npos) << errors[0];
    EXPECT_EQ(Form1->Script, "sala");
    EXPECT_EQ(Form1->ScriptLine, 4);
    EXPECT_EQ(Form1->ScriptLines, (Lines{"a", "b"}));
}

// --- Script names stay inside the adventure folder ----------------------------------

TEST_F(QuitFaults, ScriptNamesThatLeaveTheAdventureFolderNameNoScript) {
    open("fim\r\n");
    // The file really exists beside the adventure folder, so a refusal must come from the name and
    // not from a missing file.
    vtest::writeFile(programDir() + "fora.scp", "fora_executado\r\n");
    vtest::writeFile(programDir() + "fora.scx", "000\r\n");
    std::vector<std::string> trace;
    Form3->TraceSink = [&](const std::string& t) { trace.push_back(t); };
    auto ran = [&] {
        return std::any_of(trace.begin(), trace.end(),
                           [](const std::string& t) { return t.find("fora_executado") != std::string::npos; });
    };

    // The three ways out are a parent step with a slash, the same with a backslash, and an
    // absolute path.
    for (const std::string& name : Lines{"../fora", "..\\fora", programDir() + "fora"}) {
        SCOPED_TRACE(name);
        for (const char* form : {"p", "x"}) {
            Form1->Settings[91] = form;
            EXPECT_FALSE(Form1->ScriptExists(name));
            // The list starts with a line of its own to show that a refused load leaves the
            // caller's lines untouched.
            Lines lines{"kept"};
            EXPECT_FALSE(Form1->LoadScript(name, lines));
            EXPECT_EQ(lines, Lines{"kept"});
        }
        Form1->Settings[91] = "p";

        // The trace grows over the whole test, so it is emptied before each run that is checked.
        trace.clear();
        Form1->RunScript(name, -1);
        EXPECT_FALSE(ran());
        EXPECT_NE(std::find(trace.begin(), trace.end(), W("Não encontrei o script: ") + name + ".scp"), trace.end());

        Form1->ScriptLines = {"kept"};
        Form1->ExecScriptQuiet(name);
        EXPECT_EQ(Form1->ScriptLines, Lines{"kept"});

        trace.clear();
        Form1->TimerScript = name;
        Form1->RunTimerTimer();
        EXPECT_FALSE(ran());
    }

    // A pause script named by "recall".
    vtest::writeFile(adv + "pausa.scp", "recall 1,../fora\r\n");
    trace.clear();
    Form1->RunScript("pausa", -1);
    EXPECT_FALSE(ran());
    EXPECT_NE(std::find(trace.begin(), trace.end(), W("Não encontrei o script: ../fora.scp")), trace.end());
    // A refused name is reported through the trace alone and raises no error.
    EXPECT_TRUE(errors.empty());
}

// --- Saves ----------------------------------------------------------------------------

TEST(SaveFaults, AFailedWriteLeavesTheOldFileWholeAndNamesTheCause) {
    vtest::TempDir dir;
    const std::string file = dir.path() + "teste.rgs";
    vlines::save(file, {"velho"});

    // A file-size limit stands in for a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, because a process without privileges could not raise the
    // hard one again. The save needs at least 100 x 26 = 2600 bytes, far above 64, while the old
    // one-line file fits.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string message;
    try {
        vlines::save(file, Lines(100, "uma linha longa o bastante"));
    } catch (const VError& e) {
        message = e.what();
    }
    // The limit holds for the whole process, so it is lifted before any check runs; a failing
    // check may itself have to write to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_NE(message.find("teste.rgs"), std::string::npos) << message;
    EXPECT_NE(message.find("File too large"), std::string::npos) << message;
    EXPECT_EQ(vlines::load(file), Lines{"velho"});
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SaveFaults, ErrorsNameTheRealCause) {
    vtest::TempDir dir;
    fs::create_directory(dir.path() + "pasta");
    struct Case {
        std::function<void()> action;
        const char* cause;
    };
    const Case cases[] = {
        {[&] { vlines::load(dir.path() + "nada.txt"); }, "No such file or directory"},
        {[&] { vlines::load(dir.path() + "pasta"); }, "Is a directory"},
        {[&] { vlines::save(dir.path() + "sem/pasta.txt", {"x"}); }, "No such file or directory"},
        {[&] { vlines::save(dir.path() + "pasta", {"x"}); }, "Is a directory"},
    };
    for (const Case& c : cases) {
        // If the action throws nothing, the message stays empty and the search for the cause
        // fails, so a missing error is caught too.
        std::string message;
        try {
            c.action();
        } catch (const VError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.cause), std::string::npos) << message;
    }
}

TEST(SaveFaults, ASaveKeepsTheFilesPermissions) {
    vtest::TempDir dir;
    const std::string file = dir.path() + "a.ini";
    vlines::save(file, {"1"});
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a save that
    // replaced the file without copying its mode would show.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    vlines::save(file, {"2"});
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(vlines::load(file), Lines{"2"});
}
