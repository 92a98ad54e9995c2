// Waiting for a key or a click driven by Qt's test functions, the countdown
// and timer scripts, questions, the mouse, hot-area groups, registers named by
// registers, folders, the backdrop window and started programs.
#include <gtest/gtest.h>

#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/colour.h"
#include "common/paths.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "interpreter/form3.h"
#include "interpreter/host.h"
#include "platform/app.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "player/form1.h"
#include "player/form1f.h"
#include "tests/interpreter/interp_support.h"
#include "tests/service_support.h"
#include "tests/sound_files.h"
#include "tools/form2z.h"

namespace {

// Gives the adventure four scripts that each write a text to a register of their own, 20 to 23, so
// a test can tell which of them ran by looking at the registers.
class WaitWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.scripts = {{"relogio", "reg= 20,tic\r\n"}, {"alarme", "reg= 21,disparou\r\n"},
                           {"depois", "reg= 22,depois\r\n"}, {"sala", "reg= 23,sala\r\n"}};
        open(advSpec);
    }
    void TearDown() override {
        // Tests install hooks that hold references to their local variables, so both kinds are
        // dropped here, before another test can call them.
        vhost::resetHooks();
        vshell::setOpenHook({});
        InterpTest::TearDown();
    }
    std::string& reg(int n) { return Form1->Registers[static_cast<size_t>(n)]; }
};

}  // namespace

TEST_F(WaitWordsTest, StopWaitsForAKeyOrAButton) {
    TForm1& f = *Form1;
    f.LastKey = 0;
    f.MouseButton.clear();
    // The wait has to handle events for this timer to fire at all. The key press is therefore
    // delivered from inside `stop`, 20 ms after it was set up.
    QTimer::singleShot(20, [] { QTest::keyPress(Form1->Input, Qt::Key_Q); });
    exec("stop 5");
    EXPECT_EQ(reg(5), "Q");
    // The wait uses up the key it reports. Left set, it would end the next wait before the mouse
    // button is pressed.
    EXPECT_EQ(f.LastKey, 0);

    QTimer::singleShot(20, [] { QTest::mousePress(Form1->Tela, Qt::RightButton, {}, QPoint(3, 3)); });
    exec("break 6");
    EXPECT_EQ(reg(6), "btrg");
    EXPECT_TRUE(f.MouseButton.empty());
    // Let go, so that no later test starts with the button held.
    QTest::mouseRelease(Form1->Tela, Qt::RightButton, {}, QPoint(3, 3));

    // Both already set: the button wins; a register out of range is register 0.
    f.LastKey = 'A';
    // With a key and a button already there the wait returns without any event, so no timer is
    // needed here.
    f.MouseButton = "btlf";
    exec("stop 9999");
    EXPECT_EQ(reg(0), "btlf");
}

TEST_F(WaitWordsTest, CountdownScriptReplacedByALaterOne) {
    TForm1& f = *Form1;
    exec("trigger 2,alarme");
    exec("trigger 3,depois");  // the later countdown replaces the first
    EXPECT_EQ(f.Countdown, 3);
    exec("gettrig 9");
    EXPECT_EQ(reg(9), "3");
    // Each script run takes one off the countdown: 3, 2, 1, 0. The first two runs leave both
    // registers empty and the third starts `depois`. Register 21 stays empty to the end because
    // `alarme` lost its place when the second trigger was set.
    f.RunScript("sala", -1);
    f.RunScript("sala", -1);
    EXPECT_TRUE(reg(21).empty());
    EXPECT_TRUE(reg(22).empty());
    f.RunScript("sala", -1);
    EXPECT_EQ(reg(22), "depois");
    EXPECT_TRUE(reg(21).empty());
    EXPECT_EQ(f.Countdown, 0);

    exec("trigger 3,sumido");  // a missing script disarms it
    EXPECT_EQ(f.Countdown, 0);
    // Armed again first, so that the zero after `trigger off` comes from that line and not from
    // the missing script above.
    exec("trigger 4,alarme");
    exec("trigger off");
    EXPECT_EQ(f.Countdown, 0);
}

TEST_F(WaitWordsTest, TimerScriptIntervals) {
    TForm1& f = *Form1;
    exec("runtime 2,relogio");
    EXPECT_TRUE(f.RunTimer.enabled());
    // The first parameter counts seconds here: 2 becomes 2000 ms.
    EXPECT_EQ(f.RunTimer.interval(), 2000);
    exec("runtime 2,relogio,500");
    EXPECT_EQ(f.RunTimer.interval(), 1000);
    // A count that is not a number does not stop the line: the timer keeps an interval of 1000 ms
    // and the script stays set.
    exec("runtime x,relogio");
    EXPECT_EQ(f.RunTimer.interval(), 1000);
    EXPECT_EQ(f.TimerScript, "relogio");
    // Calling the tick directly runs the timer's script without waiting for a real second to pass.
    f.RunTimer.tick();
    EXPECT_EQ(reg(20), "tic");
    exec("runtime off");
    EXPECT_FALSE(f.RunTimer.enabled());
    exec("runtime 1,sumido");
    EXPECT_FALSE(f.RunTimer.enabled());
}

TEST_F(WaitWordsTest, QuestionsAndWordSearch) {
    // ONDE occurs in the text, so `proc` jumps to `:achou` and register 1 stays empty. The first
    // `ifperg` jumps and clears the flag, so the second one falls through and register 3 is
    // written.
    run({"proc ONDE,ONDE ESTOU?,achou", "reg= 1,nao", ":achou", "ifperg pergunta", "reg= 2,nao", ":pergunta",
         "ifperg fim", "reg= 3,sim", ":fim"});
    EXPECT_EQ(reg(1), "");
    EXPECT_EQ(reg(2), "");
    EXPECT_EQ(reg(3), "sim");  // the flag was consumed
    reg(4) = "";
    // The word is missing, so `proc` goes on to the next line, yet `ifperg` still jumps. The
    // question flag therefore does not depend on the word being found.
    run({"proc CHAVE,SEM ELA?,x", "reg= 4,segue", "ifperg y", "reg= 5,nao", ":y", ":x"});
    EXPECT_EQ(reg(4), "segue");
    EXPECT_EQ(reg(5), "");
    // An empty word is never found.
    reg(6) = "";
    run({"proc ,QUALQUER,z", "reg= 6,segue", ":z"});
    EXPECT_EQ(reg(6), "segue");
}

TEST_F(WaitWordsTest, MouseClicksAreasAndRegisters) {
    TForm1& f = *Form1;
    // The panel's corner on the screen. Its points run from 0 to 759 and from 0 to 419, and a
    // cursor outside gives -1 for both values, even when one of them alone would fit, as in (-1,
    // 5).
    const QPoint origin = f.PanTel->mapToGlobal(QPoint(0, 0));
    const struct {
        QPoint at;
        const char *x, *y;
    } cases[] = {{origin, "0", "0"},
                 {origin + QPoint(759, 419), "759", "419"},
                 {origin + QPoint(-1, 5), "-1", "-1"},
                 {origin + QPoint(760, 5), "-1", "-1"},
                 {origin + QPoint(5, 420), "-1", "-1"}};
    for (const auto& c : cases) {
        vhost::hooks().cursorPos = [&c] { return c.at; };
        exec("getmouse 1,2");
        EXPECT_EQ(reg(1), c.x);
        EXPECT_EQ(reg(2), c.y);
    }

    // All 120 areas start active, so the test sees both what `vsr` clears, 100 and 119, and what
    // it must leave, 99. The next free place goes back from 107 to 100, the start of that group.
    for (int s = 0; s < 120; ++s) f.Links[s].Active = true;
    f.NextLinkVsr = 107;
    exec("zeralinks vsr");
    EXPECT_FALSE(f.Links[100].Active);
    EXPECT_FALSE(f.Links[119].Active);
    EXPECT_TRUE(f.Links[99].Active);
    EXPECT_EQ(f.NextLinkVsr, 100);
    exec("zeralinks");
    EXPECT_FALSE(f.Links[45].Active);

    reg(5) = "10";
    reg(6) = "20";
    reg(20) = "vinte";
    // `#5` and `#6` are replaced by the contents of those registers, 10 and 20, so the line copies
    // register 20 into register 10. The `+` form appends instead, and a source out of range, 9999,
    // leaves the target as it was.
    exec("regind= #5,#6");
    EXPECT_EQ(reg(10), "vinte");
    exec("regind+ 10,20");
    EXPECT_EQ(reg(10), "vintevinte");
    exec("regind= 10,9999");
    EXPECT_EQ(reg(10), "vintevinte");

    f.ClickX = 7;
    f.ClickY = 8;
    exec("getclick 3,4");
    // Joined as texts, not added: "7" and "8" make "78", which checks both registers and their
    // order at once.
    EXPECT_EQ(reg(3) + reg(4), "78");

    const std::string exe = f.ExeDir;
    // A plain name becomes a folder under the program's own, with the slash added. The refused
    // path leaves the earlier value in place, and no name at all returns to the program folder.
    exec("setdir patgrf,fotos");
    EXPECT_EQ(f.ImageDir, exe + "fotos/");
    exec("setdir patgrf,../../etc");  // never leaves the program folder
    EXPECT_EQ(f.ImageDir, exe + "fotos/");
    exec("setdir patgrf");
    EXPECT_EQ(f.ImageDir, exe);
}

TEST_F(WaitWordsTest, BackdropAndStartedPrograms) {
    // A text that is neither a colour nor a picture still shows the window, in black and with the
    // image control hidden.
    exec("fundo= zzzz");
    ASSERT_NE(Form1F, nullptr);
    EXPECT_TRUE(Form1F->isVisible());
    EXPECT_EQ(Form1F->palette().color(Form1F->backgroundRole()), QColor(0, 0, 0));
    EXPECT_FALSE(Form1F->Imag->isVisible());
    exec("fundo=");
    EXPECT_FALSE(Form1F->isVisible());
    // `on` takes its colour from the settings. With none set the window stays hidden, so the next
    // two lines set one and try again.
    Form1->Settings[SL::MainBgColor] = "";
    exec("fundo= on");
    EXPECT_FALSE(Form1F->isVisible());
    Form1->Settings[SL::MainBgColor] = "102030";
    exec("fundo= on");
    EXPECT_TRUE(Form1F->isVisible());
    Bitmap pic(8, 6);
    pic.fill(0x0000FF);
    // Saved in the image folder because `fundo=` is given the bare file name. The width of 8
    // checked below shows that this very picture was loaded.
    pic.saveToFile(Form1->ImageDir + "fundo.bmp");
    exec("fundo= fundo.bmp");
    EXPECT_TRUE(Form1F->Imag->isVisible());
    EXPECT_EQ(Form1F->Imag->bitmap().width(), 8);
    exec("fundo= off");

    // Parts of the main window shown and hidden; "stop" takes its input away.
    exec("visible on,off");
    EXPECT_FALSE(Form1->Abok1->isHidden());
    EXPECT_TRUE(Form1->Abok2->isHidden());
    // `stop` disables the whole main window, and `areas= cont` below has to enable it again. The
    // `on` beside it would show Abok2 if it were read.
    exec("visible= stop,on");
    EXPECT_FALSE(Form1->isEnabled());
    EXPECT_TRUE(Form1->Abok2->isHidden());  // the other parameters are ignored
    exec("areas= cont");
    EXPECT_TRUE(Form1->isEnabled());

    std::vector<std::string> opened, waited;
    // Both hooks record the call in place of starting anything, as "file|parameters". Which list
    // an entry lands in tells whether the word waits for the program.
    vshell::setOpenHook([&opened](const std::string& f, const std::string& p) { opened.push_back(f + "|" + p); });
    vhost::hooks().runAndWait = [&waited](const std::string& f, const std::string& p) {
        waited.push_back(f + "|" + p);
        return true;
    };
    // The file has to exist in the adventure's folder: its bare name is then expected with the
    // full path, while the web address and `ferramenta`, which is not there, are passed on as
    // written.
    vtest::writeFile(advDir() + "leia.txt", "x");
    exec("executar leia.txt");
    exec("execute http://exemplo.com/,x");
    exec("executar# ferramenta,-a -b");
    // With no parameter nothing is started, so neither list below has an entry for this line.
    exec("executar");
    EXPECT_EQ(opened, (std::vector<std::string>{advDir() + "leia.txt|", "http://exemplo.com/|x"}));
    EXPECT_EQ(waited, std::vector<std::string>{"ferramenta|-a -b"});
}

TEST_F(WaitWordsTest, ABackdropPictureThatIsMissingOrOutsideSkipsTheLine) {
    Bitmap pic(8, 6);
    pic.fill(0x0000FF);
    pic.saveToFile(programDir() + "fora.bmp");
    for (const char* name : {"../fora.bmp", "falta.bmp", "/etc/x.png"}) {
        SCOPED_TRACE(name);
        // Emptied for each name, or the text left by the row before would hide a script that
        // stopped at the backdrop line.
        reg(3).clear();
        EXPECT_NO_THROW(run({std::string("fundo= ") + name, "reg= 3,depois"}));
        EXPECT_EQ(reg(3), "depois");
        ASSERT_NE(Form1F, nullptr);
        EXPECT_FALSE(Form1F->isVisible());
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(WaitWordsTest, StartedProgramIsWaitedForAndEndsWithTheProgram) {
    // The real launcher: no shell, the program's own exit ends the wait.
    EXPECT_TRUE(Form3->RunAndWait("/bin/true", ""));
    // A program that does not exist gives false instead of an endless wait.
    EXPECT_FALSE(Form3->RunAndWait(advDir() + "nada-aqui", ""));
    // A document goes to the desktop's program for it, never through a shell
    // command line; the wait ends when that hand-off returns.
    std::vector<std::string> opened;
    vshell::setOpenHook([&opened](const std::string& f, const std::string& p) { opened.push_back(f + "|" + p); });
    vtest::writeFile(advDir() + "texto.txt", "x");
    EXPECT_TRUE(Form3->RunAndWait(advDir() + "texto.txt", "-x; rm -rf ~"));
    // Nothing follows the bar: the parameters are dropped when a document is handed over.
    EXPECT_EQ(opened, std::vector<std::string>{advDir() + "texto.txt|"});
    vshell::setOpenHook({});

    // Ending the program ends the wait.
    bool ticked = false;
    // Runs from the event loop of the wait below. Ending at about 50 ms, the wait stays far under
    // the limit of 3 seconds, which is itself under the 5 seconds that the sleep would take.
    QTimer::singleShot(50, [&ticked] {
        ticked = true;
        vapp::terminate();
    });
    QElapsedTimer t;
    t.start();
    exec("executar# /bin/sleep,5");
    EXPECT_TRUE(ticked);
    EXPECT_LT(t.elapsed(), 3000);
    // The terminated state outlives this test, so it is cleared before another one starts a wait.
    vapp::resetTerminated();
}

// "Parar tudo" and every way to quit end every kind of wait at once; a
// program that "executar#" started goes on by itself.
TEST_F(WaitWordsTest, StopEverythingAndQuittingEndEveryWait) {
    // `getdata` names this server in its own line. `downlist` carries no address, so it depends on
    // the server address set in the main form.
    vtest::SilentServer silent;
    Form1->ServerURL = silent.root();
    vtest::writeFile(advDir() + "longo.wav", vtest::waveBytes(3000));
    // Sleeps for 1.2 seconds, twice the 600 ms allowed below, so a wait that ends in time cannot
    // have ended because the script finished. The file it then writes shows that the script was
    // left running.
    vtest::writeFile(advDir() + "tarde.sh", "#!/bin/sh\nsleep 1.2\necho fim > \"$1\"\n");
    std::filesystem::permissions(advDir() + "tarde.sh", std::filesystem::perms::owner_all);

    const std::function<void()> stopAll = [] { Form2z->Label20Click(); };
    const std::function<void()> closeWindow = [] { Form1->close(); };
    const std::function<void()> endButton = [] { Form1->btFimMouseUp(); };
    const std::function<void()> exitButton = [] { Form1->FimMouseUp(); };
    const std::vector<std::string> waits = {"stop 5",
                                            "break 5",
                                            "executar# tarde.sh,{done}",
                                            "playsnd longo.wav,on",
                                            "dxsound 1,on,longo,off,on",
                                            "getdata 5," + silent.root() + "x.txt",
                                            "downlist jogos,lista.txt"};
    struct Row {
        const char* way;
        std::function<void()> act;
        std::string line;
    };
    // Seven waits by two ways give 14 rows, and the two buttons add one each. Three of the 16 rows
    // start the script.
    std::vector<Row> rows;
    for (const std::string& w : waits) {
        rows.push_back({"parar tudo", stopAll, w});
        rows.push_back({"fechar a janela", closeWindow, w});
    }
    rows.push_back({"botão fim", endButton, "stop 5"});
    rows.push_back({"botão sair", exitButton, "executar# tarde.sh,{done}"});

    std::vector<std::string> done;
    for (const Row& r : rows) {
        std::string line = r.line;
        if (const size_t at = line.find("{done}"); at != std::string::npos) {
            // Each start gets a file of its own, fim0.txt to fim2.txt, so one script that finished
            // cannot stand in for another that was cut short.
            done.push_back(advDir() + "fim" + std::to_string(done.size()) + ".txt");
            line.replace(at, 6, done.back());
        }
        SCOPED_TRACE(std::string(r.way) + ": " + line);
        Form1->LastKey = 0;
        Form1->MouseButton.clear();
        // Timed from the act: the start of the wait (a sound device opening) may be slow.
        QElapsedTimer sinceAct;
        QTimer::singleShot(50, [&sinceAct, &r] {
            sinceAct.start();
            r.act();
        });
        // Should a wait not end, a key ends it later, so that the failure shows.
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [] { Form1->LastKey = 'K'; });
        rescue.start(3000);
        exec(line);
        // Still invalid if the line returned before the act fired, which would mean that nothing
        // was waited for and the time below would say nothing.
        ASSERT_TRUE(sinceAct.isValid());
        EXPECT_LT(sinceAct.elapsed(), 600);
        // Waves and channels left busy by this row would carry over to the next one, as would the
        // terminated state cleared below.
        for (auto& c : Form3->dxSons) c.stop();
        for (bool& busy : Form3->SndChannel) busy = false;
        vsound::haltWaves();
        vapp::resetTerminated();
    }
    // The started programs ran on to their end.
    QElapsedTimer t;
    t.start();
    // The last script may have started just before this point, so the files are polled for up to 3
    // seconds, more than the 1.2 that a script needs.
    auto allDone = [&done] {
        return std::all_of(done.begin(), done.end(), [](const std::string& f) { return vpath::fileExists(f); });
    };
    while (!allDone() && t.elapsed() < 3000) QTest::qWait(20);
    EXPECT_TRUE(allDone());
}
