// The graphic game mode: scripts started through StartMode and the main
// interpreter's "kelbrix", registers, jumps, waits, pixels, hot areas and clicks.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "common/errors.h"
#include "common/paths.h"
#include "graphic/form17.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/jpeg.h"
#include "player/form1.h"
#include "tests/support.h"

namespace {

// Runs small scripts through the graphic mode and compares what they leave behind. A test passes
// its scripts to open(), which writes and loads a throwaway adventure, and then calls start(),
// which returns once the run has ended, so the assertions can follow directly. Results are read
// from shared state: the registers in Form1, the drawing buffer, screen picture and hot areas in
// Form17. An action that must happen while a script waits is queued on a QTimer before start(),
// because the run itself keeps the timers going.
class GraphicTest : public ProgramTest {
protected:
    // Cases that expect an empty register after an earlier case filled it rely on this load to
    // empty the registers. The colours and font size are set after the load, so they hold whatever
    // the adventure brought along.
    void open(std::vector<std::pair<std::string, std::string>> scripts) {
        vtest::AdventureSpec advSpec;
        advSpec.scripts = std::move(scripts);
        vtest::writeAdventure(programDir(), advSpec);
        Form1->LoadAdventure(advSpec.name);
        Form1->BgColor = "FFFFFF";
        Form1->TextColor = "000000";
        Form1->LinkColor = "0000FF";
        Form1->VLinkColor = "0000FF";
        Form1->FontSize = 12;
        // The graphic mode splits its parameters at every comma, whatever the
        // main interpreter ran last.
        Form3->Cmd = "msg+";
    }
    // Position and size go in as texts, as a script would give them. At a scale of 1 the buffer is
    // 760 x 420, so its last pixel is 759,419.
    void start(const std::string& script = "g") { Form17->StartMode(script, "0", "0", "760", "420"); }
    // at() throws for a number outside the list, and a negative n turns into a huge size_t and
    // throws as well, so a mistyped number fails the test instead of reading stray memory.
    std::string reg(int n) const { return Form1->Registers.at(static_cast<size_t>(n)); }
    // Reads the drawing buffer, not the picture on screen; the two differ until a refresh or the
    // end of the run. The result has red in the low byte, so a script's "0000FF" comes back as
    // 0xFF0000.
    TColor bufAt(int x, int y) const { return Form17->Buf.canvas().pixel(x, y); }
    // A 20 x 10 BMP: left half red, right half the transparent colour.
    void writeHalfPicture(const std::string& name) {
        // Columns 0 to 9 become red and 10 to 19 magenta. Tests pick one pixel from each half to
        // tell drawn from transparent.
        Bitmap b(20, 10);
        b.canvas().BrushColor = 0x0000FF;
        b.canvas().fillRect(0, 0, 10, 10);
        b.canvas().BrushColor = clMagenta;
        b.canvas().fillRect(10, 0, 20, 10);
        // AdvDir belongs to the loaded adventure, so open() has to run before this helper, and
        // start() after it.
        b.saveToFile(Form1->AdvDir + name);
    }
};

// A move of the pointer over the screen picture, as the window system sends it.
void hover(QWidget* w, QPoint at) {
    // sendEvent delivers the event before it returns and takes no ownership, so an event on the
    // stack is enough and HoverArea can be checked right after the call.
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// One run of script "g". In expect, a register number is paired with its final text; an empty text
// shows that a line was not reached.
struct ScriptCase {
    const char* what;
    const char* main;
    const char* other;  // script "other", or nullptr
    std::vector<std::pair<int, std::string>> expect;
};

TEST_F(GraphicTest, ScriptsRunThroughTheWordTable) {
    // Some results worth tracing: -7 / 2 gives -3 because the division cuts toward zero, while
    // "reg:" keeps the fraction, 7 / 2 = 3.5. "abc" counts as 0, so inc makes it 1, and 2147483647
    // wraps to -2147483648. The text "9" sorts after "20", so it lies outside 10 to 20. "script"
    // enters its target at the second line, but "gosub" at the first.
    const std::vector<ScriptCase> cases = {
        {"loop with a jump and a register test", "reg= 1,0\n:loop\ninc 1\nifreg< 1,5,loop\nreg= 2,done", nullptr,
         {{1, "5"}, {2, "done"}}},
        {"gosub to a label and return", "gosub :sub\nreg= 2,after\nfim\n:sub\nreg= 1,in\nreturn\nreg= 3,never",
         nullptr, {{1, "in"}, {2, "after"}, {3, ""}}},
        {"gosub to a script and return", "gosub other\nreg= 2,back", "reg= 1,called\nreturn\nreg= 3,never",
         {{1, "called"}, {2, "back"}, {3, ""}}},
        {"gosub to a missing label leaves no return", "gosub :nope\ninc 1\nreturn\ninc 2", nullptr,
         {{1, "1"}, {2, "1"}}},
        {"script changes what return reloads", "gosub :s\ninc 2\nfim\n:s\nscript other", "skipped\nreturn\ninc 3",
         {{2, "1"}, {3, ""}}},
        {"script runs from the second line", "script other\nreg= 1,stale", "reg= 2,line0\nreg= 3,line1",
         {{1, ""}, {2, ""}, {3, "line1"}}},
        {"break skips one line", "break\nreg= 1,a\nreg= 2,b", nullptr, {{1, ""}, {2, "b"}}},
        {"inline conditions", "reg= 1,yes\nif= 1,yes,reg=,2,ok\nif= 1,no,reg=,3,bad\nif# 1,no,if=,1,yes,inc,4",
         nullptr, {{2, "ok"}, {3, ""}, {4, "1"}}},
        {"range condition compares texts", "reg= 1,b\nif~ 1,a,m,goto,hit\nfim\n:hit\nreg= 2,hit\nreg= 5,9\nif~ 5,10,20,inc,6",
         nullptr, {{2, "hit"}, {6, ""}}},
        {"arithmetic", "reg= 3,10\nreg- 3,4\nreg= 4,10\nreg* 4\nreg= 5,-7\nreg/ 5,2\nreg= 6,7\nreg: 6,2\nreg= 7,abc\ninc 7\nreg= 8,2147483647\ninc 8",
         nullptr, {{3, "6"}, {4, "10"}, {5, "-3"}, {6, "3.5"}, {7, "1"}, {8, "-2147483648"}}},
        {"text collected over lines", "regtxt= 4,'Good~morning\nHow~are you?'\nreg= 5,next", nullptr,
         {{4, "Good morning How~are you?"}, {5, "next"}}},
        {"copy and references", "reg= 20,a\nreg= 21,b\nreg= 22,c\ndup 10,20,3\nreg= 23,#20\nreg$ 23,~x^y",
         nullptr, {{10, "a"}, {11, "b"}, {12, "c"}, {23, "a x,y"}}},
        {"words are exact", "reg=1,x\nReg= 1,x\n;reg= 1,x\n/reg= 1,x\nreg= 2,ok", nullptr, {{1, ""}, {2, "ok"}}},
        {"register above the list does nothing", "reg= 251,x\nreg= 250,last", nullptr, {{250, "last"}}},
        {"fim ends the run", "reg= 1,a\nfim\nreg= 2,b", nullptr, {{1, "a"}, {2, ""}}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> scripts = {{"g", c.main}};
        // Without a second script the adventure holds "g" alone.
        if (c.other) scripts.push_back({"other", c.other});
        open(scripts);
        start();
        for (const auto& [n, v] : c.expect) EXPECT_EQ(reg(n), v) << "register " << n;
        EXPECT_FALSE(Form17->ModeRunning);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(GraphicTest, AJumpChainKeepsItsLineWhileATimerScriptRuns) {
    // The floating window's timer runs main-interpreter lines between the
    // chain's lines; register 1 turns 1 only later.
    open({{"g", "reg= 1,0\n:w\nifreg= 1,0,w\nreg= 2,#1"}, {"conta", "reg+ 3,1"}});
    // The timer is started through the main interpreter before the graphic run begins, so both
    // interpreters are at work at the same time. "conta" counts its calls in register 3.
    Form3->Linha = "janela= 1,timeon,conta,10";
    Form3->Exec();
    // Ends the chain: while register 1 is "0", ifreg= keeps jumping back to :w. The delay leaves
    // time for the floating window's timer to fire, and the run has to handle events for either
    // timer to be heard.
    QTimer::singleShot(400, [] { Form1->Registers[1] = "1"; });
    start();
    // Stops the timer before the checks, so "conta" adds nothing more while they run.
    Form3->Linha = "janela= 1,timeoff";
    Form3->Exec();
    EXPECT_NE(reg(3), "");  // the timer did run meanwhile
    EXPECT_EQ(reg(2), "1");
    EXPECT_TRUE(errors.empty());
}

TEST_F(GraphicTest, AnErrorEndsTheRunButItsClosingStepsHappen) {
    open({{"g", "reg= 1,x\nclearbuf 00FF00\nreg/ 1,0\nreg= 2,y"}});
    // The exception leaves StartMode itself. The line after the division must not run, yet
    // ModeRunning has to be cleared, or the mode would still count as running.
    EXPECT_THROW(start(), EDivByZero);
    EXPECT_FALSE(Form17->ModeRunning);
    EXPECT_EQ(reg(2), "");
    // The buffer reached the screen all the same.
    EXPECT_EQ(Form17->Tela->bitmap().canvas().pixel(5, 5), 0x00FF00);
    // A negative register and a bad colour are errors too.
    open({{"g", "reg= -1,x"}});
    // A negative number is refused with an exception, unlike 251, which lies above the list and is
    // passed over in silence.
    EXPECT_THROW(start(), EListError);
    open({{"g", "btxt= Hi,0,0,,,zzz"}});
    EXPECT_THROW(start(), EConvertError);
}

TEST_F(GraphicTest, WaitsEndAtTheProgramsEnd) {
    // Two pauses, a wait for a key and an endless jump: none of them would end soon without the
    // terminate call below.
    for (const char* script : {"pausa 1000000", "pausa 1000000,off", "stop 1", ":l\ngoto l"}) {
        SCOPED_TRACE(script);
        open({{"g", std::string(script) + "\nreg= 9,after"}});
        // A key left from an earlier test would end "stop 1" at once, and the case would pass
        // without waiting.
        Form1->LastKey = 0;
        // Queued before start(), so it fires from inside the wait.
        QTimer::singleShot(50, [] { vapp::terminate(); });
        QElapsedTimer t;
        t.start();
        start();
        EXPECT_LT(t.elapsed(), 5000);
        // The terminated state outlasts the run; left set, it would end the next case's wait
        // before its own timer fired.
        vapp::resetTerminated();
    }
}

TEST_F(GraphicTest, OffFromEitherInterpreterEndsTheRunAndHidesTheWindow) {
    // Here the script switches the mode off itself: register 1 is written before that line, and
    // register 2 after it stays empty.
    open({{"g", "reg= 1,a\nsetkelbrix off\nreg= 2,b"}});
    start();
    EXPECT_EQ(reg(1), "a");
    EXPECT_EQ(reg(2), "");
    EXPECT_FALSE(Form17->isVisible());

    open({{"g", ":l\ninc 1\npausa 1\ngoto l"}});
    // Here the order comes from the main interpreter while the graphic script loops. The short
    // pause in the loop gives this timer its chance.
    QTimer::singleShot(50, [] {
        Form3->Linha = "kelbrix= off";
        Form3->Exec();
    });
    start();
    EXPECT_FALSE(Form17->isVisible());
    EXPECT_FALSE(Form17->ModeRunning);
    // The loop had really begun before it was switched off. An empty register would make stoi
    // throw, which also fails the test.
    EXPECT_GT(std::stoi(reg(1)), 0);
}

TEST_F(GraphicTest, KelbrixFromTheMainInterpreterRunsTheModeToItsEnd) {
    // The main script goes on after kelbrix= only when the graphic run is over. Register 0 is set
    // by the main script and read by "g", which shows that both interpreters work on the same
    // registers.
    open({{"g", "reg= 1,in\nreg= 3,#0"}, {"main", "reg= 0,zero\nkelbrix= g,{}\nreg= 2,after\nkelbrix= missing,{}\nreg= 4,goes on"}});
    Form1->RunScript("main", -1);
    EXPECT_EQ(reg(1), "in");
    EXPECT_EQ(reg(3), "zero");
    EXPECT_EQ(reg(2), "after");
    EXPECT_EQ(reg(4), "goes on");
    // The missing script hid the window again.
    EXPECT_FALSE(Form17->isVisible());
    // The braces carry no size, and the mode then takes the width of Form1.
    EXPECT_EQ(Form17->ScreenWidth, Form1->width());
}

TEST_F(GraphicTest, PlacingAndSizing) {
    open({{"g", "fim"}});
    // A negative coordinate is a place on the screen, so "-100" gives x = 100; a positive one
    // counts from Form1, so "50" gives Form1->y() + 50. The unreadable width and the empty height
    // fall back to 760 and 420.
    Form17->StartMode("g", "-100", "50", "abc", "");
    EXPECT_EQ(Form17->x(), 100);
    EXPECT_EQ(Form17->y(), Form1->y() + 50);
    EXPECT_EQ(Form17->ScreenWidth, 760);
    EXPECT_EQ(Form17->ScreenHeight, 420);
    EXPECT_EQ(Form17->Buf.width(), 760);
    // Sizes are checked before anything is allocated.
    EXPECT_THROW(Form17->StartMode("g", "0", "0", "100000", "100000"), EListError);
    EXPECT_EQ(Form17->Buf.width(), 760);
}

TEST_F(GraphicTest, PixelsAfterPicturesClearAndCopy) {
    struct Case {
        const char* script;
        std::vector<std::tuple<int, int, TColor>> pixels;  // Buf
    };
    // A box is x, y, width, height: 10,10,100,50 covers up to 109,59. The 20 x 10 picture placed
    // at 10,20 shows red at 12,22, while 25,22 falls in its magenta half and keeps the blue below.
    // Stretched to 40 x 20, its red half reaches x = 19. "buffer" stretches it over the whole 760
    // x 420, so 100,100 is red and 700,100 still green. A missing picture changes nothing.
    const std::vector<Case> cases = {
        // Colours are RRGGBB in scripts, red in the low byte inside.
        {"corfnd= FF0000\nclearbuf", {{5, 5, 0x0000FF}, {759, 419, 0x0000FF}}},
        {"clearbuf FFFFFF\nclearbuf box,00FF00,10,10,100,50", {{10, 10, 0x00FF00}, {109, 59, 0x00FF00}, {110, 60, 0xFFFFFF}, {9, 9, 0xFFFFFF}}},
        {"clearbuf 0000FF\nshape= half.bmp,10,20", {{12, 22, 0x0000FF}, {25, 22, 0xFF0000}, {31, 22, 0xFF0000}}},
        {"clearbuf 0000FF\nshape= half.bmp,0,0,40,20", {{15, 15, 0x0000FF}, {25, 5, 0xFF0000}}},
        {"clearbuf 00FF00\nbuffer half.bmp", {{100, 100, 0x0000FF}, {700, 100, 0x00FF00}}},
        {"clearbuf 00FF00\nshape= missing.bmp,0,0", {{5, 5, 0x00FF00}}},
        {"cleartela 00FF00\nclearbuf FFFFFF\ncopytel 0,0,10,10", {{5, 5, 0x00FF00}, {50, 50, 0xFFFFFF}}},
        {"clearbuf 0000FF\nmodo= 1", {{5, 5, 0xFFFFFF}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        open({{"g", c.script}});
        writeHalfPicture("half.bmp");
        // Form17 is shared between tests, and another scale would move the pixels checked here.
        Form17->Scale = 1.0;
        Form17->StartMode("g", "0", "0", "760", "420");
        for (const auto& [x, y, colour] : c.pixels) EXPECT_EQ(bufAt(x, y), colour) << x << "," << y;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(GraphicTest, FitToWindowScalesTheScreen) {
    open({{"g", "clearbuf 0000FF"}});
    start();
    // Half the width but the full height: the smaller ratio, 380 / 760 = 0.5, decides, so the
    // buffer becomes 380 x 210 and the proportions stay.
    Form17->resize(380, 420);
    for (const char* line : {"modo= 4", "clearbuf box,00FF00,0,0,100,100"}) {
        Form3->Linha = line;
        // ExecLine runs the line held in Form3->Linha, here after the script has ended, so the
        // state can be changed one instruction at a time.
        Form17->ExecLine();
    }
    EXPECT_DOUBLE_EQ(Form17->Scale, 0.5);
    EXPECT_EQ(Form17->Buf.width(), 380);
    EXPECT_EQ(Form17->Buf.height(), 210);
    // The box of 100 x 100 script units becomes 50 x 50 pixels: 49,49 lies just inside and 51,51
    // just outside.
    EXPECT_EQ(bufAt(49, 49), 0x00FF00);
    EXPECT_EQ(bufAt(51, 51), 0xFF0000);
    Form3->Linha = "modo= 1";
    Form17->ExecLine();
    EXPECT_DOUBLE_EQ(Form17->Scale, 1.0);
    EXPECT_EQ(Form17->Buf.width(), 760);
}

TEST_F(GraphicTest, RefreshShowsTheBufferOrABoxOfIt) {
    open({{"g", "clearbuf 0000FF\nrefresh 0,0,100,100\ninc 1\nstop 2"}});
    // Without this, a leftover key could end "stop 2" before the timer has looked at the screen.
    Form1->LastKey = 0;
    // Looked at while the run waits, before its end copies the whole buffer.
    QTimer::singleShot(30, [this] {
        EXPECT_EQ(Form17->Tela->bitmap().canvas().pixel(50, 50), 0xFF0000);
        EXPECT_EQ(Form17->Tela->bitmap().canvas().pixel(150, 150), 0xFFFFFF);
        // Acts as the awaited key: "stop 2" ends and stores "A" in register 2.
        Form1->LastKey = 'A';
    });
    // A known colour to start from, so a pixel outside the refreshed box that is still white was
    // not copied.
    Form17->Tela->bitmap().fill(clWhite);
    start();
    EXPECT_EQ(reg(1), "1");
    EXPECT_EQ(reg(2), "A");
}

TEST_F(GraphicTest, TextBoxesWrapAndMakeLinks) {
    // With size 12 the lines lie 18 pixels apart; a box 100 high holds five.
    struct Case {
        const char* breaks;
        bool linked;
        int y;
    };
    // Each \xA7 byte starts a new line. Four of them put the link on the fifth line, at 4 x 18 =
    // 72, which ends at 90 and fits. Five put it at 90, where the line would end at 108, past the
    // box, so no link is made. The second case also needs the first one's area to be gone.
    for (const Case& c : {Case{"\xA7\xA7\xA7\xA7", true, 72}, Case{"\xA7\xA7\xA7\xA7\xA7", false, 0}}) {
        open({{"g", std::string("modo= 1\nbtxt= ") + c.breaks + "@go|:x|,10,20,500,100,,,,12"}});
        start();
        EXPECT_EQ(Form17->HotAreas[0].Active, c.linked);
        if (c.linked) {
            EXPECT_EQ(Form17->HotAreas[0].Y, 20 + c.y);
            EXPECT_EQ(Form17->HotAreas[0].X, 10);
            EXPECT_EQ(Form17->HotAreas[0].Link, ":x");
        }
    }
    // A link in the middle of words; the text keeps the buffer's fill colour.
    open({{"g", "modo= 1\nclearbuf 00FF00\ncorfnd= 00FF00\nbtxt= Take~the @old key|:key| now,10,10,300,100"}});
    start();
    // The link is written as @text|target|. It starts right of x = 10 because "Take the" stands
    // before it, and it lies on the first line, so its Y is that of the box.
    const TLink& l = Form17->HotAreas[0];
    ASSERT_TRUE(l.Active);
    EXPECT_EQ(l.Content, "old key");
    EXPECT_GT(l.X, 10);
    EXPECT_EQ(l.Y, 10);
    EXPECT_FALSE(Form17->HotAreas[1].Active);
    EXPECT_EQ(Form17->Buf.canvas().BrushColor, 0x00FF00);
    // Some ink inside the box, none outside it.
    bool ink = false;
    // Searches the first line, 18 pixels high from y = 10, for a pixel that differs from the green
    // fill, and stops at the first one.
    for (int x = 10; x < 300 && !ink; ++x)
        for (int y = 10; y < 28 && !ink; ++y) ink = bufAt(x, y) != 0x00FF00;
    EXPECT_TRUE(ink);
    EXPECT_EQ(bufAt(5, 5), 0x00FF00);
    // Only the mark passed in becomes a space; the caret stays, although "reg$" turns it into a
    // comma.
    EXPECT_EQ(TForm17::ReplaceMarkChars('~', "Go~north^"), "Go north^");
}

TEST_F(GraphicTest, ATextEndsWithALinkOnlyAtItsClosingBar) {
    struct Case {
        const char* text;
        bool linked;
        const char* content;
        const char* target;
    };
    // In the first case the text ends with the bar that closes the target. In the others more text
    // follows that bar or the bar is missing, and the last word is then drawn as plain text.
    for (const Case& c : {Case{"Go @a|b|", true, "a", "b"}, Case{"Go @a|b|c", false, "", ""},
                          Case{"Go @a|b", false, "", ""}, Case{"Go @a|b|c|", false, "", ""}}) {
        SCOPED_TRACE(c.text);
        open({{"g", std::string("modo= 1\nbtxt= ") + c.text + ",10,10,700,100"}});
        start();
        const TLink& l = Form17->HotAreas[0];
        EXPECT_EQ(l.Active, c.linked);
        if (c.linked) {
            EXPECT_EQ(l.Content, c.content);
            EXPECT_EQ(l.Link, c.target);
            continue;
        }
        // The last word is drawn whole: ink reaches its last character.
        int right = -1;
        for (int x = 10; x < 700; ++x)
            for (int y = 10; y < 30; ++y)
                if (bufAt(x, y) != 0xFFFFFF) right = x;
        const std::string text = c.text;
        // Measures the text without its last character; ink further right than that can only come
        // from the last character itself.
        EXPECT_GT(right, 10 + Form17->Buf.canvas().textWidth(text.substr(0, text.size() - 1)));
    }
}

TEST_F(GraphicTest, ClearingTheWholeScreenOrBufferSetsItsFont) {
    struct Case {
        const char* line;
        bool buffer;
        bool font;  // the shared font reached the canvas
    };
    for (const Case& c : {Case{"clearbuf", true, true}, Case{"clearbuf 00FF00", true, true},
                          Case{"clearbuf box,00FF00,0,0,10,10", true, false}, Case{"cleartela", false, true},
                          Case{"cleartela box,00FF00,0,0,10,10", false, false}}) {
        SCOPED_TRACE(c.line);
        open({{"g", "fim"}});
        // An empty run prepares the buffer and the screen, so the lines can then be executed one
        // by one.
        start();
        Canvas& canvas = c.buffer ? Form17->Buf.canvas() : Form17->Tela->bitmap().canvas();
        // Values unlike the shared font set below, so it shows whether the line under test
        // replaced them or left them alone.
        canvas.Font.Name = "DejaVu Sans";
        canvas.Font.Size = 7;
        canvas.Font.Color = 0x0000FF;
        Form1->FontName = "Courier New";
        Form1->FontSize = 20;
        Form1->TextColor = "00FF00";
        Form3->Linha = c.line;
        Form17->ExecLine();
        EXPECT_EQ(canvas.Font.Name, c.font ? "Courier New" : "DejaVu Sans");
        EXPECT_EQ(canvas.Font.Size, c.font ? 20 : 7);
        EXPECT_EQ(canvas.Font.Color, c.font ? 0x00FF00 : 0x0000FF);
    }
    // Scaled like every size of the mode.
    Form17->Scale = 0.5;
    Form3->Linha = "clearbuf";
    Form17->ExecLine();
    EXPECT_EQ(Form17->Buf.canvas().Font.Size, 10);
}

TEST_F(GraphicTest, ShapesMakeHotAreasInARingOfTwenty) {
    // The second shape carries a link as well, but its picture is missing, so it makes no area and
    // uses up no place in the ring.
    std::string script = "modo= 1\nshape= half.bmp,10,20,50,50,:hit\nshape= missing.bmp,0,0,,,:hit\n";
    open({{"g", script}});
    writeHalfPicture("half.bmp");
    start();
    EXPECT_TRUE(Form17->HotAreas[0].Active);
    EXPECT_EQ(Form17->HotAreas[0].Width, 50);
    EXPECT_FALSE(Form17->HotAreas[1].Active);
    // The names without a picture are drawn as text and make areas too. With the picture's area
    // that is 21: x0 goes to place 1, x18 to place 19, and x19 wraps round to place 0, over the
    // picture's. NextHotArea then points at 1.
    for (int i = 0; i < 20; ++i) script += "shape= t" + std::to_string(i) + ",0,0,,,x" + std::to_string(i) + "\n";
    open({{"g", script}});
    writeHalfPicture("half.bmp");
    start();
    EXPECT_EQ(Form17->HotAreas[0].Link, "x19");
    EXPECT_EQ(Form17->HotAreas[1].Link, "x0");
    EXPECT_EQ(Form17->NextHotArea, 1);
}

TEST_F(GraphicTest, AClickRunsTheLinkedLabelOrScript) {
    open({{"g", "modo= 1\nshape= Go,100,100,,,:hit\nbtxt= @next|other&Prm=7|,300,100\nfim\n:hit\ninc 1"},
          {"other", "param= 2,prm"}});
    start();
    ASSERT_TRUE(Form17->isVisible());
    // A copy, because the click starts another run that may change the areas. The point lies two
    // pixels inside the corner, clear of the edge.
    const TLink hit = Form17->HotAreas[0];
    const QPoint p(hit.X + 2, hit.Y + 2);
    hover(Form17->Tela, p);
    EXPECT_EQ(Form17->HoverArea, 0);
    QTest::mouseClick(Form17->Tela, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_EQ(reg(1), "1");

    const TLink next = Form17->HotAreas[1];
    ASSERT_TRUE(next.Active);
    const QPoint q(next.X + 2, next.Y + 2);
    hover(Form17->Tela, q);
    // The link names a script with a parameter, "other&Prm=7". The script asks for "prm", so the
    // name matches whatever its case.
    QTest::mouseClick(Form17->Tela, Qt::LeftButton, Qt::NoModifier, q);
    EXPECT_EQ(reg(2), "7");

    // An area put away while the button is held runs nothing on release.
    open({{"g", "modo= 1\nshape= Go,100,100,,,:hit\nfim\n:hit\ninc 3"}});
    start();
    // The point from the first part still fits, since the same shape is drawn at the same place.
    hover(Form17->Tela, p);
    QTest::mousePress(Form17->Tela, Qt::LeftButton, Qt::NoModifier, p);
    // Comes between press and release: the release has to look at the areas as they are then, not
    // as they were at the press.
    Form17->ClearHotAreas();
    QTest::mouseRelease(Form17->Tela, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_EQ(reg(3), "");
    EXPECT_TRUE(errors.empty());
}

TEST_F(GraphicTest, AClickOnALabelDuringAWaitMovesTheWaitingRun) {
    // The click sends the paused run to :hit. Neither the line after the pause nor the one right
    // after the label runs; the first line executed is the one that sets register 3.
    open({{"g", "modo= 1\nshape= Go,100,100,,,:hit\npausa 30\nreg= 1,skipped\nfim\n:hit\nreg= 2,skipped\nreg= 3,yes"}});
    // Clicks once the area exists, however long the start takes on a busy machine.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        const TLink& l = Form17->HotAreas[0];
        // Not drawn yet; the timer tries again 20 ms later.
        if (!l.Active) return;
        // Stopped before the click, so no further tick can click a second time while this one is
        // handled.
        poll.stop();
        const QPoint p(l.X + 2, l.Y + 2);
        hover(Form17->Tela, p);
        QTest::mouseClick(Form17->Tela, Qt::LeftButton, Qt::NoModifier, p);
    });
    poll.start();
    start();
    EXPECT_EQ(reg(1), "");
    EXPECT_EQ(reg(2), "");
    EXPECT_EQ(reg(3), "yes");
}

TEST_F(GraphicTest, ALabelWrittenTwiceRunsFromEachOccurrenceOfTheLinesThen) {
    struct Case {
        const char* what;
        const char* main;
        std::vector<std::pair<int, std::string>> expect;
    };
    // "other" counts its lines; a jump into it at a line number of "g" would count some twice.
    const char* other = "inc 1\ninc 2\ninc 3\ninc 4\ninc 5\ninc 6\ninc 7\ninc 8";
    const std::vector<Case> cases = {
        {"both occurrences in the same script", ":hit\ninc 10\nfim\n:hit\ninc 11", {{10, "1"}, {11, "1"}}},
        {"the first run loads another script", ":hit\nscript other\nfim\n:hit\ninc 11",
         {{1, ""}, {2, "1"}, {6, "1"}, {7, "1"}, {8, "1"}, {11, ""}}},
    };
    for (const bool byKey : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (byKey ? ", by the input box" : ", by a click"));
            const std::string head = byKey ? "input= 20,0,0,100,30,:hit\n" : "modo= 1\nshape= Go,100,100,,,:hit\n";
            open({{"g", head + "fim\n" + c.main}, {"other", other}});
            start();
            if (byKey) {
                // Return in the input box starts the label just as the click does in the other
                // half of the cases.
                QTest::keyClick(Form17->InputReg, Qt::Key_Return);
            } else {
                const TLink hit = Form17->HotAreas[0];
                const QPoint p(hit.X + 2, hit.Y + 2);
                hover(Form17->Tela, p);
                QTest::mouseClick(Form17->Tela, Qt::LeftButton, Qt::NoModifier, p);
            }
            for (const auto& [n, v] : c.expect) EXPECT_EQ(reg(n), v) << "register " << n;
        }
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(GraphicTest, KeysReachTheLastKeyAndEndAStop) {
    open({{"g", "stop 5"}});
    Form1->LastKey = 0;
    // The key arrives through the window while "stop 5" waits; it sets LastKey, and the stop
    // copies it to its register.
    QTimer::singleShot(30, [] { QTest::keyPress(Form17, Qt::Key_B); });
    start();
    EXPECT_EQ(Form1->LastKey, 'B');
    EXPECT_EQ(reg(5), "B");
}

TEST_F(GraphicTest, SnapshotsStayInsideTheAdventureFolder) {
    // A plain getfoto writes foto.jpg; with a register, that register's text is the name and
    // ".jpg" is added. The source "xyz" is unknown, so shot2.jpg is not written.
    open({{"g", "clearbuf 0000FF\nrefresh\ngetfoto\nreg= 7,shot\ngetfoto 7,buf\nreg= 8,shot2\ngetfoto 8,xyz"}});
    start();
    EXPECT_TRUE(vpath::fileExists(Form1->AdvDir + "foto.jpg"));
    EXPECT_TRUE(vpath::fileExists(Form1->AdvDir + "shot.jpg"));
    EXPECT_FALSE(vpath::fileExists(Form1->AdvDir + "shot2.jpg"));
    Bitmap back;
    vjpeg::loadFromFile(Form1->AdvDir + "shot.jpg", back);
    // The saved picture has the width of the whole buffer.
    EXPECT_EQ(back.width(), 760);
    // The name comes from a register and so can hold any path; one that climbs out of the folder
    // must raise an error before a file appears there.
    open({{"g", "reg= 7,../evil\ngetfoto 7,buf"}});
    EXPECT_THROW(start(), EFOpenError);
    EXPECT_FALSE(vpath::fileExists(Form1->AdvDir + "../evil.jpg"));
}

}  // namespace
