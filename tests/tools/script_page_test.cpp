// The tools window's script page (list filters, new, load, save, run, the
// modified-script warning), its title bar, the services the runner calls, and
// the player program's folder finding.
#include <QApplication>
#include <QTest>
#include <algorithm>

#include "common/errors.h"
#include "common/lines.h"
#include "common/paths.h"
#include "common/text.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tests/support.h"
#include "tools/form2.h"
#include "tools/form2z.h"
#include "tools/menu2.h"
#include "tools/player_program.h"
#include "tools/tool_titlebar.h"

namespace {

// Works the script page through real clicks and keys, and compares the list, the editor, the files
// on disk and the runner's state in Form1. Most page tests call open() first, which writes and
// loads an adventure and lists its scripts. From there the editor's file name, its text and the
// modified flag decide together whether a click loads another script or shows the warning. The
// title bar test needs only the windows, and the player tests at the end check the folder search
// and the arguments without any form before starting the player itself.
Lines object(const std::string& id, const std::string& loc) { return {id, "nome", "desc", loc, "", "", "", ""}; }

QString q(const char* utf8) { return vtext::toQ(W(utf8)); }

}  // namespace

class ScriptPageTest : public ProgramTest {
protected:
    std::string advDir() const { return programDir() + "teste/"; }

    // Opens the adventure and shows the script page with its scripts listed,
    // as the launcher does.
    void open(const vtest::AdventureSpec& advSpec) {
        // The adventure must be written and loaded before Rb1Click, since the list is built from
        // its scripts. A load error ends the helper before the window is shown.
        vtest::writeAdventure(programDir(), advSpec);
        vapp::guarded([&] { Form1->LoadAdventure(advSpec.name); });
        ASSERT_TRUE(errors.empty()) << errors.front();
        Form2->show();
        Form2->Rb1Click();
    }

    // The names are chosen for the filters: "chave" is both a script and an object, "faca" is an
    // object without a script, and "Zeta" has a capital to show how the list is sorted. Tests that
    // need other data change the returned copy before open().
    vtest::AdventureSpec standard() const {
        vtest::AdventureSpec advSpec;
        advSpec.settings = {{26, "1"}};
        advSpec.scripts = {{"start", "linha1\r\nlinha2\r\n"}, {"chave", "da chave\r\n"}, {"heroi", ""},
                        {"sala", ""},  {"Zeta", ""}, {"ab", ""}};
        Lines objs = object("chave", "sala");
        const Lines faca = object("faca", "jog");
        objs.insert(objs.end(), faca.begin(), faca.end());
        advSpec.objects = objs;
        return advSpec;
    }

    // The item is scrolled into view first, because visualItemRect is relative to the viewport and
    // a click on a row outside it would not reach the item.
    void clickScript(const std::string& name) {
        const auto found = Form2->NoScps->findItems(vtext::toQ(name), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name;
        Form2->NoScps->scrollToItem(found.front());
        const QRect r = Form2->NoScps->visualItemRect(found.front());
        QTest::mouseClick(Form2->NoScps->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Sends one key event per character instead of setting the text, so the editor reacts as it
    // does to a user. A line break has to be sent as Return, and the cursor goes to the end first
    // because loading a script does not leave it there.
    void typeAtEnd(const QString& text) {
        Form2->Fonte->setFocus();
        Form2->Fonte->moveCursor(QTextCursor::End);
        for (const QChar ch : text) {
            if (ch == u'\n')
                QTest::keyClick(Form2->Fonte, Qt::Key_Return);
            else if (ch.unicode() < 128)
                QTest::keyClick(Form2->Fonte, static_cast<char>(ch.unicode()));
            else  // accented letters: the key of the letter with its text
                QTest::sendKeyEvent(QTest::Click, Form2->Fonte, static_cast<Qt::Key>(ch.toUpper().unicode()),
                                    QString(ch), Qt::NoModifier);
        }
    }

    // Qt accepts a click on a radio button only over its indicator and label, so the click is
    // placed near the left edge; the centre of a wide button may miss both.
    void clickRadio(QRadioButton* rb) { QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(8, rb->height() / 2)); }

    // The filter takes effect on Return, not while the text changes. An empty text lists all
    // scripts again.
    void nameFilter(const char* text) {
        Form2->Rb5->setText(QString::fromUtf8(text));
        QTest::keyClick(Form2->Rb5, Qt::Key_Return);
    }
};

TEST_F(ScriptPageTest, FiltersListScriptsObjectsCharactersAndPositions) {
    open(standard());
    vtest::writeFile(advDir() + "heroi.pro", "");
    vtest::writeFile(advDir() + "vilao.pro", "");  // a character without a script
    // Three map cells of five lines: "sala", an empty cell, "corredor" (no script).
    vtest::writeFile(advDir() + "teste.map", "sala\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\ncorredor\r\n\r\n\r\n\r\n\r\n");

    // Letter case is ignored in the order: by byte values "Zeta" would come first, not last.
    const Lines all = {"ab", "chave", "heroi", "sala", "start", "Zeta"};
    EXPECT_EQ(Form2->ScriptNames(), all);

    clickRadio(Form2->Rb2);
    EXPECT_EQ(Form2->ScriptNames(), (Lines{"chave", "faca"}));  // ids without a script too
    clickRadio(Form2->Rb3);
    // "vilao" has a character file but no script and is left out, unlike the objects above, where
    // "faca" is listed without one.
    EXPECT_EQ(Form2->ScriptNames(), (Lines{"heroi"}));
    clickRadio(Form2->Rb4);
    // Of the three cells one is empty and "corredor" has no script, which leaves "sala".
    EXPECT_EQ(Form2->ScriptNames(), (Lines{"sala"}));

    nameFilter("s");
    EXPECT_EQ(Form2->ScriptNames(), (Lines{"sala", "start"}));
    // Applying a name filter also moves the choice back to Rb1, so the positions filter does not
    // stay in force beside it.
    EXPECT_TRUE(Form2->Rb1->isChecked());
    EXPECT_FALSE(Form2->Rb4->isChecked());
    nameFilter("");
    EXPECT_EQ(Form2->ScriptNames(), all);

    // "objetos" after the name filter, then the name filter again: each name once.
    clickRadio(Form2->Rb2);
    nameFilter("");
    EXPECT_EQ(Form2->ScriptNames(), all);

    // Only the table in memory is emptied, the file is left alone; the empty list that follows
    // shows that the filter reads Form1's copy.
    Form1->Objects.clear();
    clickRadio(Form2->Rb2);
    EXPECT_TRUE(Form2->ScriptNames().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptPageTest, NewScriptChecksItsName) {
    open(standard());
    // A name filter hides start: the check looks at the folder, whatever the list shows.
    nameFilter("z");
    struct Case {
        const char* name;
        const char* message;
    };
    // "START" differs from the existing start.scp only in letter case and still counts as the same
    // name.
    const Case refused[] = {{"", "Defina um nome para o script (sem extensão)!"},
                            {"a.b", "Defina um nome sem extensão!"},
                            {"START", "Já existe um script com esse nome!"}};
    for (const Case& c : refused) {
        Form2->Edt1->setText(QString::fromUtf8(c.name));
        QTest::mouseClick(Form2->btNew, Qt::LeftButton);
        EXPECT_EQ(Form2->Msg->text(), q(c.message)) << c.name;
    }
    EXPECT_EQ(Form2->ScriptNames(), (Lines{"Zeta"}));
    // The refused name must not have emptied or replaced the existing file.
    EXPECT_EQ(vtest::readFile(advDir() + "start.scp"), "linha1\r\nlinha2\r\n");

    // The "z" filter is removed first, because the new script is looked up in the list at the end.
    nameFilter("");
    Form2->Edt1->setText(QStringLiteral("novo"));
    QTest::mouseClick(Form2->btNew, Qt::LeftButton);
    EXPECT_EQ(Form2->Msg->text(), q("Script criado com sucesso!"));
    EXPECT_TRUE(vpath::fileExists(advDir() + "novo.scp"));
    // The new file exists with no bytes at all, and it is opened in the editor at once, ready for
    // typing.
    EXPECT_EQ(vtest::readFile(advDir() + "novo.scp"), "");
    EXPECT_EQ(Form2->lbEd->text(), QStringLiteral("novo.scp"));
    EXPECT_TRUE(Form2->Fonte->toPlainText().isEmpty());
    EXPECT_TRUE(Form2->Edt1->text().isEmpty());
    const Lines names = Form2->ScriptNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "novo"), names.end());
}

TEST_F(ScriptPageTest, SaveThenRunReachesTheRunner) {
    open(standard());
    // Nothing loaded yet: save and run do nothing.
    Form1->Script = "antes";
    QTest::mouseClick(Form2->btGrv, Qt::LeftButton);
    QTest::mouseClick(Form2->btExe, Qt::LeftButton);
    // "antes" is a marker: a run would have replaced it with a script name.
    EXPECT_EQ(Form1->Script, "antes");
    EXPECT_EQ(Form2->Msg->text(), QString());

    clickScript("start");
    EXPECT_EQ(Form2->lbEd->text(), QStringLiteral("start.scp"));
    // The file's last line break ends "linha2" and does not show as a further empty line.
    EXPECT_EQ(Form2->Fonte->toPlainText(), QStringLiteral("linha1\nlinha2"));
    EXPECT_EQ(Form2->saveCaptionColour(), clBlack);

    typeAtEnd(q("\nlinha3 ç"));
    EXPECT_TRUE(Form2->ScriptModified);
    // The caption of the save button follows the modified flag: dark red while there is typed text
    // to save, black after loading or saving.
    EXPECT_EQ(Form2->saveCaptionColour(), vcolour::rgb(128, 0, 0));
    EXPECT_EQ(Form1->LastKey, 0);  // released after each key

    QTest::mouseClick(Form2->btGrv, Qt::LeftButton);
    // Saving turns the editor's line breaks back into CR LF and ends the last line with one too.
    // The expected text goes through W because the file holds the program's own encoding, not the
    // UTF-8 of this source.
    EXPECT_EQ(vtest::readFile(advDir() + "start.scp"), W("linha1\r\nlinha2\r\nlinha3 ç\r\n"));
    EXPECT_EQ(Form2->Msg->text(), q("Script gravado com sucesso!"));
    EXPECT_EQ(Form2->saveCaptionColour(), clBlack);
    EXPECT_FALSE(Form2->ScriptModified);

    // Running saves first, then the runner loads the script afresh (start line -1).
    typeAtEnd(QStringLiteral("x"));
    // The timer is switched on and old lines are planted so that the run has something to replace:
    // "velho" must be gone afterwards, and the timer is used again further down.
    Form1->RunTimer.setEnabled(true);
    Form1->ScriptLines = {"velho"};
    QTest::mouseClick(Form2->btExe, Qt::LeftButton);
    // The "x" was typed but not saved by hand, so finding it in the file and in the runner shows
    // that running saved first.
    const Lines expected = {"linha1", "linha2", W("linha3 çx")};
    EXPECT_EQ(vlines::split(vtest::readFile(advDir() + "start.scp")), expected);
    EXPECT_EQ(Form1->Script, "start");
    EXPECT_EQ(Form1->ScriptLines, expected);
    EXPECT_EQ(Form1->ScriptLine, 3);
    EXPECT_FALSE(Form2->ScriptModified);
    EXPECT_EQ(Form2->saveCaptionColour(), clBlack);
    EXPECT_EQ(Form2->lbMod->text(), QStringLiteral("modo: 1"));
    EXPECT_TRUE(Form1->Abok0->isVisible());

    // The run left the main window's timer on: "Runtime off" stops it.
    ASSERT_TRUE(Form2->lbRtm->isVisible());
    // The label shows only while there is a timer to stop, and it hides itself once clicked.
    QTest::mouseClick(Form2->lbRtm, Qt::LeftButton);
    EXPECT_FALSE(Form1->RunTimer.enabled());
    EXPECT_FALSE(Form2->lbRtm->isVisible());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScriptPageTest, ANewStateFileWarnsBeforeTypedTextIsReplaced) {
    // The launcher's list sets the option from the state file, new here.
    Menu2->btCriClick();
    // Holds because the program folder is new and has no stored choice yet; open() comes after
    // this so that the option is already set when the scripts are clicked.
    EXPECT_TRUE(Form2->ckScg->isChecked());
    open(standard());
    clickScript("start");
    typeAtEnd(QStringLiteral("!"));
    clickScript("chave");
    EXPECT_TRUE(Form2->warningShown());
    EXPECT_EQ(Form2->lbEd->text(), QStringLiteral("start.scp"));
    // Closing the warning ends that question. After more typing the page asks again, which the
    // next step needs.
    QTest::mouseClick(Form2->btPan, Qt::LeftButton, {}, QPoint(5, 5));

    // "criar script" over typed text warns the same way; the next click creates.
    typeAtEnd(QStringLiteral("?"));
    Form2->Edt1->setText("nova");
    QTest::mouseClick(Form2->btNew, Qt::LeftButton);
    EXPECT_TRUE(Form2->warningShown());
    // Both typed characters are still there and no file was made, so the warning stopped the
    // command before it changed anything.
    EXPECT_EQ(Form2->Fonte->toPlainText(), QStringLiteral("linha1\nlinha2!?"));
    EXPECT_FALSE(vpath::fileExists(advDir() + "nova.scp"));
    // The same button pressed again while the warning is up counts as consent: the typed text is
    // dropped and the new script is created.
    QTest::mouseClick(Form2->btNew, Qt::LeftButton);
    EXPECT_FALSE(Form2->warningShown());
    EXPECT_EQ(Form2->lbEd->text(), QStringLiteral("nova.scp"));
    EXPECT_TRUE(vpath::fileExists(advDir() + "nova.scp"));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScriptPageTest, ModifiedScriptWarnsBeforeLoadingAnother) {
    open(standard());
    const std::string stateFile = programDir() + "varnelo3.stt";
    // A new state file warns; each click stores the choice.
    ASSERT_TRUE(Form2->ckScg->isChecked());
    QTest::mouseClick(Form2->ckScg, Qt::LeftButton);
    // The choice is the first line of the state file and is written on each click, not when the
    // program closes.
    EXPECT_EQ(vlines::load(stateFile).at(0), "0");
    QTest::mouseClick(Form2->ckScg, Qt::LeftButton);
    ASSERT_TRUE(Form2->ckScg->isChecked());
    EXPECT_EQ(vlines::load(stateFile).at(0), "1");

    clickScript("start");
    typeAtEnd(QStringLiteral("!"));
    clickScript("chave");
    EXPECT_TRUE(Form2->warningShown());
    EXPECT_EQ(Form2->PanAvs->y(), 320);
    EXPECT_EQ(Form2->lbEd->text(), QStringLiteral("start.scp"));
    EXPECT_EQ(Form2->Fonte->toPlainText(), QStringLiteral("linha1\nlinha2!"));
    // A second click on the same script while the warning is up loads it, and the "!" typed into
    // the first script is given up.
    clickScript("chave");
    EXPECT_FALSE(Form2->warningShown());
    EXPECT_EQ(Form2->lbEd->text(), QStringLiteral("chave.scp"));
    EXPECT_EQ(Form2->Fonte->toPlainText(), QStringLiteral("da chave"));

    // The warning's close picture hides it.
    typeAtEnd(QStringLiteral("!"));
    clickScript("start");
    ASSERT_TRUE(Form2->warningShown());
    QTest::mouseClick(Form2->btPan, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(Form2->warningShown());

    // Option off: a click always loads, and the change is dropped.
    QTest::mouseClick(Form2->ckScg, Qt::LeftButton);
    EXPECT_EQ(vlines::load(stateFile).at(0), "0");
    typeAtEnd(QStringLiteral("?"));
    clickScript("start");
    EXPECT_FALSE(Form2->warningShown());
    EXPECT_EQ(Form2->lbEd->text(), QStringLiteral("start.scp"));
    // The editor held "da chave!?" when the other script was loaded, but nothing was saved, so the
    // file keeps its old text.
    EXPECT_EQ(vtest::readFile(advDir() + "chave.scp"), "da chave\r\n");

    // An object's id without a script opens as an empty script of that name.
    clickRadio(Form2->Rb2);
    clickScript("faca");
    EXPECT_EQ(Form2->lbEd->text(), QStringLiteral("faca.scp"));
    EXPECT_TRUE(Form2->Fonte->toPlainText().isEmpty());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScriptPageTest, TitleBarDragsLocksDocksAndCloses) {
    Form2->move(100, 200);
    Form2->show();
    Form2z->show();
    QWidget* bar = Form2->Barra;
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(50, 10));
    // The press alone docks the status window to the right edge: 100 plus the width of 828, at the
    // same top.
    EXPECT_EQ(Form2z->pos(), QPoint(100 + 828, 200));
    // The window moves by the distance from the pressed point: 70 - 50 = 20 to the right and 5 -
    // 10 = -5 upwards, from (100, 200) to (120, 195). The docked window takes the same step.
    QTest::mouseMove(bar, QPoint(70, 5));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(70, 5));
    EXPECT_EQ(Form2->pos(), QPoint(120, 195));
    EXPECT_EQ(Form2z->pos(), QPoint(120 + 828, 195));

    // The lock pins the top at 51 and keeps drags horizontal.
    QTest::mousePress(Form2->Tic, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(Form2->TitleBar->VerticalLock());
    EXPECT_EQ(Form2->y(), 51);
    EXPECT_EQ(Form2->Tic->bitmap().image(), ToolTitleBar::lockedPicture().image());
    QTest::mousePress(Form2->lbTit, Qt::LeftButton, {}, QPoint(5, 5));
    // The title label drags the window as the bar does. With the lock on, only the 15 - 5 = 10
    // sideways counts, giving 120 + 10 = 130; the 35 downwards are ignored and the top stays at
    // 51.
    QTest::mouseMove(Form2->lbTit, QPoint(15, 40));
    QTest::mouseRelease(Form2->lbTit, Qt::LeftButton, {}, QPoint(15, 40));
    EXPECT_EQ(Form2->pos(), QPoint(130, 51));

    // Widening and narrowing: the window comes back to its width, the status window stays docked.
    QTest::mouseClick(Form2->Ampl, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(Form2->width(), 828 + 345);
    EXPECT_EQ(Form2->Ampl->text(), QStringLiteral(" < "));
    // The docked window follows the new right edge: 130 + 828 + 345 = 1303.
    EXPECT_EQ(Form2z->pos(), QPoint(130 + 828 + 345, 51));
    QTest::mouseClick(Form2->Ampl, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(Form2->width(), 828);
    EXPECT_EQ(Form2z->pos(), QPoint(130 + 828, 51));

    // Pressing only changes the picture; the windows close on release. Both are hidden together,
    // and the picture is back in its released state for the next time they are shown.
    QTest::mousePress(Form2->BtFch, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(Form2->BtFch->bitmap().image(), ToolTitleBar::pressedPicture().image());
    QTest::mouseRelease(Form2->BtFch, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(Form2z->isVisible());
    EXPECT_EQ(Form2->BtFch->bitmap().image(), ToolTitleBar::releasedPicture().image());
}

TEST_F(ScriptPageTest, RunnerServicesFillRegistersAndLoadTheRunningScript) {
    vtest::AdventureSpec advSpec = standard();
    advSpec.registerCount = 15;
    // Positions count from 0, so "x" is register 7 and "50" is register 12, the two that are
    // checked below.
    advSpec.registers = {"", "", "", "", "", "", "", "x", "", "", "", "", "50"};
    open(advSpec);
    Form1->RegisterNames[12] = "ouro";

    Form2->FillRegisterList();
    // A row is selected before the second fill to show that refilling the list keeps the user's
    // place in it.
    Form2->LstRegs->setCurrentRow(3);
    Form1->Registers[7] = "y";  // a run changed it
    Form2->FillRegisterList();
    ASSERT_EQ(Form2->LstRegs->count(), 15);  // the highest register is not listed
    EXPECT_EQ(Form2->LstRegs->item(7)->text(), QStringLiteral("007: y"));
    // Numbers are padded to three digits, and a register with a name shows it between the number
    // and the colon.
    EXPECT_EQ(Form2->LstRegs->item(12)->text(), QStringLiteral("012 ouro: 50"));
    EXPECT_EQ(Form2->LstRegs->currentRow(), 3);

    Form1->Script = "chave";
    Form2->LoadRunningScript();
    EXPECT_EQ(Form2->lbEd->text(), QStringLiteral("chave.scp"));
    EXPECT_EQ(Form2->Fonte->toPlainText(), QStringLiteral("da chave"));
    // The list selection must follow the loaded script, so that the marked row and the editor name
    // the same file.
    ASSERT_NE(Form2->NoScps->currentItem(), nullptr);
    EXPECT_EQ(Form2->NoScps->currentItem()->text(), QStringLiteral("chave"));

    // A run without a script file loads nothing: the editor's text and name stay together.
    Form1->Script = "nenhum";
    Form2->LoadRunningScript();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Form2->lbEd->text(), QStringLiteral("chave.scp"));
    EXPECT_EQ(Form2->Fonte->toPlainText(), QStringLiteral("da chave"));
}

// --- The player program ---------------------------------------------------------

TEST(PlayerProgram, FindsTheProgramFolderAboveTheAdventureFolder) {
    vtest::TempDir tmp;
    const std::string prog = tmp.path() + "prog/";
    // varnelo3.ini is what marks a program folder. An adventure folder is known by an ".ini" with
    // the folder's own name, so "vazia" with outra.ini is not one, and "solta" fails for want of a
    // program folder above it.
    vtest::writeFile(prog + "varnelo3.ini", "");
    vtest::writeFile(prog + "aventura/aventura.ini", "");
    vtest::writeFile(prog + vtext::toUtf8(W("Açaí")) + "/" + vtext::toUtf8(W("Açaí")) + ".ini", "");
    vtest::writeFile(prog + "vazia/outra.ini", "");
    vtest::writeFile(tmp.path() + "solta/solta.ini", "");  // no program folder above

    struct Case {
        std::string binary, folder;
        bool found;
        std::string adventure;
    };
    // With an empty folder argument the place comes from the folder of the binary; "x.exe" shows
    // that the folder gives the adventure its name, not the binary. A given folder is used
    // instead, with or without a closing slash.
    const Case cases[] = {
        {prog + "aventura/aventura.exe", "", true, "aventura"},
        {prog + vtext::toUtf8(W("Açaí")) + "/x.exe", "", true, W("Açaí")},
        {prog + "game.zpp", "", false, ""},  // the program folder's own copy has no adventure
        {prog + "game.zpp", prog + "aventura", true, "aventura"},
        {prog + "game.zpp", prog + "aventura/", true, "aventura"},
        {prog + "vazia/vazia.exe", "", false, ""},
        {tmp.path() + "solta/solta.exe", "", false, ""},
    };
    for (const Case& c : cases) {
        const auto place = vplayer::findPlace(c.binary, c.folder);
        ASSERT_EQ(place.has_value(), c.found) << c.binary << " " << c.folder;
        // A case that expects nothing has no place to look into, and reading an empty optional is
        // undefined.
        if (!place) continue;
        EXPECT_EQ(place->programDir, prog);
        // The paths are given in UTF-8, but the adventure name comes back in the program's own
        // encoding, hence W without toUtf8 in the table.
        EXPECT_EQ(place->adventure, c.adventure);
    }
}

// "xz" is recognised in either letter case and after a folder, and it is not taken for the folder
// itself.
TEST(PlayerProgram, ReadsItsArguments) {
    EXPECT_TRUE(vplayer::parseArgs({"xz"}).xz);
    EXPECT_TRUE(vplayer::parseArgs({"xz"}).folder.empty());
    const vplayer::Args a = vplayer::parseArgs({"/jogos/aventura", "XZ"});
    EXPECT_TRUE(a.xz);
    EXPECT_EQ(a.folder, "/jogos/aventura");
    EXPECT_FALSE(vplayer::parseArgs({}).xz);
}

class PlayerProgramTest : public ProgramTest {
protected:
    // Keeps the fixture from creating the forms during set-up, because startPlaying creates them
    // in this test.
    PlayerProgramTest() { createOnSetUp = false; }
};

TEST_F(PlayerProgramTest, PlaysTheAdventureWithoutTheTools) {
    vtest::AdventureSpec advSpec;
    // Setting 6 names the script to run at the start; the end of the test checks that this one was
    // run.
    advSpec.settings = {{6, "inicio"}, {26, "1"}};
    advSpec.scripts = {{"inicio", "um\r\ndois\r\n"}};
    vtest::writeAdventure(programDir(), advSpec);

    ASSERT_TRUE(vplayer::startPlaying({programDir(), "teste"}));
    // Set by hand, since the forms now exist without the fixture having made them. It comes after
    // the assertion, so a failed start leaves it alone.
    created = true;
    EXPECT_EQ(Form1->AdvName, "teste");
    EXPECT_EQ(Form1->ExeDir, programDir());
    // The tools' windows exist in the player too, but stay hidden.
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(Menu2->isVisible());
    EXPECT_TRUE(Form1->isVisible());
    // The launcher's buttons and their captions are not offered; "sair" is.
    for (const char* name : {"btIni", "btAdv", "btPri", "btWeb", "lbbtIniCap", "lbbtAdvCap", "lbbtPriCap", "lbbtWebCap"}) {
        auto* w = Form1->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        // isVisibleTo asks whether the widget would show with its window, so the answer does not
        // depend on whether the window itself is on screen.
        EXPECT_FALSE(w->isVisibleTo(Form1)) << name;
    }
    EXPECT_TRUE(Form1->Fim->isVisibleTo(Form1));

    // The initial script runs once the event loop turns.
    QApplication::processEvents();
    EXPECT_EQ(Form1->Script, "inicio");
    EXPECT_EQ(Form1->ScriptLines, (Lines{"um", "dois"}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}
