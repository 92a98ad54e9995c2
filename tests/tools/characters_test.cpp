// Characters: the start script's assignments and name declarations, and the
// characters page's loading, saving and character script.
#include <QTest>
#include <climits>

#include "common/errors.h"
#include "common/lines.h"
#include "common/paths.h"
#include "common/text.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tests/support.h"
#include "tools/characters.h"
#include "tools/form2.h"
#include "tools/menu2.h"

namespace {

// Field 0 is the nick, field 10 the base register, and fields 11 and 12 the names given to the
// last two registers. The values differ from each other, so a field written to the wrong register
// shows.
vchars::Character zeca(const std::string& base = "100") {
    return {"Zeca", "Zeca Tatu", "zeca.gif", "sala", "7", "3", "9", "1", "a", "b", base, "ouro", "prata"};
}

}  // namespace

// Register base + n takes field n, for n from 0 to 9: with base 100, register 104 takes field 4,
// "7". One of the ten lines is already there, so nine are appended to the three and the size
// becomes 12.
TEST(Characters, UpdateAppendsTenAssignmentsThenReplacesTheSameLines) {
    Lines start = {"  msg= oi", "  reg= 10,x", "  reg= 104,99 // energia"};
    vchars::updateAssignments(start, zeca());
    // Register 104's line is replaced whole, comment included; register 10 stays.
    EXPECT_EQ(start[1], "  reg= 10,x");
    EXPECT_EQ(start[2], "  reg= 104,7");
    ASSERT_EQ(start.size(), 12u);
    EXPECT_EQ(start[3], "  reg= 100,Zeca");
    EXPECT_EQ(start[11], "  reg= 109,b");
    // Field 9 belongs to register 109, so only the last line may change and the size must stay at
    // 12.
    vchars::Character changed = zeca();
    changed[9] = "c";
    vchars::updateAssignments(start, changed);
    ASSERT_EQ(start.size(), 12u);
    EXPECT_EQ(start[11], "  reg= 109,c");
}

// Registers 100 to 107 get fixed suffixes after the nick, while 108 and 109 take theirs from
// fields 11 and 12. A declaration counts as present only if its name matches too, so a new nick on
// the same registers adds ten more lines and leaves the old ones.
TEST(Characters, DeclarationsAreAddedOnceAndANewNickAddsItsOwn) {
    Lines start;
    vchars::declareNames(start, zeca());
    ASSERT_EQ(start.size(), 10u);
    EXPECT_EQ(start[0], "  defreg 100,Zeca.nik");
    EXPECT_EQ(start[7], "  defreg 107,Zeca.humor");
    EXPECT_EQ(start[8], "  defreg 108,Zeca.ouro");
    EXPECT_EQ(start[9], "  defreg 109,Zeca.prata");
    vchars::declareNames(start, zeca());
    EXPECT_EQ(start.size(), 10u);
    vchars::Character renamed = zeca();
    renamed[0] = "Zé";
    vchars::declareNames(start, renamed);
    ASSERT_EQ(start.size(), 20u);
    EXPECT_EQ(start[0], "  defreg 100,Zeca.nik");
    EXPECT_EQ(start[10], "  defreg 100,Zé.nik");
}

// The base must be a whole number whose tenth register still fits an int. INT_MAX - 8 fails
// because adding 9 passes INT_MAX by one; INT_MAX - 9 is the highest base accepted.
TEST(Characters, ABaseThatIsNoRegisterNumberChangesNothing) {
    for (const std::string& base : Lines{"", "abc", "1.5", std::to_string(INT_MAX - 8)}) {
        Lines start = {"  fim"};
        EXPECT_THROW(vchars::updateAssignments(start, zeca(base)), EConvertError) << base;
        EXPECT_THROW(vchars::declareNames(start, zeca(base)), EConvertError) << base;
        // The base has to be checked before the first line is touched, or a throw would leave the
        // script half changed.
        EXPECT_EQ(start, Lines{"  fim"});
    }
    Lines start;
    vchars::updateAssignments(start, zeca(std::to_string(INT_MAX - 9)));
    EXPECT_EQ(start.back(), "  reg= " + std::to_string(INT_MAX) + ",b");
}

// The count is fixed at thirteen both ways: missing lines become empty fields, and lines past the
// thirteenth are dropped.
TEST(Characters, FileLinesBecomeThirteenFields) {
    const vchars::Character shortFile = vchars::fromLines({"Zeca", "Zeca Tatu", "zeca.gif"});
    EXPECT_EQ(shortFile[2], "zeca.gif");
    for (size_t i = 3; i < shortFile.size(); ++i) EXPECT_EQ(shortFile[i], "") << i;
    Lines longFile(20, "x");
    EXPECT_EQ(vchars::toLines(vchars::fromLines(longFile)).size(), 13u);
}

// Runs the page against a real adventure folder with one script and one character. Tests call open
// first, then choose, because the list is filled only once the page has been opened.
class CharactersPage : public ProgramTest {
protected:
    std::string advDir() const { return programDir() + "teste/"; }

    void open() {
        vtest::AdventureSpec advSpec;
        advSpec.scripts = {{"start", "  msg= oi"}};
        vtest::writeAdventure(programDir(), advSpec);
        vapp::guarded([&] { Form1->LoadAdventure("teste"); });
        ASSERT_TRUE(errors.empty()) << errors.front();
        // Only three lines, and a picture that does not exist, so each test starts from a short
        // file. It is written before Short18Click so that the page can list it.
        vtest::writeFile(advDir() + "Zeca.pro", "Zeca\r\nZeca Tatu\r\nsumiu.gif\r\n");
        Menu2->Short18Click();
    }

    void choose(const char* nick) {
        const auto found = Form2->arqPro->findItems(QString::fromUtf8(nick), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << nick;
        Form2->arqPro->setCurrentItem(found.front());
        // Item views take mouse events on their viewport, so the click goes there, at the centre
        // of the item.
        QTest::mouseClick(Form2->arqPro->viewport(), Qt::LeftButton, {},
                          Form2->arqPro->visualItemRect(found.front()).center());
    }
};

TEST_F(CharactersPage, AShortFileLoadsAndASavedOneHasThirteenLines) {
    open();
    EXPECT_EQ(Form2->Abook->activePage(), "Persons");
    ASSERT_EQ(Form2->arqPro->count(), 1);
    Form2->btProGrv->setText("x");
    choose("Zeca");
    EXPECT_EQ(Form2->edProAtv->text(), "Zeca Tatu");
    EXPECT_EQ(Form2->edProReg->text(), "");
    EXPECT_EQ(Form2->Vgo2->text(), "");
    // The missing picture shows the placeholder.
    EXPECT_EQ(Form2->lbProDim->text(), "90 x 100");
    EXPECT_EQ(TForm2::captionColour(Form2->btProGrv), clBlack);

    // Loading leaves the save button's caption black; a key typed in a field must change its
    // colour to mark the unsaved edit.
    Form2->edProNme->setFocus();
    QTest::keyClick(Form2->edProNme, Qt::Key_A);
    EXPECT_EQ(TForm2::captionColour(Form2->btProGrv), TColor(0x000080));
    // The file is named after the nick in the field, so saving as Bia adds a second character
    // beside Zeca instead of replacing it.
    Form2->edProNme->setText("Bia");
    Form2->edProReg->setText("120");
    QTest::mouseClick(Form2->btProGrv, Qt::LeftButton);
    EXPECT_EQ(Form2->Msg->text(), "Personagem gravado!");
    const Lines saved = vlines::load(advDir() + "Bia.pro");
    ASSERT_EQ(saved.size(), 13u);
    EXPECT_EQ(saved[0], "Bia");
    EXPECT_EQ(saved[10], "120");
    EXPECT_EQ(Form2->arqPro->count(), 2);
    EXPECT_TRUE(errors.empty());
}

TEST_F(CharactersPage, StartScriptAndCharacterScriptGoToTheEditor) {
    open();
    choose("Zeca");
    // A base that is no number must give one error report and leave start.scp as it was.
    Form2->edProReg->setText("abc");
    QTest::mouseClick(Form2->btProStt, Qt::LeftButton);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(vlines::load(advDir() + "start.scp"), Lines{"  msg= oi"});

    Form2->edProReg->setText("100");
    QTest::mouseClick(Form2->btProStt, Qt::LeftButton);
    const Lines start = vlines::load(advDir() + "start.scp");
    // The one line already there plus ten assignments.
    ASSERT_EQ(start.size(), 11u);
    EXPECT_EQ(start[1], "  reg= 100,Zeca");
    EXPECT_EQ(Form2->lbEd->text(), "start.scp");
    EXPECT_EQ(Form2->Abook->activePage(), "Script");

    Menu2->Short18Click();
    // Without a nick the button only asks for one, and errors stays at one report.
    Form2->edProNme->clear();
    QTest::mouseClick(Form2->btProNrg, Qt::LeftButton);
    EXPECT_EQ(Form2->Msg->text(), vtext::toQ(W("Qual é o nome do personagem?")));

    Form2->edProNme->setText("Zeca");
    Form2->Pg3->setChecked(true);
    QTest::mouseClick(Form2->btProScp, Qt::LeftButton);
    const Lines script = vlines::load(advDir() + "Zeca.scp");
    ASSERT_GE(script.size(), 7u);
    EXPECT_EQ(script[0], "//=== Personagem: Zeca ===============");
    EXPECT_EQ(script[2], "  '#fig,sumiu.gif,,,,,,left ");
    EXPECT_EQ(script[3], W("  Olá, meu nome é Zeca Tatu "));
    EXPECT_EQ(script[4], "  mas todo mundo me chama de Zeca.'");
    EXPECT_EQ(script[6], "  fim");
    EXPECT_EQ(Form2->lbEd->text(), "Zeca.scp");

    // A nick that leads out of the adventure folder writes nothing there.
    Form2->edProNme->setText("../fora");
    QTest::mouseClick(Form2->btProGrv, Qt::LeftButton);
    EXPECT_FALSE(vpath::fileExists(programDir() + "fora.pro"));
    // One report from the base "abc" above and one from this refused nick.
    EXPECT_EQ(errors.size(), 2u);
}

// Covers two kinds of loss: a script file already on disk, which is refused outright, and text in
// the editor, which is given up only after a warning.
TEST_F(CharactersPage, CharacterScriptNeverReplacesAScriptNorUnsavedEditorText) {
    open();
    choose("Zeca");
    // A character named like a script of the adventure, whatever the letter case.
    for (const char* nick : {"start", "START"}) {
        // START must be refused as well, since it differs from start.scp only by case.
        Form2->edProNme->setText(nick);
        QTest::mouseClick(Form2->btProScp, Qt::LeftButton);
        EXPECT_EQ(Form2->Msg->text(), vtext::toQ(W("Já existe um script com esse nome!"))) << nick;
        EXPECT_EQ(vtest::readFile(advDir() + "start.scp"), "  msg= oi") << nick;
    }
    // Typed text not yet saved is kept with the warning; the next click replaces it.
    Form2->ckScg->setChecked(true);
    Form2->LoadScriptIntoEditor("start.scp");
    Form2->Fonte->setPlainText("meu texto");
    Form2->ScriptModified = true;
    Menu2->Short18Click();
    Form2->edProNme->setText("Zeca");
    struct Step {
        QPushButton* button;
        const char* written;
    };
    // Only btProScp would create a file of its own to look for; start.scp is compared in every
    // pass.
    for (const Step& step : {Step{Form2->btProScp, "Zeca.scp"}, Step{Form2->btProNrg, nullptr},
                             Step{Form2->btProStt, nullptr}}) {
        // A click that follows a shown warning goes through, so each pass sets up the unsaved
        // state again to make its click the first one.
        Form2->ScriptModified = true;
        Form2->btPanClick();
        // The warning switches to the Script page, so the characters page has to be brought back
        // before the next button is clicked.
        Form2->Abook->setActivePage("Persons");
        QTest::mouseClick(step.button, Qt::LeftButton);
        EXPECT_TRUE(Form2->warningShown());
        EXPECT_EQ(Form2->Abook->activePage(), "Script");
        EXPECT_EQ(Form2->Fonte->toPlainText(), "meu texto");
        EXPECT_EQ(vtest::readFile(advDir() + "start.scp"), "  msg= oi");
        if (step.written) {
            EXPECT_FALSE(vpath::fileExists(advDir() + step.written));
        }
    }
    // The warning from the last pass still stands, so this click replaces the text and writes the
    // script, even though another button raised it.
    Form2->Abook->setActivePage("Persons");
    QTest::mouseClick(Form2->btProScp, Qt::LeftButton);
    EXPECT_EQ(Form2->lbEd->text(), "Zeca.scp");
    EXPECT_TRUE(vpath::fileExists(advDir() + "Zeca.scp"));
    EXPECT_TRUE(errors.empty()) << errors.front();
}
