// The title strip's buttons, the panel's end button, the fixed layout and the
// message areas, driven through Qt's test functions.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "common/settings_lines.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/sound.h"
#include "player/form1.h"
#include "tests/support.h"
#include "tools/form19.h"
#include "tools/form2.h"
#include "tools/form2z.h"
#include "tools/form9.h"
#include "tools/menu2.h"

namespace {

// Presses, releases and double-clicks the real widgets of Form1 and checks what each half of a
// click does: which face a button shows, which windows appear, and whether the program has ended.
// Every test first calls `open`, which writes the adventure described by `advSpec` to disk, loads
// it and hooks up the script trace and the sounds. Changes to `advSpec` therefore have to come
// before `open`. The mouse events land at this point, a few pixels inside the widget, unless a
// test needs another.
const QPoint kIn(5, 5);

QRect screenRect() { return QGuiApplication::primaryScreen()->geometry(); }

// The two scripts serve single tests: "laco" jumps back to its label for ever, so only something
// from outside can end it, and "clique" ends at once, leaving just its trace line.
class ChromeTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        advSpec.settings = {{SL::OpeningPicture, ""}, {SL::PanelPicture, ""}, {SL::DisplayMode, "1"}};
        advSpec.scripts = {{"laco", ":volta\r\npausa= 2\r\ngoto volta\r\n"}, {"clique", "fim\r\n"}};
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture and fills its `sounds`, so it has to go before
        // the fixture does.
        vsound::setPlayHook({});
        ProgramTest::TearDown();
    }
    void open() {
        vtest::writeAdventure(programDir(), advSpec);
        vapp::guarded([this] { Form1->LoadAdventure(advSpec.name); });
        // Errors from loading are dropped here, and the trace and sound hooks are set only
        // afterwards, so the tests count just what their own clicks cause.
        errors.clear();
        Form1->show();
        Form1->Abok0->show();
        Form3->TraceSink = [this](const std::string& t) { trace.push_back(t); };
        vsound::setPlayHook([this](const std::string& path) { sounds.push_back(path); });
    }
    // Compares the images the two pictures hold, so the hidden up and down faces serve as the
    // reference for any strip button.
    static bool showsFace(Picture* button, Picture* face) { return button->bitmap().image() == face->bitmap().image(); }
    bool traced(const std::string& text) const { return std::find(trace.begin(), trace.end(), text) != trace.end(); }

    vtest::AdventureSpec advSpec;
    std::vector<std::string> trace, sounds;
};

}  // namespace

TEST_F(ChromeTest, ExitPictureStopsTheRunOnPressAndEndsTheProgramAfterRelease) {
    open();
    TForm1& f = *Form1;
    // The script loops until something stops it; the safety stop only keeps a
    // fault from hanging the suite.
    bool safetyStop = false;
    // RunScript does not return while the script loops, so the press must come from a timer that
    // fires inside the run. It gets through because the run lets events be handled.
    QTimer::singleShot(100, &f, [&] { QTest::mousePress(f.Fim, Qt::LeftButton, {}, kIn); });
    QTimer::singleShot(5000, &f, [&] {
        safetyStop = true;
        // A line number far past the end of the three-line script, so the loop finds nothing more
        // to run.
        f.ScriptLine = 1 << 28;
    });
    f.RunScript("laco", -1);

    EXPECT_FALSE(safetyStop);
    EXPECT_TRUE(showsFace(f.Fim, f.btDw3));
    EXPECT_FALSE(vapp::terminated());

    QElapsedTimer t;
    t.start();
    QTest::mouseRelease(f.Fim, Qt::LeftButton, {}, kIn);
    EXPECT_TRUE(vapp::terminated());
    // The release handler holds the program for about a fifth of a second before it returns.
    EXPECT_GE(t.elapsed(), 190);
    EXPECT_TRUE(showsFace(f.Fim, f.btUp3));
}

TEST_F(ChromeTest, FoldLeavesTheStripAndUnfoldShowsTheWindowsThatWereVisible) {
    open();
    TForm1& f = *Form1;
    Menu2->hide();
    Form2->hide();
    Form19->show();

    // The press does the folding; the release only puts the up face back. On folding, each tool
    // window's Tag records whether it was visible, 1 or 0, and the window is hidden.
    QTest::mousePress(f.btBtf, Qt::LeftButton, {}, kIn);
    EXPECT_EQ(f.height(), 54);
    EXPECT_TRUE(showsFace(f.btBtf, f.btDw3));
    EXPECT_EQ(Menu2->Tag, 0);
    EXPECT_EQ(Form2->Tag, 0);
    EXPECT_EQ(Form19->Tag, 1);
    EXPECT_FALSE(Form19->isVisible());
    QTest::mouseRelease(f.btBtf, Qt::LeftButton, {}, kIn);
    EXPECT_TRUE(showsFace(f.btBtf, f.btUp3));

    // The second press finds the strip folded and shows only windows whose Tag is 1, so Form19
    // returns while Menu2 and Form2 stay away.
    QTest::mouseClick(f.btBtf, Qt::LeftButton, {}, kIn);
    EXPECT_EQ(f.height(), screenRect().height());
    EXPECT_TRUE(Form19->isVisible());
    EXPECT_FALSE(Menu2->isVisible());
    EXPECT_FALSE(Form2->isVisible());

    // A height of 54 set any other way counts as folded.
    Form19->hide();
    // Set by hand, as if Menu2 had been visible at a fold. Unfolding goes by the height and the
    // Tags alone, so no earlier fold is needed.
    Menu2->Tag = 1;
    f.resize(f.width(), 54);
    QTest::mouseClick(f.btBtf, Qt::LeftButton, {}, kIn);
    EXPECT_EQ(f.height(), screenRect().height());
    EXPECT_TRUE(Menu2->isVisible());
}

TEST_F(ChromeTest, LauncherButtonsShowTheirWindow) {
    open();
    TForm1& f = *Form1;
    const struct {
        Picture* button;
        Form* window;
    } cases[] = {{f.btIni, Menu2}, {f.btPri, Menu2}, {f.btAdv, Menu2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        // Hidden again before each button, so a window left open by the previous one cannot pass
        // for this one's work.
        Menu2->hide();
        Form19->hide();
        f.Splash->show();
        QTest::mousePress(c.button, Qt::LeftButton, {}, kIn);
        EXPECT_TRUE(showsFace(c.button, f.btDw3));
        QTest::mouseRelease(c.button, Qt::LeftButton, {}, kIn);
        EXPECT_TRUE(showsFace(c.button, f.btUp3));
        EXPECT_TRUE(c.window->isVisible());
        // isHidden asks for the widget's own state, whereas isVisible would also be false because
        // of a hidden parent.
        EXPECT_TRUE(f.Splash->isHidden());
    }
    // The adventures button also puts the panel, the tools and the status window away.
    Form2->show();
    Form2z->show();
    f.Abok0->show();
    QTest::mouseClick(f.btAdv, Qt::LeftButton, {}, kIn);
    EXPECT_TRUE(f.Abok0->isHidden());
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(Form2z->isVisible());
}

TEST_F(ChromeTest, EndButtonShowsItsFacesAndEndsTheProgramOnRelease) {
    // Must stand before `open`, which writes the settings to disk.
    advSpec.settings.push_back({SL::EndBtnPicture, "bot1.bmp"});
    open();
    // The faces are the picture's name with "D-" for down and "U-" for up in front. They are
    // written after loading, so they have to be read at the press and at the release. One colour
    // each tells them apart.
    for (const auto& [face, colour] : {std::pair{"D-bot1.bmp", 0x0000FF}, std::pair{"U-bot1.bmp", 0x00FF00}}) {
        Bitmap b(12, 8);
        b.fill(colour);
        b.saveToFile(programDir() + "teste/" + face);
    }
    TForm1& f = *Form1;
    QTest::mousePress(f.btFim, Qt::LeftButton, {}, kIn);
    EXPECT_EQ(f.btFim->bitmap().canvas().pixel(1, 1), 0x0000FF);
    EXPECT_FALSE(vapp::terminated());
    QTest::mouseRelease(f.btFim, Qt::LeftButton, {}, kIn);
    EXPECT_EQ(f.btFim->bitmap().canvas().pixel(1, 1), 0x00FF00);
    EXPECT_TRUE(vapp::terminated());
    EXPECT_TRUE(errors.empty());
    // Checked with ASSERT because the two entries are read next: one sound for the press, one for
    // the release.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_TRUE(sounds[0].ends_with("clk0a.wav"));
    EXPECT_TRUE(sounds[1].ends_with("clk0b.wav"));
}

TEST_F(ChromeTest, EndButtonWithUnreadableFacesStillEndsTheProgram) {
    open();
    Form1->btFimHint = "bot1.png";  // no such PNG faces
    TForm1& f = *Form1;
    QTest::mousePress(f.btFim, Qt::LeftButton, {}, kIn);
    // A face that cannot be read is reported once per half of the click, here and again on
    // release. Neither report stops the sound or the end of the program.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("D-bot1.png"), std::string::npos);
    QTest::mouseRelease(f.btFim, Qt::LeftButton, {}, kIn);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(sounds.size(), 2u);
    EXPECT_TRUE(vapp::terminated());
}

TEST_F(ChromeTest, FixedLayoutMovesTheWindowsAndBringsThemBack) {
    open();
    TForm1& f = *Form1;
    const int W = screenRect().width(), H = screenRect().height();
    f.setGeometry(0, 0, W, H);
    Form2->move(100, 60);
    Form19->move(40, 60);
    Form9->resize(600, 400);
    f.Splash->show();
    f.Splash->resize(200, 100);

    QTest::mouseDClick(f.lbVrs, Qt::LeftButton, {}, kIn);
    // The window moves one screen width to the right and takes a fixed size. The tool windows
    // shift by the same W and keep their distance to it.
    EXPECT_EQ(f.geometry(), QRect(W, 0, 1366, 768));
    EXPECT_EQ(Form2->x(), 100 + W);
    EXPECT_EQ(Form19->x(), 40 + W);
    EXPECT_EQ(Form9->size(), QSize(1136, 707));
    // Centred in the fixed size and then shifted: (1366 - 200) / 2 + 100 = 683 across and (768 -
    // 100) / 2 + 50 = 384 down. The way back centres it in the screen without a shift.
    EXPECT_EQ(f.Splash->pos(), QPoint((1366 - 200) / 2 + 100, (768 - 100) / 2 + 50));

    Form2->move(Form2->x() + 30, 60);  // moved in between: the shift back is relative
    QTest::mouseDClick(f.lbVrs, Qt::LeftButton, {}, kIn);
    EXPECT_EQ(f.geometry(), QRect(0, 0, W, H));
    // 100 + W, moved by 30, minus W again gives 130. Restoring a stored position would give 100.
    EXPECT_EQ(Form2->x(), 130);
    EXPECT_EQ(Form19->x(), 40);
    EXPECT_EQ(Form9->size(), QSize(600, 400));
    EXPECT_EQ(f.Splash->pos(), QPoint((W - 200) / 2, (H - 100) / 2));
}

TEST_F(ChromeTest, MessageAreasRecordTheButtonAndClearItOnRelease) {
    open();
    TForm1& f = *Form1;
    f.Legda->show();
    f.Abok1->setActivePage("0");
    // The text box is pressed through its viewport, since a Qt scroll area gets its mouse events
    // there and not on the outer widget.
    const struct {
        QWidget* widget;
        const char* name;
    } cases[] = {{f.Legda, "legenda"}, {f.Sombra, "sombra"}, {f.Msg, "mensagens"},
                 {f.MsgMd0->viewport(), "texto"}, {f.Abok1, "visor"}, {f.Input, "comando"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.MouseCode = 0;
        // Ctrl is held for the press only, so the release has to clear the code whatever the
        // modifiers are by then.
        QTest::mousePress(c.widget, Qt::LeftButton, Qt::ControlModifier, kIn);
        EXPECT_EQ(f.MouseCode, 5);
        QTest::mouseRelease(c.widget, Qt::LeftButton, {}, kIn);
        EXPECT_EQ(f.MouseCode, 0);
    }

    // The text box also keeps the position and the button while it is held.
    QTest::mousePress(f.MsgMd0->viewport(), Qt::RightButton, {}, QPoint(7, 9));
    EXPECT_EQ(f.MouseButton, "btrg");
    EXPECT_EQ(f.ClickX, 7);
    EXPECT_EQ(f.ClickY, 9);
    QTest::mouseRelease(f.MsgMd0->viewport(), Qt::RightButton, {}, QPoint(7, 9));
    EXPECT_TRUE(f.MouseButton.empty());
}

TEST_F(ChromeTest, LegendPressRunsTheClickScriptWhenOneIsSet) {
    open();
    TForm1& f = *Form1;
    f.Legda->show();
    QTest::mouseClick(f.Legda, Qt::LeftButton, {}, kIn);
    // This check has to come first: the trace is never emptied between the clicks, so a run
    // recorded earlier would stay in it.
    EXPECT_FALSE(traced("Executando script: clique.scp"));
    f.ClickScript = "clique";
    QTest::mouseClick(f.Legda, Qt::LeftButton, {}, kIn);
    EXPECT_TRUE(traced("Executando script: clique.scp"));
}
