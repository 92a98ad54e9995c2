// The launcher: its window and state file, the adventure list, opening an
// adventure for editing and creating one from the template.
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "common/colour.h"
#include "common/lines.h"
#include "common/text.h"
#include "platform/secrets.h"
#include "player/avisos.h"
#include "player/form1.h"
#include "tests/support.h"
#include "tools/form2.h"
#include "tools/form8.h"
#include "tools/menu2.h"
#include "tools/template.h"

namespace fs = std::filesystem;

namespace {

// Runs the launcher against real files in a test program folder, from its state file and window
// placement to opening and creating adventures. The fixtures build on one another: LauncherTest
// selects the session store for secrets before the windows are made, LauncherGames adds several
// adventures and the double click that opens one, and NewAdventure adds typing a name to create
// one. Results are read both from the forms and from the files on disk. Much of it guards one
// rule, that changing adventures saves what is open first and does not silently mix or drop text
// held by either editor.
std::string text(const QLabel* l) { return vtext::fromQ(l->text()); }

Lines listItems(const QListWidget* list) {
    Lines out;
    for (int i = 0; i < list->count(); ++i) out.push_back(vtext::fromQ(list->item(i)->text()));
    return out;
}

// Collects paths only, folders included, so comparing two results reveals added or removed entries
// but not changed contents.
std::set<std::string> filesUnder(const std::string& dir) {
    std::set<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(dir)) out.insert(e.path().string());
    return out;
}

}  // namespace

// --- State file ---------------------------------------------------------------------

Lines stateLines(std::initializer_list<std::pair<size_t, std::string>> set, size_t count = 15) {
    Lines l(count);
    for (const auto& [i, v] : set) l[i] = v;
    return l;
}


// One start of the launcher: what the state file holds beforehand, what the window shows from it,
// and what the file must hold afterwards. The size of atExit is also the expected length of the
// list in memory.
struct StateCase {
    const char* name;
    std::optional<std::string> onDisk;  // none: no file at start
    std::string email;                  // shown at start
    Lines atExit;                       // the file after the program ends
};
// Test listings name a case by its name only.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class LauncherStateFile : public ProgramTest, public ::testing::WithParamInterface<StateCase> {
protected:
    // The windows read the state file when they are created, so the fixture leaves that to the
    // test, which first puts the file in place.
    LauncherStateFile() { createOnSetUp = false; }
    std::string stt() const { return programDir() + "varnelo3.stt"; }
};

TEST_P(LauncherStateFile, IsReadPaddedAndWrittenBack) {
    const StateCase& c = GetParam();
    if (c.onDisk) vtest::writeFile(stt(), *c.onDisk);
    createWindows();
    // A short file is padded to 15 lines, while a longer one keeps its length, as the 17-line case
    // shows. The assertion also protects the index used next.
    ASSERT_EQ(Menu2->StateList.size(), c.atExit.size());
    // The stored warn choice holds before any launcher button is pressed.
    EXPECT_EQ(Form2->ckScg->isChecked(), c.atExit[0] != "0");
    EXPECT_EQ(vtext::fromQ(Menu2->Email->text()), c.email);
    if (!c.onDisk) {
        EXPECT_EQ(vlines::load(stt()), c.atExit);  // written at once
    }
    // Closing the windows writes the state file, so the reload below sees what a normal program
    // end leaves.
    destroyWindows();
    EXPECT_EQ(vlines::load(stt()), c.atExit);
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, LauncherStateFile,
    ::testing::Values(StateCase{"Missing", std::nullopt, "", stateLines({{0, "1"}})},
                      StateCase{"Short", std::string("1\r\neu@exemplo.br\r\nx\r\n"), "eu@exemplo.br",
                                stateLines({{0, "1"}, {1, "eu@exemplo.br"}, {2, "x"}})},
                      StateCase{"Long",
                                vlines::join(stateLines({{0, "0"}, {1, "a@b.c"}, {7, "autor"}, {16, "fim"}}, 17)),
                                "a@b.c", stateLines({{0, "0"}, {1, "a@b.c"}, {7, "autor"}, {16, "fim"}}, 17)}),
    [](const auto& info) { return std::string(info.param.name); });

class LauncherTest : public ProgramTest {
protected:
    void SetUp() override {
        // Chosen before the base SetUp because creating the windows already handles a password
        // found in the state file.
        vsecrets::useSessionStore();
        ProgramTest::SetUp();
    }
    std::string stt() const { return programDir() + "varnelo3.stt"; }
};

TEST_F(LauncherTest, EmailTypedIsWrittenAtExit) {
    QTest::keyClicks(Menu2->Email, "autor@exemplo.br");
    destroyWindows();
    EXPECT_EQ(vlines::load(stt())[1], "autor@exemplo.br");
}

TEST_F(LauncherTest, ClearTextPasswordAndIndexLeaveTheFileOnlyForAStoreThatKeepsThem) {
    for (const bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop store" : "session store");
        // The base SetUp has already opened the windows, and closing them writes the state file.
        // They must be gone before the test plants its own file, or that write would replace it.
        destroyWindows();
        if (desktop)
            vsecrets::useAcceptingStoreForTests();
        else
            vsecrets::useSessionStore();
        vtest::writeFile(stt(), vlines::join(stateLines({{0, "1"}, {7, "autor"}, {8, W("s3nhá")}, {9, "42"}})));
        createWindows();
        // With the desktop's store they are gone from the file at once, not only at exit.
        const Lines onDisk = vlines::load(stt());
        // The length is checked first because the next lines index up to 9.
        ASSERT_EQ(onDisk.size(), 15u);
        EXPECT_EQ(onDisk[7], "autor");
        // Only a store that keeps its content beyond the session allows the clear text to be
        // removed. With the session store the lines stay, or the password would be lost at the
        // next start.
        EXPECT_EQ(onDisk[8], desktop ? "" : W("s3nhá"));
        EXPECT_EQ(onDisk[9], desktop ? "" : "42");
        // Whichever store is in use, the values from the file can be read from it right after the
        // windows are created.
        EXPECT_EQ(vsecrets::read(vsecrets::kUploadPassword), W("s3nhá"));
        EXPECT_EQ(vsecrets::read(vsecrets::kUploadIndex), "42");
        // Error reports must not carry the password. The searched part stops before the accented
        // letter, so the check does not depend on how that letter is encoded.
        for (const std::string& e : errors) EXPECT_EQ(e.find("s3n"), std::string::npos);
    }
    // The store choice outlives the windows, so the accepting store must not stay selected for
    // later tests.
    vsecrets::useSessionStore();
}

// --- Window --------------------------------------------------------------------------

TEST_F(LauncherTest, StartsBesideTheVisibleMainWindowAtItsFirstPage) {
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_TRUE(Menu2->isVisible());
    EXPECT_EQ(Menu2->pos(), QPoint(10, 51));
    EXPECT_EQ(Menu2->width(), 210);
    EXPECT_EQ(Menu2->Abook->activePage(), "Inicio");
    EXPECT_EQ(text(Menu2->lbTit), W("Versão recente:"));
    EXPECT_EQ(Menu2->Volume, 500);
    EXPECT_TRUE(Menu2->MenuVerticalLock());
}

TEST_F(LauncherTest, DragIsSidewaysWhileLockedAndTheNoticesRideAlong) {
    // Both points are relative to the bar, so the window is expected to move by their difference.
    auto drag = [](QPoint from, QPoint to) {
        QTest::mousePress(Menu2->Barra, Qt::LeftButton, {}, from);
        QTest::mouseMove(Menu2->Barra, to);
        QTest::mouseRelease(Menu2->Barra, Qt::LeftButton, {}, to);
    };
    Avisos->move(700, 500);
    drag({50, 10}, {80, 40});
    // The drag is (30, 30) from (10, 51). While locked only the sideways part counts, which gives
    // x = 40 and leaves y at 51.
    EXPECT_EQ(Menu2->pos(), QPoint(40, 51));
    EXPECT_EQ(Avisos->pos(), QPoint(700, 500));  // hidden: it stays

    Avisos->show();
    // A press alone toggles the lock; no release is sent.
    QTest::mousePress(Menu2->Tic, Qt::LeftButton);
    EXPECT_FALSE(Menu2->MenuVerticalLock());
    drag({50, 10}, {60, 30});
    // Unlocked, the drag of (10, 20) moves both ways: 40 + 10 = 50 and 51 + 20 = 71. The visible
    // notices window is then placed at the launcher's right edge, 50 pixels below its top.
    EXPECT_EQ(Menu2->pos(), QPoint(50, 71));
    EXPECT_EQ(Avisos->pos(), QPoint(50 + Menu2->width(), 71 + 50));

    QTest::mousePress(Menu2->Tic, Qt::LeftButton);
    EXPECT_TRUE(Menu2->MenuVerticalLock());
    // Locking again also brings the launcher back from y = 71 to its fixed height on the screen.
    EXPECT_EQ(Menu2->y(), 51);
}

TEST_F(LauncherTest, ResetPlacesThePanelAndTheToolsWindowAndShowsThem) {
    Menu2->move(30, 51);
    // Both windows are hidden first, so finding them shown afterwards is the work of the click.
    Form1->Abok0->hide();
    Form2->hide();
    QTest::mouseClick(Menu2->Image9, Qt::LeftButton);
    QWidget* panel = Form1->Abok0;
    // The panel goes 5 pixels right of the launcher: with the starting width of 210 that is 30 +
    // 210 + 5 = 245.
    EXPECT_EQ(panel->pos(), QPoint(30 + Menu2->width() + 5, 70));
    // Under the panel, unless that would take the window's lower part off the screen.
    const QRect screen = Form2->screen()->availableGeometry();
    const QPoint under(panel->x() + 50, 70 + panel->height() + 10);
    // The wanted place is only a wish: insideArea moves the rectangle into the screen, and a low
    // screen therefore gives a different position than "under".
    EXPECT_EQ(Form2->pos(), Form::insideArea(QRect(under, Form2->size()), screen));
    EXPECT_LE(Form2->geometry().bottom(), screen.bottom());
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(Form2->isVisible());
}

// --- Adventure list and opening --------------------------------------------------------

class LauncherGames : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        // The mixed case of the names tests the sorting. "semobz" loses its .obz file below and
        // "vazia" is an empty folder, so neither may appear in the list.
        for (const char* name : {"zona", "aldeia", "Castelo", "semobz"}) {
            vtest::AdventureSpec advSpec;
            advSpec.name = name;
            advSpec.registerCount = 5;
            advSpec.registers = {std::string("r0 ") + name};
            advSpec.scripts = {{"start", std::string("//inicio de ") + name + "\r\nmsg ola\r\n"}, {"sala", ""}};
            vtest::writeAdventure(programDir(), advSpec);
        }
        fs::remove(programDir() + "semobz/semobz.obz");
        fs::create_directories(programDir() + "vazia");
    }

    // Gives the path without an extension, since an adventure's files repeat the folder's name:
    // "zona" becomes "zona/zona" under the program folder.
    std::string adv(const std::string& name) const { return programDir() + name + "/" + name; }

    void showList() { QTest::mouseClick(Menu2->btCri, Qt::LeftButton); }

    // Double-clicks the adventure's name in the list, as the author does.
    void doubleClick(const std::string& name) {
        showList();
        const auto found = Menu2->Games->findItems(vtext::toQ(name), Qt::MatchExactly);
        // An assertion in a helper ends only the helper. Callers therefore check AdvName
        // afterwards to learn whether the adventure was really opened.
        ASSERT_EQ(found.size(), 1);
        const QPoint at = Menu2->Games->visualItemRect(found[0]).center();
        dblClickAt(at);
    }

    // Types a line at the end of an editor's text.
    static void typeLine(QPlainTextEdit* editor, const char* line) {
        editor->moveCursor(QTextCursor::End);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, line);
    }

    // A real double click: press and release, then the double click and its release.
    static void dblClickAt(QPoint at) {
        // Item rectangles are in viewport coordinates, so the events go to the viewport rather
        // than to the list itself.
        QWidget* list = Menu2->Games->viewport();
        QTest::mouseClick(list, Qt::LeftButton, {}, at);
        QTest::mouseDClick(list, Qt::LeftButton, {}, at);
        QTest::mouseRelease(list, Qt::LeftButton, {}, at);
    }
};

TEST_F(LauncherGames, ListsTheCompleteAdventuresSortedWhateverTheCase) {
    Menu2->StateList[0] = "1";
    showList();
    // "demo" is the adventure shipped in the program folder.
    EXPECT_EQ(listItems(Menu2->Games), (Lines{"aldeia", "Castelo", "demo", "zona"}));
    EXPECT_EQ(Menu2->Abook->activePage(), "Jogos");
    EXPECT_EQ(text(Menu2->lbTit), "Aventuras:");
    EXPECT_TRUE(Form2->isHidden());
    EXPECT_TRUE(Form1->Abok0->isHidden());
    EXPECT_TRUE(Form2->ckScg->isChecked());

    Menu2->StateList[0] = "0";
    showList();
    EXPECT_FALSE(Form2->ckScg->isChecked());
}

TEST_F(LauncherGames, DoubleClickOpensTheAdventureWithItsStartScriptInTheEditor) {
    // Taken before the double click, because showing the list and opening an adventure must not
    // create or remove files.
    const auto before = filesUnder(programDir());
    const QString workingFolder = QDir::currentPath();
    doubleClick("aldeia");
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(filesUnder(programDir()), before);  // nothing was open: nothing saved

    EXPECT_EQ(Form1->AdvName, "aldeia");
    EXPECT_EQ(Form1->Registers[0], "r0 aldeia");
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->Abook->activePage(), "Script");
    EXPECT_EQ(text(Form2->lbEd), "start.scp");
    EXPECT_EQ(EditorLines(Form2->Fonte), (Lines{"//inicio de aldeia", "msg ola"}));
    EXPECT_EQ(text(Form2->lbTit), W("Aventura em edição:"));
    EXPECT_EQ(text(Form2->lbNoAdv), "aldeia");
    EXPECT_EQ(Form2->lbNoAdv->x(), Form2->lbTit->width() + 10);
    EXPECT_EQ(text(Form2->lbMod), "modo: 1");
    EXPECT_EQ(Form2->ScriptNames(), (Lines{"sala", "start"}));
    // Files are named with their folder: the process's working folder stays.
    EXPECT_EQ(QDir::currentPath(), workingFolder);
    EXPECT_EQ(Form1->Abok1->activePage(), "1");
    EXPECT_FALSE(Form1->Abok0->isHidden());
    // Opening forces this setting to 1000 whatever the file holds; the "end" case further down
    // stores 12 and still reads 1000.
    EXPECT_EQ(Form1->Setting(55), "1000");
    EXPECT_EQ(Form1->btEdic->y(), 1000);
}

TEST_F(LauncherGames, OpeningAnotherSavesTheOpenOneFirstAndPlacesTheWindowsFromTheNewOne) {
    // The second argument is a lambda called on the spot: it loads the file, changes four lines
    // and returns the list to be saved. These lines are the panel's x and y, then the tools
    // window's x and y.
    vlines::save(adv("zona") + ".ini", [&] {
        Lines ini = vlines::load(adv("zona") + ".ini");
        ini[0] = "11", ini[1] = "22", ini[2] = "33", ini[3] = "44";
        return ini;
    }());
    doubleClick("aldeia");
    Form1->Registers[1] = "mudou";
    Form1->Objs.setItems({"chave"});
    // An object takes eight entries here to go with its one name in Objs, which is why the saved
    // .obx has 8 lines and the .obz has 1.
    Form1->Objects = {"chave", "Chave", "", "sala", "", "", "", ""};
    Form1->Abok0->move(123, 45);
    Form2->move(300, 200);

    doubleClick("zona");
    ASSERT_TRUE(errors.empty()) << errors.front();
    // The places saved are those the windows had when the other adventure was opened, so they must
    // be read before zona's own are applied.
    const Lines ini = vlines::load(adv("aldeia") + ".ini");
    EXPECT_EQ(Lines(ini.begin(), ini.begin() + 4), (Lines{"123", "45", "300", "200"}));
    EXPECT_EQ(vlines::load(adv("aldeia") + ".rgs")[1], "mudou");
    EXPECT_EQ(vlines::load(adv("aldeia") + ".obz"), (Lines{"chave"}));
    EXPECT_EQ(vlines::load(adv("aldeia") + ".obx").size(), 8u);

    EXPECT_EQ(Form1->AdvName, "zona");
    EXPECT_EQ(Form1->Abok0->pos(), QPoint(11, 22));
    EXPECT_EQ(Form2->pos(), QPoint(33, 44));
}

TEST_F(LauncherGames, PlacesPastTheScreenEdgeAreBroughtBackOnOpening) {
    // Stored on a wider screen: the panel past the main window's right edge,
    // the tools window below the screen.
    vlines::save(adv("zona") + ".ini", [&] {
        Lines ini = vlines::load(adv("zona") + ".ini");
        ini[0] = "1240", ini[1] = "70", ini[2] = "40", ini[3] = "5000", ini[11] = "400", ini[12] = "200";
        return ini;
    }());
    Form1->show();
    doubleClick("zona");
    ASSERT_TRUE(errors.empty()) << errors.front();
    const QRect panel = Form1->Abok0->geometry();
    EXPECT_EQ(panel.topLeft(), QPoint(Form1->width() - 400, 70));
    const QRect screen = Form2->screen()->availableGeometry();
    // A y of 5000 is below the screen, so the window is pushed up until its lower edge meets the
    // screen's.
    EXPECT_EQ(Form2->pos(), Form::insideArea(QRect(QPoint(40, 5000), Form2->size()), screen));
    EXPECT_EQ(Form2->geometry().bottom(), screen.bottom());
}

TEST_F(LauncherGames, AFolderThatLostItsSettingsIsReportedAndNothingElseChanges) {
    doubleClick("aldeia");
    showList();
    // The file is removed after the list was filled, so the entry is still there to be clicked.
    // The doubleClick helper would not do, because it shows the list anew first.
    fs::remove(adv("zona") + ".ini");
    const auto found = Menu2->Games->findItems("zona", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    dblClickAt(Menu2->Games->visualItemRect(found[0]).center());

    EXPECT_EQ(text(Form2->Msg), W("Esta pasta não tem uma aventura válida!"));
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form1->AdvName, "aldeia");
    // A name that leads through another folder is refused even though the adventure it reaches
    // exists.
    EXPECT_EQ(Menu2->OpenAdventure("../aldeia"), false);
    EXPECT_EQ(Form1->AdvName, "aldeia");
}

TEST_F(LauncherGames, AnAdventureWithoutStartScriptOpensWithAnEmptyEditor) {
    doubleClick("aldeia");
    fs::remove(programDir() + "zona/start.scp");
    doubleClick("zona");
    EXPECT_EQ(Form1->AdvName, "zona");
    // The editor held aldeia's script until now. Text and name are both emptied, so a later save
    // cannot put that script into zona.
    EXPECT_TRUE(EditorLines(Form2->Fonte).empty());
    EXPECT_EQ(text(Form2->lbEd), "");
}

TEST_F(LauncherGames, OpeningAnotherNeverDropsTheEditorsTypedTextWithoutAWord) {
    const Lines loaded{"//inicio de aldeia", "msg ola"}, typed{"//inicio de aldeia", "msg ola", "msg nova"};
    struct Case {
        const char* name;
        bool warn;       // the tools window's modified-script option
        bool saveFirst;  // warned, the author saves before opening again
    } cases[] = {
        {"warned, saved, opened again", true, true},
        {"warned, opened again", true, false},
        {"option off", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row may have saved the typed line, so the script is set back to its two lines
        // before aldeia is opened.
        vtest::writeFile(programDir() + "aldeia/start.scp", "//inicio de aldeia\r\nmsg ola\r\n");
        // Must come before doubleClick, which shows the list and thereby applies the option to the
        // tools window.
        Menu2->StateList[0] = c.warn ? "1" : "0";
        doubleClick("aldeia");
        ASSERT_EQ(Form1->AdvName, "aldeia");
        // Kept to show that a refusal comes before the open adventure is saved: its settings file
        // must not change by a single byte.
        const std::string ini = vtest::readFile(adv("aldeia") + ".ini");
        typeLine(Form2->Fonte, "msg nova");
        doubleClick("zona");
        if (c.warn) {
            // Refused: the text, its script and the open adventure stay as they were.
            EXPECT_EQ(Form1->AdvName, "aldeia");
            EXPECT_TRUE(Form2->isVisible());
            EXPECT_TRUE(Form2->warningShown());
            EXPECT_EQ(Form2->Abook->activePage(), "Script");
            EXPECT_EQ(EditorLines(Form2->Fonte), typed);
            EXPECT_EQ(text(Form2->lbEd), "start.scp");
            EXPECT_EQ(text(Form2->lbNoAdv), "aldeia");
            EXPECT_EQ(vtest::readFile(adv("aldeia") + ".ini"), ini);
            // The two warned rows part here. One saves and then opens; the other just tries again,
            // and the second try goes through because the warning was already given.
            if (c.saveFirst) QTest::mouseClick(Form2->btGrv, Qt::LeftButton);
            doubleClick("zona");
        }
        EXPECT_EQ(Form1->AdvName, "zona");
        EXPECT_EQ(EditorLines(Form2->Fonte), (Lines{"//inicio de zona", "msg ola"}));
        EXPECT_FALSE(Form2->warningShown());
        // Without a save the typed line is gone and the file keeps its two lines, whether the
        // author ignored the warning or had switched it off.
        EXPECT_EQ(vlines::load(programDir() + "aldeia/start.scp"), c.saveFirst ? typed : loaded);
        EXPECT_EQ(vlines::load(programDir() + "zona/start.scp"), (Lines{"//inicio de zona", "msg ola"}));
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// What the second editor holds when another adventure is opened, and what
// its "gravar" writes afterwards.
TEST_F(LauncherGames, TheSecondEditorsScriptStaysWithTheAdventureItCameFrom) {
    // These are the texts expected on disk; zona's must come out the same in every row, since
    // nothing from aldeia may be written there.
    const Lines aldeia{"//inicio de aldeia", "msg ola"}, zona{"//inicio de zona", "msg ola"};
    const Lines typed{"//inicio de aldeia", "msg ola", "msg nova"};
    struct Case {
        const char* name;
        bool named;      // it holds aldeia's start script (else text without a name)
        bool typed;      // a line was typed into it
        bool newerSave;  // a newer text was saved over that script since
        bool opens;
        Lines aldeiaStart;  // aldeia's start script afterwards
    } cases[] = {
        {"untouched", true, false, false, true, aldeia},
        {"typed, saved into its own folder", true, true, false, true, typed},
        {"typed over a newer save", true, true, true, false, {"mais nova"}},
        {"typed without a name", false, true, false, false, aldeia},
    };
    const std::string refused = W("O editor alternativo tem texto não gravado!");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::writeFile(programDir() + "aldeia/start.scp", "//inicio de aldeia\r\nmsg ola\r\n");
        // Empties the second editor so that text left by a refused row does not block the opening
        // of aldeia.
        Form8->PutScript("", "");
        doubleClick("aldeia");
        ASSERT_EQ(Form1->AdvName, "aldeia");
        if (c.named)
            Menu2->Short8Click();  // the launcher's shortcut: the editors swap their scripts
        else
            Form::bringToFront(Form8);
        if (c.typed) typeLine(Form8->Fnt6, "msg nova");
        // Written after the editor loaded the script, so the file now differs from what the editor
        // started from. Saving would overwrite the newer text, and the opening has to be refused.
        if (c.newerSave) vtest::writeFile(programDir() + "aldeia/start.scp", "mais nova\r\n");

        doubleClick("zona");
        // Checked before anything else is clicked: typed text is saved into aldeia's folder as
        // part of opening zona, while a refusal leaves the file as it was.
        EXPECT_EQ(vlines::load(programDir() + "aldeia/start.scp"), c.aldeiaStart);
        if (c.opens) {
            EXPECT_EQ(Form1->AdvName, "zona");
            EXPECT_EQ(text(Form8->NoScp6), "");
            EXPECT_TRUE(Form8->Fnt6->toPlainText().isEmpty());
            // Its "gravar" has nothing to write into the adventure now open.
            QTest::mouseClick(Form8->btGrv, Qt::LeftButton);
        } else {
            EXPECT_EQ(Form1->AdvName, "aldeia");
            EXPECT_EQ(text(Form2->Msg), refused);
            EXPECT_TRUE(Form2->isVisible());
            EXPECT_TRUE(Form8->isVisible());
            // After a refusal the second editor keeps both its text and its script name, so the
            // author can still decide what to do with them.
            EXPECT_EQ(text(Form8->NoScp6), c.named ? "start.scp" : "");
            EXPECT_EQ(EditorLines(Form8->Fnt6).back(), "msg nova");
        }
        EXPECT_EQ(vlines::load(programDir() + "zona/start.scp"), zona);
        EXPECT_EQ(vlines::load(programDir() + "aldeia/start.scp"), c.aldeiaStart);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The settings reach the player screen as the settings page shows them.
struct ScreenCase {
    const char* name;
    std::vector<std::pair<int, std::string>> settings;
    // Run after the adventure has been opened; it reads the player screen through the global
    // forms.
    std::function<void()> check;
};

TEST_F(LauncherGames, SettingsArePutOnThePlayerScreen) {
    // Each row lists setting numbers with their values. With "*" in 88, the numbers 27 and 28 are
    // the message area's place; with 88 empty they are added to 22 and 23, giving 39 + 5 = 44 and
    // 36 + 276 = 312.
    const ScreenCase cases[] = {
        {"absolute", {{88, "*"}, {27, "5"}, {28, "276"}}, [] { EXPECT_EQ(Form1->Msg->pos(), QPoint(5, 276)); }},
        {"relative", {{88, ""}, {22, "39"}, {23, "36"}, {27, "5"}, {28, "276"}},
         [] { EXPECT_EQ(Form1->Msg->pos(), QPoint(44, 312)); }},
        {"greypanel", {{94, ""}, {47, "90"}, {48, "60"}},
         [] {
             // With setting 94 empty the panel takes its size from 47 and 48 and is filled with
             // plain grey, and the command picture gets the same grey.
             EXPECT_EQ(Form1->PanelBmp->width(), 90);
             EXPECT_EQ(Form1->PanelBmp->height(), 60);
             EXPECT_EQ(Form1->PanelBmp->canvas().pixel(3, 3), vcolour::rgb(128, 128, 128));
             EXPECT_EQ(Form1->TelCmd->bitmap().canvas().pixel(3, 3), vcolour::rgb(128, 128, 128));
         }},
        {"shown", {{35, "*"}, {44, "*"}, {53, "*"}},
         [] {
             EXPECT_FALSE(Form1->Msg->isHidden());
             EXPECT_FALSE(Form1->Input->isHidden());
             EXPECT_FALSE(Form1->Abok2->isHidden());
         }},
        {"end", {{64, "700"}, {65, "300"}, {72, "Fim"}, {55, "12"}},
         [] {
             // The label stands 5 pixels right of the button and 3 below its top, so y is 300 + 3
             // = 303.
             EXPECT_EQ(Form1->lbFim->pos(), QPoint(700 + Form1->btFim->width() + 5, 303));
             EXPECT_EQ(text(Form1->lbFim), "Fim");
             EXPECT_EQ(Form1->Setting(55), "1000");
         }},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::AdventureSpec advSpec;
        advSpec.name = c.name;
        advSpec.settings = c.settings;
        vtest::writeAdventure(programDir(), advSpec);
        doubleClick(c.name);
        ASSERT_TRUE(errors.empty()) << errors.front();
        ASSERT_EQ(Form1->AdvName, c.name);
        c.check();
    }
}

TEST_F(LauncherGames, ALineThatIsNotAColourEndsTheOpeningThereWithTheErrorReport) {
    vtest::AdventureSpec advSpec;
    advSpec.name = "torta";
    // Setting 33 is applied before 31 is read as a colour, so the failure leaves the font size
    // done and the later steps undone.
    advSpec.settings = {{33, "20"}, {31, "zz"}};
    vtest::writeAdventure(programDir(), advSpec);
    doubleClick("torta");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("zz"), std::string::npos);
    // The name is already set when the colour fails, so the adventure counts as open although its
    // opening stopped midway.
    EXPECT_EQ(Form1->AdvName, "torta");
    // Converts 20 points to pixels at 96 per inch. Adding 36, half of 72, rounds to the nearest:
    // 1956 / 72 gives 27, where 1920 / 72 would be cut to 26.
    EXPECT_EQ(Form1->Msg->font().pixelSize(), (20 * 96 + 36) / 72);  // the row before it
    EXPECT_EQ(Form2->NoScps->count(), 0);  // the script list step was not reached
}

// --- New adventure ------------------------------------------------------------------------

class NewAdventure : public LauncherGames {
protected:
    void create(const std::string& name, bool withEnter = false) {
        // The field keeps the name from an earlier call, and typing would add to it.
        Menu2->Edit1->clear();
        QTest::keyClicks(Menu2->Edit1, vtext::toQ(name));
        if (withEnter)
            QTest::keyClick(Menu2->Edit1, Qt::Key_Return);
        else
            QTest::mouseClick(Menu2->btNew, Qt::LeftButton);
    }
};

TEST_F(NewAdventure, CreatesTheTemplateFilesListsAndOpensIt) {
    // This file is the player that a new adventure receives as its own .exe, checked further down.
    vtest::writeFile(programDir() + "game.zpp", "o jogador");
    showList();
    create("minha aventura");
    ASSERT_TRUE(errors.empty()) << errors.front();
    // The space is turned into an underscore in the field itself, and the folder and files take
    // that form.
    EXPECT_EQ(vtext::fromQ(Menu2->Edit1->text()), "minha_aventura");
    EXPECT_EQ(text(Menu2->NwStt), "Ok, aventura criada!");

    const std::string dir = programDir() + "minha_aventura/";
    const std::string base = dir + "minha_aventura";
    const Lines ini = vlines::load(base + ".ini");
    ASSERT_EQ(ini.size(), 110u);
    const std::pair<int, std::string> spot[] = {
        {0, "1240"},     {3, "228"},         {4, "minha_aventura"}, {5, "250"},       {8, "start"},
        {9, ""},         {13, "aber.bmp"},   {17, "comandos"},      {26, "1"},        {35, "*"},
        {48, "266"},     {56, "bot1.bmp"},   {57, "biu"},           {63, W("Edição")}, {68, "biu"},
        {73, W("Perdão, não entendi.")},     {76, W("INSTRUÇÕES")}, {78, "Aqui tem:"}, {79, ""},
        {89, ""},        {90, "C6C6C6"},     {91, "p"},             {94, "FFFFFF"},   {97, "323"},
        {99, "420"},     {101, "10"},        {109, ""}};
    for (const auto& [line, value] : spot) EXPECT_EQ(ini[static_cast<size_t>(line)], value) << "line " << line;

    std::string empties;
    // One line more than the count of 250, so both files have 251 empty lines.
    for (int i = 0; i < 251; ++i) empties += "\r\n";
    EXPECT_EQ(vtest::readFile(base + ".rgs"), empties);
    EXPECT_EQ(vtest::readFile(base + ".nrg"), empties);
    for (const char* ext : {".obx", ".obz"}) {
        // A new adventure has no objects, but the two files must still exist: a folder without its
        // .obz is left out of the list.
        ASSERT_TRUE(fs::exists(base + ext)) << ext;
        EXPECT_EQ(fs::file_size(base + ext), 0u) << ext;
    }
    EXPECT_EQ(vtest::readFile(dir + "start.scp"), "//=== Script inicial ========================\r\n");
    EXPECT_EQ(vtest::readFile(dir + "comandos.scp"), "");
    EXPECT_EQ(vtest::readFile(dir + "errocmd.scp"), "");
    // Every template file ships with the program and is copied; the PNG
    // reader's Windows library is no template file here.
    for (const std::string& file : vtemplate::copiedFiles()) {
        ASSERT_TRUE(fs::exists(programDir() + file)) << file << " is not shipped";
        EXPECT_EQ(vtest::readFile(dir + file), vtest::readFile(programDir() + file)) << file;
    }
    // The loop above checks only what the list names, so the count catches an entry that was
    // dropped from it.
    EXPECT_EQ(vtemplate::copiedFiles().size(), 12u);
    EXPECT_FALSE(fs::exists(dir + "LPng.dll"));
    EXPECT_EQ(vtest::readFile(base + ".exe"), "o jogador");

    EXPECT_EQ(Form1->AdvName, "minha_aventura");
    EXPECT_EQ(Form1->AdvDir, dir);
    EXPECT_EQ(Form1->RegisterCount, 250);
    EXPECT_EQ(Form1->Script, "start");
    EXPECT_EQ(Form1->IniScp, "start");
    EXPECT_EQ(Form1->RetScp, "start");
    // The list is read without showing it again, so creating the adventure must have refreshed it.
    EXPECT_EQ(listItems(Menu2->Games), (Lines{"aldeia", "Castelo", "demo", "minha_aventura", "zona"}));

    // Its template media load: the opening shows the end button's picture.
    doubleClick("minha_aventura");
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Form1->AdvName, "minha_aventura");
    EXPECT_EQ(text(Form2->lbEd), "start.scp");
    EXPECT_EQ(EditorLines(Form2->Fonte), (Lines{"//=== Script inicial ========================"}));
    EXPECT_FALSE(Form1->btFim->bitmap().empty());
    EXPECT_FALSE(Form1->Imp->bitmap().empty());

    // Its message area shows two whole lines of its text, no half line under them.
    Form1->RunScript("start", -1);
    const int line = Form1->Msg->fontMetrics().lineSpacing();
    const int room = Form1->Msg->contentsRect().height();
    // The room must hold two lines but stay below two and a quarter. With a line height of 16 that
    // allows 32 to 35 pixels.
    EXPECT_GE(room, 2 * line);
    EXPECT_LT(room, 2 * line + line / 4);
}

TEST_F(NewAdventure, SavesTheOpenAdventureFirstAndKeepsSettingsLinesAfterTheTemplate) {
    doubleClick("aldeia");
    Form1->Registers[2] = "guardado";
    // The template has 110 lines, numbered 0 to 109, so these two lie beyond it. They come from
    // the open adventure's settings and are expected to pass into the new one.
    Form1->Settings.resize(112);
    Form1->Settings[110] = "a";
    Form1->Settings[111] = "b";
    showList();
    create("nova", true);
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(vlines::load(adv("aldeia") + ".rgs")[2], "guardado");
    const Lines ini = vlines::load(adv("nova") + ".ini");
    ASSERT_EQ(ini.size(), 112u);
    EXPECT_EQ(ini[110], "a");
    EXPECT_EQ(ini[111], "b");
    EXPECT_EQ(Form1->AdvName, "nova");
}

TEST_F(NewAdventure, TheToolsWindowFollowsTheNewAdventure) {
    doubleClick("aldeia");
    auto editor = [] { return vtext::fromQ(Form2->Fonte->toPlainText()); };
    ASSERT_NE(editor().find("inicio de aldeia"), std::string::npos);
    showList();
    create("nova");
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(editor(), vtemplate::startScriptLine());
    EXPECT_EQ(text(Form2->lbNoAdv), "nova");
    // The three scripts are the ones a new adventure is created with: start, comandos and errocmd.
    ASSERT_EQ(Form2->NoScps->count(), 3);
    // Saving the editor writes the new adventure's own script.
    QTest::mouseClick(Form2->btGrv, Qt::LeftButton);
    // Both files are checked, because an editor still tied to the old adventure would write the
    // new text over aldeia's script.
    EXPECT_EQ(vlines::load(programDir() + "nova/start.scp"), Lines{vtemplate::startScriptLine()});
    EXPECT_EQ(vlines::load(programDir() + "aldeia/start.scp"), (Lines{"//inicio de aldeia", "msg ola"}));
}

TEST_F(NewAdventure, TypedTextOfEitherEditorIsNotDroppedByCreatingOne) {
    struct Case {
        const char* name;
        std::function<void()> edit;  // with aldeia open
        const char* folder;
        int refusals;  // tries refused before the creation goes on; -1: every try
    } cases[] = {
        {"main editor, warned once", [] { typeLine(Form2->Fonte, "msg nova"); }, "nova1", 1},
        {"second editor, text without a name",
         [] {
             Form::bringToFront(Form8);
             typeLine(Form8->Fnt6, "msg nova");
         },
         "nova2", -1},
        {"second editor, aldeia's script untouched", [] { Menu2->Short8Click(); }, "nova3", 0},
    };
    Menu2->StateList[0] = "1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row without a name leaves its text behind, which would keep the next row from
        // opening aldeia.
        Form8->PutScript("", "");
        doubleClick("aldeia");
        ASSERT_EQ(Form1->AdvName, "aldeia");
        const std::string ini = vtest::readFile(adv("aldeia") + ".ini");
        c.edit();
        // Both texts are recorded, since a refused creation must leave either editor exactly as it
        // was.
        const QString main = EditorText(Form2->Fonte), second = EditorText(Form8->Fnt6);
        showList();
        for (int tries = 0; tries < 2; ++tries) {
            create(c.folder);
            // Ends the loop once the allowed refusals are used up. With 1, the first try is
            // checked as refused and the second creates; with 0, the first already creates; with
            // -1, both are checked as refused.
            if (c.refusals != -1 && tries >= c.refusals) break;
            EXPECT_FALSE(fs::exists(programDir() + c.folder));
            EXPECT_EQ(Form1->AdvName, "aldeia");
            EXPECT_EQ(vtest::readFile(adv("aldeia") + ".ini"), ini);
            EXPECT_EQ(EditorText(Form2->Fonte), main);
            EXPECT_EQ(EditorText(Form8->Fnt6), second);
            EXPECT_TRUE(Form2->isVisible());
            EXPECT_NE(text(Menu2->NwStt), "Ok, aventura criada!");
        }
        if (c.refusals == -1) continue;
        EXPECT_EQ(Form1->AdvName, c.folder);
        EXPECT_FALSE(Form2->warningShown());
        EXPECT_EQ(text(Form8->NoScp6), "");
        EXPECT_TRUE(Form8->Fnt6->toPlainText().isEmpty());
        QTest::mouseClick(Form8->btGrv, Qt::LeftButton);
        // The click on the second editor's save button must not have touched the new start script,
        // as the editor was emptied when the adventure was created.
        EXPECT_EQ(vlines::load(programDir() + c.folder + "/start.scp"), Lines{vtemplate::startScriptLine()});
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(NewAdventure, RefusedNamesChangeNothing) {
    doubleClick("aldeia");
    showList();
    // Taken after aldeia is open and the list is shown, so any difference at the end comes from
    // the refused names.
    const auto before = filesUnder(programDir());
    // Names are compared without regard to case, and a folder counts as taken even with no
    // adventure in it. "con" is refused because Windows reserves it as a device name, although it
    // has no forbidden character.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Defina o nome!"},
        {"aldeia", W("Nome já em uso!")},
        {"ALDEIA", W("Nome já em uso!")},
        {"vazia", W("Nome já em uso!")},  // a folder without adventure files
        {"a:b", W("Nome inválido!")},
        {"nome?", W("Nome inválido!")},
        {"..", W("Nome inválido!")},
        {"con", W("Nome inválido!")},
    };
    for (const auto& [name, answer] : cases) {
        create(name);
        EXPECT_EQ(text(Menu2->NwStt), answer) << name;
    }
    EXPECT_EQ(filesUnder(programDir()), before);
    EXPECT_EQ(Form1->AdvName, "aldeia");
    EXPECT_TRUE(errors.empty());
}

TEST_F(NewAdventure, ASecondCreationOfTheSameNameIsRefused) {
    showList();
    create("minha aventura");
    ASSERT_EQ(text(Menu2->NwStt), "Ok, aventura criada!");
    // The typed name has a space while the folder has an underscore, so the name must be converted
    // before it is compared with those in use.
    create("minha aventura");
    EXPECT_EQ(text(Menu2->NwStt), W("Nome já em uso!"));
}

// A copy replaces the destination whole: another name of the old file (a
// running program's, a hard link) keeps the old bytes, and a failed copy
// leaves nothing behind.
TEST(CopyAdvFile, ReplacesTheDestinationThroughARename) {
    vtest::TempDir dir;
    const std::string d = dir.path();
    vtest::writeFile(d + "game.zpp", "NEW PLAYER");
    vtest::writeFile(d + "aventura.exe", "OLD");
    // Gives the source a mode of its own, so the check after the copy shows that the destination
    // takes over the source's permissions.
    std::filesystem::permissions(d + "game.zpp", std::filesystem::perms::owner_all);
    // The second name shares the old file's data. Writing into the destination in place would
    // change it too; replacing the file by a rename leaves it with "OLD".
    std::filesystem::create_hard_link(d + "aventura.exe", d + "em-uso");
    EXPECT_TRUE(TMenu2::CopyAdvFile(d + "game.zpp", d + "aventura.exe"));
    EXPECT_EQ(vtest::readFile(d + "aventura.exe"), "NEW PLAYER");
    EXPECT_EQ(vtest::readFile(d + "em-uso"), "OLD");
    EXPECT_EQ(std::filesystem::status(d + "aventura.exe").permissions(), std::filesystem::perms::owner_all);
    // The two failures are a missing source and a missing destination folder; both return false
    // and leave the file from the good copy intact.
    EXPECT_FALSE(TMenu2::CopyAdvFile(d + "nada.zpp", d + "aventura.exe"));
    EXPECT_FALSE(TMenu2::CopyAdvFile(d + "game.zpp", d + "sem-pasta/aventura.exe"));
    EXPECT_EQ(vtest::readFile(d + "aventura.exe"), "NEW PLAYER");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(d)) ++entries;
    // The three entries are the source, the destination and the hard link, so no temporary file is
    // left by the good copy or the failed ones.
    EXPECT_EQ(entries, 3u);
}
