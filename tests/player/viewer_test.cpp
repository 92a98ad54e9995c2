// The viewer: the viewer instruction's modes and elements, pan drags and keys
// in each mode, the "360" wrap, the animation strip driven tick by tick, and
// the ticks that run script lines while a run waits.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "common/colour.h"
#include "common/errors.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "player/form1.h"
#include "player/links.h"
#include "tests/interpreter/interp_support.h"

namespace {

// Column x of a picture is coloured by x, so a pixel tells which column it shows.
TColor columnColour(int x) { return vcolour::rgb(x % 256, (x / 256) % 256, 7); }
// Undoes columnColour: column 1200 has red 176 and green 4, and 176 + 4 * 256 is 1200 again.
int columnOf(TColor c) { return vcolour::red(c) + 256 * vcolour::green(c); }

}  // namespace

// Each script writes its own name into a register, so a test can tell which one ran by reading
// that register.
class ViewerTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec a;
        a.settings = {{26, "1"}};
        a.scripts = {{"rumo", "reg= 9,rumo\r\n"}, {"giro", "reg= 9,giro\r\n"}, {"norte", "reg= 9,norte\r\n"},
                     {"oeste", "reg= 9,oeste\r\n"}, {"outro", "' not run\r\nreg= 11,outro\r\n"}};
        open(a);
        TForm1& f = *Form1;
        f.Modelo = "1";
        f.show();
        f.Abok0->show();
        f.Abok1->setActivePage("1");
        // The screen and its bitmap are both 400 by 100, so mouse positions and bitmap pixels are
        // the same numbers.
        f.Tela->setGeometry(0, 0, 400, 100);
        f.Tela->bitmap().setSize(400, 100);
        vapp::setActiveOverride(1);
        // The panorama is 1600 wide, four times the screen: one screen width for each of the four
        // headings.
        strip("pano.bmp", 1600, 100);
        errors.clear();
    }
    // Held keys and the active-window override are not part of the windows and would reach the
    // next test, so both are put back before the base class cleans up.
    void TearDown() override {
        vkeys::releaseAll();
        vapp::setActiveOverride(-1);
        InterpTest::TearDown();
    }
    // Saved as a bitmap file, which keeps the colours exact; a lossy format would spoil the column
    // numbers.
    void strip(const std::string& name, int w, int h) {
        Bitmap b(w, h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) b.canvas().setPixel(x, y, columnColour(x));
        b.saveToFile(advDir() + name);
    }
    int shownColumn(int x, int y = 50) const { return columnOf(Form1->Tela->bitmap().canvas().pixel(x, y)); }

    // The event is built by hand so that it can carry the held button, and sendEvent handles it
    // before returning.
    static void move(Picture* p, QPoint at, Qt::MouseButtons held = Qt::NoButton) {
        QMouseEvent e(QEvent::MouseMove, at, p->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(p, &e);
    }
    // The pointer first moves to the start with no button down, as a real mouse would, and then
    // presses, moves with the button held and releases.
    static void drag(Picture* p, QPoint from, QPoint to) {
        move(p, from);
        QTest::mousePress(p, Qt::LeftButton, {}, from);
        move(p, to, Qt::LeftButton);
        QTest::mouseRelease(p, Qt::LeftButton, {}, to);
    }
};

TEST_F(ViewerTest, EachModeSetsItsOffsetsFromThePictureAndTheRegisters) {
    TForm1& f = *Form1;
    f.Registers[5] = "3";
    f.Registers[6] = "giro";
    f.Registers[22] = "";
    // "180" starts centred: (1600 - 400) / 2 is 600 and (100 - 60) / 2 is 20. "090" starts at
    // heading times screen width: 3 * 400 is 1200. With no step given, "360" takes 5 while "180"
    // stays at 0.
    const struct {
        const char* line;
        int viewX, viewY, step;
        const char* trace;
    } cases[] = {
        {"visor 180,0,0,400,60,pano.bmp", 600, 20, 0, "180,0,0,400,60,pano.bmp,,0,0"},
        {"visor 090,0,0,400,100,pano.bmp,,5,6", 1200, 0, 6, "090,0,0,400,100,pano.bmp,,5,6"},
        {"visor 360,0,0,400,100,pano.bmp,,20", 0, 0, 5, "360,0,0,400,100,pano.bmp,,20,0"},
        {"visor 000,0,0,400,100,pano.bmp,,10,4", 0, 0, 4, "000,0,0,400,100,pano.bmp,,10,4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        exec(c.line);
        EXPECT_EQ(f.ViewX, c.viewX);
        EXPECT_EQ(f.ViewY, c.viewY);
        EXPECT_EQ(f.PanoX, c.viewX);
        EXPECT_EQ(f.ScrollStep, c.step);
        EXPECT_NE(Form3->TraceLine.find(c.trace), std::string::npos) << Form3->TraceLine;
    }
    // The instruction names register 6, and the script is the text that register holds.
    EXPECT_EQ(f.TurnScript, "giro");
    EXPECT_EQ(f.Registers[22], "0");
    // The strip of "000" with a step starts the frame timer at 15 ms a step.
    EXPECT_TRUE(f.DxVisor.enabled());
    EXPECT_EQ(f.DxVisor.interval(), 60);

    exec("visor 360,0,0,400,100,falta.bmp");
    EXPECT_NE(Form3->TraceLine.find(W(" <--- não existe este arquivo")), std::string::npos);
    // The case before this one was "000", so the mode has changed although the picture was
    // missing.
    EXPECT_EQ(f.PanMode, "360");
    exec("visor 45");
    EXPECT_NE(Form3->TraceLine.find(W("45 <--- não existe esta sub instrução")), std::string::npos);
}

TEST_F(ViewerTest, ElementsFillTheViewerRingAndMissingPicturesLeaveTheSlotFree) {
    TForm1& f = *Form1;
    exec("visor txt,5,6,,,,porta,sair");
    EXPECT_TRUE(f.Links[100].Active);
    EXPECT_EQ(f.Links[100].PressedImg, "000000BiU");
    // The empty width field falls back to the screen's width.
    EXPECT_EQ(f.Links[100].Width, 400);  // the screen's width
    EXPECT_EQ(f.Links[100].CursorIdx, 1);
    exec("visor fig,0,0,10,10,pano.bmp,falta.bmp");
    EXPECT_NE(Form3->TraceLine.find(W(" <--- arquivo não existe")), std::string::npos);
    EXPECT_FALSE(f.Links[101].Active);
    // The counter moves on only when an element is accepted, so the next one takes slot 101.
    EXPECT_EQ(f.NextLinkVsr, 101);
    // The first nineteen fill slots 101 to 119, the ring's last, and the twentieth goes back to
    // 100, over the text element.
    for (int i = 0; i < 20; ++i) exec("visor img,1,1,2,2,pano.bmp");
    EXPECT_EQ(f.NextLinkVsr, 101);  // the 21st area went into slot 100 again
    EXPECT_EQ(f.Links[100].Kind, "img");
    EXPECT_THROW(exec("visor img,1,1,2,2,pano.bmp,,,x"), EConvertError);
}

TEST_F(ViewerTest, PanDragsMoveTheViewInEachMode) {
    TForm1& f = *Form1;
    // The view moves the same way as the pointer: from 100 to 70 takes 600 to 570. In the second
    // case y would be 89, but 100 - 60 leaves 40 as the limit. In the last one -50 becomes 1550.
    const struct {
        const char* setup;
        QPoint from, to;
        int viewX, viewY;
    } cases[] = {
        {"visor 180,0,0,400,60,pano.bmp", {100, 30}, {70, 20}, 570, 10},
        {"visor 180,0,0,400,60,pano.bmp", {100, 30}, {399, 99}, 899, 40},    // stops at the bottom
        {"visor 360,0,0,400,100,pano.bmp,,20", {100, 30}, {130, 30}, 30, 0},
        {"visor 360,0,0,400,100,pano.bmp,,20", {100, 30}, {50, 30}, 1550, 0},  // wraps below 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        // With this register empty a "360" view starts at 0, as the first test shows, so every
        // case starts from the same place.
        f.Registers[22].clear();
        exec(c.setup);
        drag(f.Tela, c.from, c.to);
        EXPECT_EQ(f.ViewX, c.viewX);
        EXPECT_EQ(f.ViewY, c.viewY);
        EXPECT_FALSE(f.DragOn);
        EXPECT_FALSE(f.DxVisor.enabled());  // the release stops the "360" timer
    }
    // The "180" right edge: the picture's width less the viewport's.
    exec("visor 180,0,0,400,60,pano.bmp");
    // One drag brings the view from 600 to 999 only; the second would give 1398 and so meets the
    // limit of 1200.
    drag(f.Tela, {0, 30}, {399, 30});
    drag(f.Tela, {0, 30}, {399, 30});
    EXPECT_EQ(f.ViewX, 1200);
    // "360" headings by quarter and octant of 1600 and the position half an octant on.
    f.Registers[22].clear();
    exec("visor 360,0,0,400,100,pano.bmp,,20");
    drag(f.Tela, {100, 30}, {510, 30});
    // The quarter is (410 + 200) / 400, which is 1, and the octant is (410 + 100) / 200, which is
    // 2. The position in register 22 has the same 100 added.
    EXPECT_EQ(f.ViewX, 410);
    EXPECT_EQ(f.Registers[20], "1");
    EXPECT_EQ(f.Registers[23], "2");
    EXPECT_EQ(f.Registers[22], "510");
}

TEST_F(ViewerTest, KeysAndTicksMoveTheViewInEachMode) {
    TForm1& f = *Form1;
    // The offsets are the step times the ticks: three ticks of 7 take 600 to 621, so the key press
    // itself moves nothing. Nine ticks down would reach 83 and stop at 40, and two of 30 to the
    // left wrap -60 to 1540.
    const struct {
        const char* setup;
        int key, ticks;
        int viewX, viewY;
    } cases[] = {
        {"visor 180,0,0,400,60,pano.bmp,,,7", vkeys::Right, 3, 621, 20},
        {"visor 180,0,0,400,60,pano.bmp,,,7", vkeys::Down, 9, 600, 40},  // stops at the bottom
        {"visor 360,0,0,400,100,pano.bmp,,20,30", vkeys::Left, 2, 1540, 0},
        {"visor 360,0,0,400,100,pano.bmp,,20,30", vkeys::Right, 2, 60, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        exec(c.setup);
        f.Registers[22] = "0";
        // A "360" case starts from 0, while a "180" case keeps the centred position that the
        // instruction has just set.
        f.ViewX = f.PanMode == "360" ? 0 : f.ViewX;
        vkeys::setHeld(c.key, true);
        EXPECT_TRUE(f.ViewerKeyDown(c.key));
        EXPECT_TRUE(f.DxVisor.enabled());
        // The ticks are called directly, so the result does not depend on real time.
        for (int i = 0; i < c.ticks; ++i) f.DxVisor.tick();
        vkeys::setHeld(c.key, false);
        f.ViewerKeyUp(c.key);
        EXPECT_FALSE(f.DxVisor.enabled());
        EXPECT_EQ(f.ViewX, c.viewX);
        EXPECT_EQ(f.ViewY, c.viewY);
    }
    // "090": a quarter turn right from heading 3 comes round to 0 and runs the turn script.
    f.Registers[5] = "3";
    f.Registers[6] = "giro";
    exec("visor 090,0,0,400,100,pano.bmp,,5,6");
    EXPECT_TRUE(f.ViewerKeyDown(vkeys::Right));
    // Headings run from 0 to 3 and wrap both ways: right from 3 gives 0, and left from 0 gives 3
    // with the view at 3 * 400.
    EXPECT_EQ(f.Registers[5], "0");
    EXPECT_EQ(f.ViewX, 0);
    EXPECT_EQ(f.Registers[9], "giro");
    EXPECT_TRUE(f.ViewerKeyDown(vkeys::Left));
    EXPECT_EQ(f.Registers[5], "3");
    EXPECT_EQ(f.ViewX, 1200);
    EXPECT_EQ(shownColumn(0), 1200);
    // Up runs the exit the heading faces (west); with no exit the key is not taken.
    f.ExitWest = "oeste";
    // The left turn above brought the heading back to 3, which is west, so this exit is the one
    // taken.
    EXPECT_TRUE(f.ViewerKeyDown(vkeys::Up));
    EXPECT_EQ(f.Script, "oeste");
}

TEST_F(ViewerTest, TheWrappingViewJoinsThePicturesEndToItsStart) {
    TForm1& f = *Form1;
    exec("visor 360,0,0,400,100,pano.bmp,,20");
    // Only 200 columns are left after 1400, so the view's first half shows 1400 to 1599 and its
    // second half starts again at column 0. PanoX is then 1400 - 1600.
    f.ViewX = 1400;
    f.DrawViewport(f.Tela, f.ViewX, 0, 400, 100);
    EXPECT_EQ(f.PanoX, -200);
    EXPECT_EQ(shownColumn(0), 1400);
    EXPECT_EQ(shownColumn(199), 1599);
    EXPECT_EQ(shownColumn(200), 0);
    EXPECT_EQ(shownColumn(399), 199);
    // Headings by quarter: 199 is north, 200 east, 1399 west, 1400 north again.
    for (const auto& [x, heading] : {std::pair{199, "0"}, {200, "1"}, {1399, "3"}, {1400, "0"}}) {
        // A quarter is centred on its heading, so it begins 200 columns early: (200 + 200) / 400
        // is 1, while (1400 + 200) / 400 is 4 and comes round to 0.
        f.ViewX = x;
        f.DxVisor.setEnabled(true);
        f.DxVisor.tick();
        EXPECT_EQ(f.Registers[20], heading) << x;
    }
}

TEST_F(ViewerTest, AnimationStripShowsEachFrameInTurn) {
    TForm1& f = *Form1;
    // Ten frames in 1000 columns make each frame 100 wide.
    strip("anim.bmp", 1000, 100);
    exec("visor 000,0,0,400,100,anim.bmp,,10,4");
    ASSERT_TRUE(f.DxVisor.enabled());
    for (int i = 0; i < 3; ++i) f.DxVisor.tick();
    // A tick draws the current frame and then moves on, so after three ticks frame 2 is shown and
    // 3 is next.
    EXPECT_EQ(f.AnimFrame, 3);
    // Frame 2 (columns 200-299) stretched over the 400-pixel viewport.
    EXPECT_EQ(shownColumn(0), 200);
    EXPECT_EQ(shownColumn(399), 299);
    for (int i = 0; i < 7; ++i) f.DxVisor.tick();
    // The tenth tick draws frame 9, which starts at column 900, and the counter returns to 0.
    EXPECT_EQ(f.AnimFrame, 0);
    EXPECT_EQ(shownColumn(0), 900);
}

TEST_F(ViewerTest, TicksWithoutFramesOrOnATinyPanoramaDoNothing) {
    TForm1& f = *Form1;
    // With a frame count of 0 no frame width can be worked out, so the tick has to leave the strip
    // alone.
    exec("visor 000,0,0,400,100,pano.bmp,,0,4");
    f.DxVisor.tick();
    EXPECT_EQ(f.AnimFrame, 0);
    // Five columns are fewer than the eight octants, so an octant's width is 0 in whole numbers.
    // The marker "x" in register 20 shows that the tick gave up before it wrote a heading.
    strip("fino.bmp", 5, 100);
    exec("visor 360,0,0,400,100,fino.bmp,,20,3");
    f.Registers[20] = "x";
    vkeys::setHeld(vkeys::Right, true);
    f.DxVisor.setEnabled(true);
    f.DxVisor.tick();
    EXPECT_EQ(f.Registers[20], "x");
    EXPECT_EQ(f.ViewX, 0);
    // A "180" picture narrower than the viewport is only ever read inside.
    strip("estreito.bmp", 100, 50);
    exec("visor 180,0,0,400,100,estreito.bmp,,,5");
    // Centring gives (100 - 400) / 2, a negative offset: the picture's column 0 appears at 150 and
    // must not be looked for further left.
    EXPECT_EQ(f.ViewX, -150);
    f.DrawViewport(f.Tela, f.ViewX, f.ViewY, f.ViewWidth, f.ViewHeight);
    EXPECT_EQ(shownColumn(150, 30), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ViewerTest, TickKeepsTheWaitingRunsLinesAndRunsItsLabel) {
    TForm1& f = *Form1;
    exec("visor 360,0,0,400,100,pano.bmp,,20");
    f.Registers[21] = "rumo";  // the heading script
    // The label stands in the waiting script's own lines, after its "fim", so the tick has to find
    // it there without disturbing the run.
    f.VisorLabel = "tique";
    const struct {
        const char* body;  // the label's line
        int reg;
        const char* value;
    } cases[] = {
        {"reg= 10,#20", 10, "1"},
        {"script outro", 11, "outro"},  // lines that load another script
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const Lines running = {"pausa 5", "fim", ":tique", c.body};
        f.Script = "espera";
        f.ScriptLines = running;
        // The tick uses the same Script, ScriptLines and ScriptLine as the waiting run. All three
        // must be as before when it returns, or the run would go on in the wrong place.
        f.ScriptLine = 0;  // a run waits at its pause
        // View 500 faces east, since (500 + 200) / 400 is 1. The tick puts that into register 20,
        // and the label's line copies it to register 10 through "#20".
        f.ViewX = 500;
        f.Registers[9].clear();
        f.DxVisor.setEnabled(true);
        f.DxVisor.tick();
        EXPECT_EQ(f.Registers[9], "rumo");
        EXPECT_EQ(f.Registers[static_cast<size_t>(c.reg)], c.value);
        EXPECT_EQ(f.Script, "espera");
        // Fatal, because the loop below reads as many lines as the original list had.
        ASSERT_EQ(f.ScriptLines.size(), running.size());
        for (size_t i = 0; i < running.size(); ++i) EXPECT_EQ(f.ScriptLines[i], running[i]);
        EXPECT_EQ(f.ScriptLine, 0);
    }
}

TEST_F(ViewerTest, CursorOverTheViewByModeAndZone) {
    TForm1& f = *Form1;
    f.ClickScript = "giro";
    f.Registers[5] = "0";  // heading north
    // At 400 pixels wide, x 50 lies in the left third and x 200 in the middle one. A "090" view
    // shows the forward cursor only if register 6 names a way ahead.
    const struct {
        const char* visor;
        const char* ahead;  // register 6: the way ahead ("0": none)
        QPoint at;
        Qt::CursorShape cursor;
    } cases[] = {
        {"visor 000,0,0,400,100,pano.bmp", "x", {200, 50}, Qt::ArrowCursor},
        {"visor 090,0,0,400,100,pano.bmp,,5,6", "0", {200, 20}, Qt::ArrowCursor},
        {"visor 090,0,0,400,100,pano.bmp,,5,6", "x", {200, 20}, TForm1::CursorFromIndex(9)},
        {"visor 090,0,0,400,100,pano.bmp,,5,6", "x", {50, 50}, TForm1::CursorFromIndex(6)},
        {"visor 180,0,0,400,100,pano.bmp", "x", {200, 50}, TForm1::CursorFromIndex(1)},  // the click script's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.visor) + " " + c.ahead);
        exec(c.visor);
        // Set again after the instruction has run, so the case does not depend on what the
        // instruction leaves in this field.
        f.ClickScript = "giro";
        f.Registers[6] = c.ahead;
        move(f.Tela, c.at);
        EXPECT_EQ(f.Tela->cursor().shape(), c.cursor);
    }
}

TEST_F(ViewerTest, ElementsAreDrawnHoveredAndClicked) {
    TForm1& f = *Form1;
    Bitmap dot(10, 10);
    dot.fill(vcolour::rgb(0, 0, 255));
    dot.saveToFile(advDir() + "ponto.bmp");
    exec("visor 360,0,0,400,100,pano.bmp,,20");
    exec("visor fig,120,10,10,10,ponto.bmp,,norte");
    // With the view at 100 the figure at 120 covers x 20 to 29 on the screen, so the point 25,15
    // used below lies inside it.
    f.ViewX = 100;
    f.DrawViewport(f.Tela, f.ViewX, 0, 400, 100);
    // Attached to the picture: 120 less the view's 100.
    EXPECT_EQ(f.Tela->bitmap().canvas().pixel(25, 15), vcolour::rgb(0, 0, 255));
    move(f.Tela, {25, 15});
    EXPECT_EQ(f.HoverLink, 100);
    QTest::mousePress(f.Tela, Qt::LeftButton, {}, {25, 15});
    // Checked before the release, so this script has to run on the press.
    EXPECT_EQ(f.Script, "norte");
    EXPECT_EQ(f.Registers[9], "norte");
    QTest::mouseRelease(f.Tela, Qt::LeftButton, {}, {25, 15});
}

TEST_F(ViewerTest, QuarterViewerTurnsAndWalksByTheZonePressed) {
    TForm1& f = *Form1;
    f.Registers[5] = "0";
    f.Registers[6] = "giro";
    exec("visor 090,0,0,400,100,pano.bmp,,5,6");
    // The left third turns left: from north to west, the panel three widths in.
    move(f.Tela, {50, 50});
    QTest::mousePress(f.Tela, Qt::LeftButton, {}, {50, 50});
    QTest::mouseRelease(f.Tela, Qt::LeftButton, {}, {50, 50});
    // A left turn from 0 wraps to 3, and 3 * 400 puts the view at 1200.
    EXPECT_EQ(f.Registers[5], "3");
    EXPECT_EQ(f.ViewX, 1200);
    EXPECT_EQ(f.Registers[9], "giro");
    EXPECT_EQ(shownColumn(0), 1200);
    // Heading east, the lower quarter of the middle third walks back: west.
    f.Registers[5] = "1";
    f.ExitWest = "oeste";
    // With 100 rows the lower quarter begins at 75, so y 90 asks for a step back. Behind heading 1
    // lies heading 3, the west exit.
    QTest::mousePress(f.Tela, Qt::LeftButton, {}, {200, 90});
    QTest::mouseRelease(f.Tela, Qt::LeftButton, {}, {200, 90});
    EXPECT_EQ(f.Script, "oeste");
    EXPECT_EQ(f.Registers[9], "oeste");
    EXPECT_FALSE(f.DragOn);
}

TEST_F(ViewerTest, TextElementTakesItsTextsExtentAndShowsItsLinkWhenHovered) {
    TForm1& f = *Form1;
    f.VLinkColor = "00FF00";
    exec("visor 000,0,0,400,100,pano.bmp");
    exec("visor txt,10,10,5,5,FF0000biu,porta~larga,sala");
    f.DrawViewport(f.Tela, 0, 0, 400, 100);
    const TLink& l = f.Links[100];
    // The instruction asks for 5 by 5, but drawing measures the text and enlarges the link's area
    // to fit it.
    EXPECT_GT(l.Width, 5);  // the whole text becomes clickable
    EXPECT_GT(l.Height, 5);
    const int lineY = 10 + l.Height - 2;
    // Before the hover the underline's row must not show the link colour; otherwise the last check
    // would prove nothing.
    EXPECT_NE(f.Tela->bitmap().canvas().pixel(10 + l.Width / 2, lineY), vcolour::rgb(0, 255, 0));
    // This is the area's last column, outside the 5 pixels asked for, so the link is found only if
    // the measured width is used.
    move(f.Tela, {10 + l.Width - 1, 12});
    EXPECT_EQ(f.HoverLink, 100);
    EXPECT_EQ(f.Tela->bitmap().canvas().pixel(10 + l.Width / 2, lineY), vcolour::rgb(0, 255, 0));
}

TEST_F(ViewerTest, OnThePageOfModeThreeTheViewerLeavesRegistersAndTimerAlone) {
    TForm1& f = *Form1;
    f.Modelo = "3";
    f.Abok1->setActivePage("3");
    f.Tela3->setGeometry(5, 5, 400, 100);
    f.Tela3->bitmap().setSize(400, 100);
    exec("visor 360,0,0,400,100,pano.bmp,,20");
    // A marker: on the screen page a drag would put a heading number into this register.
    f.Registers[20] = "x";
    drag(f.Tela3, {100, 30}, {160, 30});
    EXPECT_EQ(f.ViewX, 60);
    EXPECT_EQ(f.Registers[20], "x");
    EXPECT_FALSE(f.DxVisor.enabled());
    // The view did follow the drag by 60 columns; only the registers and the timer stay out of it.
    EXPECT_EQ(columnOf(f.Tela3->bitmap().canvas().pixel(0, 50)), 60);
    // "090" forward on the page: the script named in the register after the heading's.
    f.Registers[5] = "2";
    // Emptied first, so the value read at the end must come from the script this press starts.
    f.Registers[9] = "";
    f.Registers[8] = "norte";  // 5 + 1 + heading 2
    exec("visor 090,0,0,400,100,pano.bmp,,5,6");
    QTest::mousePress(f.Tela3, Qt::LeftButton, {}, {200, 20});
    QTest::mouseRelease(f.Tela3, Qt::LeftButton, {}, {200, 20});
    EXPECT_EQ(f.Registers[9], "norte");
}
