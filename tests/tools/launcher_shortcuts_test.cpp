// The launcher's page "Principal": each caption acts as its picture, the
// run-outside option, the pictures' pressed and released frames, and running
// the adventure's player copy.
#include <QTest>

#include "common/lines.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/shell.h"
#include "player/form1.h"
#include "tests/support.h"
#include "tools/form2.h"
#include "tools/form8.h"
#include "tools/form9.h"
#include "tools/menu2.h"

// Clicks the launcher's captions and pictures and watches what they do to the tools windows and
// the adventure's player copy. SetUp hooks the shell's open call, so a started program is recorded
// in "started" as file and parameters joined by "|" instead of being run. Tests that need an
// adventure call open, which writes a small one with two scripts and loads it into Form1. The
// clicks then go through real mouse events, except where a handler is called directly, and the
// tests read pages, captions, colours, files and bitmaps.
class LauncherShortcuts : public ProgramTest {
protected:
    std::string advDir() const { return programDir() + "teste/"; }

    void SetUp() override {
        ProgramTest::SetUp();
        vshell::setOpenHook([this](const std::string& f, const std::string& p) { started.push_back(f + "|" + p); });
    }
    void TearDown() override {
        // The hook's lambda holds this fixture's pointer, so it is removed before the fixture is
        // taken down.
        vshell::setOpenHook({});
        ProgramTest::TearDown();
    }

    void open() {
        vtest::AdventureSpec advSpec;
        advSpec.scripts = {{"start", "  msg= oi"}, {"sala", "  fim"}};
        vtest::writeAdventure(programDir(), advSpec);
        vapp::guarded([&] { Form1->LoadAdventure("teste"); });
        // errors.front() is evaluated only when the assertion fails, so it is not reached on an
        // empty list. A failure here leaves this helper, not the calling test.
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); }

    std::vector<std::string> started;
};

TEST_F(LauncherShortcuts, EachCaptionOpensItsToolOfTheAdventure) {
    open();
    struct Case {
        QLabel* caption;
        const char* page;  // the tools window's page afterwards
        bool toolsShown;
    };
    // The two media captions set the page but leave a hidden tools window hidden, while the other
    // five also bring it up.
    const Case cases[] = {{Menu2->Label11, "Script", true},  {Menu2->Label12, "Regs", true},
                          {Menu2->Label13, "Objetos", true}, {Menu2->Label17, "Persons", true},
                          {Menu2->Label14, "Config", true},  {Menu2->Label20, "Midias", false},
                          {Menu2->Label21, "Midias", false}};
    for (const Case& c : cases) {
        Form2->hide();
        // The page, the visibility and a stale message are put in a known wrong state, so each row
        // has to change them itself.
        Form2->Abook->setActivePage("Vago");
        Form2->Msg->setText("velho");
        click(c.caption);
        EXPECT_EQ(Form2->Abook->activePage(), c.page) << c.page;
        EXPECT_EQ(Form2->isVisible(), c.toolsShown) << c.page;
        EXPECT_TRUE(Form2->Msg->text().isEmpty()) << c.page;
    }
    // The pictures and sounds shortcuts switch a visible tools window to the media page.
    Form2->show();
    Form2->Abook->setActivePage("Script");
    click(Menu2->Label20);
    EXPECT_EQ(Form2->Abook2->activePage(), "Imgens");
    EXPECT_EQ(Form2->Midias.Mask, "*.gif;*.jpg;*.png;*.bmp");
    click(Menu2->Label21);
    EXPECT_EQ(Form2->Abook2->activePage(), "Default");
    EXPECT_EQ(Form2->LbVol->text(), "500");
    EXPECT_TRUE(Form2->isVisible());

    // The script list holds the names without ".scp".
    const Lines names = Form2->ScriptNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "start"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "sala"), names.end());

    Form9->hide();
    click(Menu2->Label18);
    EXPECT_TRUE(Form9->isVisible());
    Form8->hide();
    click(Menu2->Label16);
    EXPECT_TRUE(Form8->isVisible());
    EXPECT_TRUE(errors.empty());
}

TEST_F(LauncherShortcuts, SecondEditorShortcutExchangesTheEditorsAndTheirUnsavedStates) {
    open();
    // TColor keeps red in its lowest byte, so 0x000080 is red 128 with no green or blue.
    constexpr TColor maroon = 0x000080;
    // The main editor's start.scp has typed text; the second editor's sala.scp is saved.
    Form2->LoadScriptIntoEditor("start.scp");
    Form2->Fonte->setPlainText("  msg= alterado");
    Form2->ScriptModified = true;
    Form8->OpenScript("sala.scp");
    // One call moves text, script name and unsaved state both ways: the typed start.scp goes to
    // Form8 with its maroon save caption, and the saved sala.scp comes to Form2 with a black one.
    // A second call undoes it.
    Menu2->Short8Click();
    EXPECT_TRUE(Form8->isVisible());
    EXPECT_EQ(EditorLines(Form2->Fonte), Lines{"  fim"});
    EXPECT_EQ(Form2->lbEd->text(), "sala.scp");
    EXPECT_FALSE(Form2->ScriptModified);
    EXPECT_EQ(Form2->saveCaptionColour(), clBlack);
    EXPECT_EQ(Form8->Fnt6->toPlainText(), "  msg= alterado");
    EXPECT_EQ(Form8->NoScp6->text(), "start.scp");
    EXPECT_EQ(Form8->saveCaptionColour(), maroon);
    Menu2->Short8Click();
    EXPECT_EQ(EditorLines(Form2->Fonte), Lines{"  msg= alterado"});
    EXPECT_TRUE(Form2->ScriptModified);
    EXPECT_EQ(Form2->saveCaptionColour(), maroon);
    EXPECT_EQ(Form8->NoScp6->text(), "sala.scp");
    EXPECT_EQ(Form8->saveCaptionColour(), clBlack);
    // Nothing was written.
    EXPECT_EQ(vlines::load(advDir() + "start.scp"), Lines{"  msg= oi"});
}

TEST_F(LauncherShortcuts, RunOutsideCopiesThePlayerAndStartsItWithTheOption) {
    vtest::writeFile(programDir() + "game.zpp", "jogador novo");
    // Nothing is open: nothing starts.
    Menu2->Short4Click();
    EXPECT_TRUE(started.empty());

    open();
    // An older player is already in place, so the content check in the loop proves that each start
    // copies game.zpp over it first.
    vtest::writeFile(advDir() + "teste.exe", "jogador velho");
    const std::string exe = advDir() + "teste.exe";
    struct Step {
        bool toggleFirst;
        const char* parameters;
    };
    // Off at start; the caption switches it on, then off again.
    for (const Step& s : {Step{false, ""}, Step{true, "xz"}, Step{true, ""}}) {
        started.clear();
        if (s.toggleFirst) {
            click(Menu2->Short4Lab);
            EXPECT_TRUE(started.empty()) << "the caption never starts the game";
        }
        click(Menu2->Short4);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0], exe + "|" + s.parameters);
        EXPECT_EQ(vtest::readFile(exe), "jogador novo");
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(LauncherShortcuts, PicturesShowThePressedAndReleasedFrames) {
    Picture* p = Menu2->Short1;
    // The strip holds three frames of 66 pixels side by side, 3 * 66 = 198.
    ASSERT_EQ(p->bitmap().width(), 198);
    const Bitmap strip(p->bitmap());
    auto frameAt = [&](int frame) {
        Bitmap b(66, 42);
        // Frame n starts at x = n * 66, so frame 2 covers columns 132 to 197.
        b.canvas().copyRect(0, 0, 66, 42, strip, frame * 66, 0, 66, 42);
        return b.image();
    };
    // What the picture displays is the left 66 by 42 pixels of its bitmap, so a frame change shows
    // up there. The untouched copy in "strip" is the reference.
    auto shown = [&] { return p->bitmap().image().copy(0, 0, 66, 42); };
    EXPECT_EQ(shown(), frameAt(0));
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(shown(), frameAt(1));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(500, 500));  // outside: no click
    EXPECT_EQ(shown(), frameAt(2));

    QTest::mousePress(Menu2->btChuva, Qt::LeftButton, {}, QPoint(2, 2));
    // A caption has no frames; its text turns dark red while pressed and black again on release,
    // even when the release lands outside.
    EXPECT_EQ(Menu2->btChuva->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    QTest::mouseRelease(Menu2->btChuva, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(Menu2->btChuva->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}
