// The tools window's objects page: creating an object, editing and saving both
// records, mirroring, the object script from its template, and the files left.
#include <QTest>

#include "common/lines.h"
#include "common/paths.h"
#include "common/text.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tests/support.h"
#include "tools/form2.h"
#include "tools/menu2.h"

namespace {

QString q(const char* utf8) { return vtext::toQ(W(utf8)); }

}  // namespace

class ObjectsPageTest : public ProgramTest {
protected:
    std::string advDir() const { return programDir() + "teste/"; }
    Lines file(const std::string& name) const { return vlines::load(advDir() + name); }

    // Has to run before the page is touched. The load runs under guarded and the errors list is
    // checked straight after it, so a failed load is reported with its own text before the
    // launcher's handler runs.
    void open() {
        vtest::AdventureSpec advSpec;
        advSpec.objects = {"chave", "Chave", "uma chave", "sala", "", "-", "0", "0",
                           "faca", "Faca", "uma faca", "jog", "", "-", "0", "0"};
        vtest::writeAdventure(programDir(), advSpec);
        vapp::guarded([&] { Form1->LoadAdventure("teste"); });
        ASSERT_TRUE(errors.empty()) << errors.front();
        Menu2->Short17Click();
    }

    // Selects by a real click, so the list's own handlers run. visualItemRect gives viewport
    // coordinates, which is why the click goes to the viewport and not to the list widget.
    void choose(const char* id) {
        const auto found = Form2->lsObjs->findItems(QString::fromUtf8(id), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << id;
        const QRect r = Form2->lsObjs->visualItemRect(found.front());
        QTest::mouseClick(Form2->lsObjs->viewport(), Qt::LeftButton, {}, r.center());
    }

    // selectAll makes the first typed character replace the old text; without it the new value
    // would be mixed into the old one. The closing Return is what triggers the save in the tests
    // below.
    void typeEnter(QLineEdit* e, const char* text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(text));
        QTest::keyClick(e, Qt::Key_Return);
    }

    QString msg() const { return Form2->Msg->text(); }
};

TEST_F(ObjectsPageTest, CreatedObjectGetsItsDefaultLinesInEveryFile) {
    open();
    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case& c : {Case{"", "Defina um nome para o objeto (sem extensão)!"},
                          Case{"x.obj", "Defina um nome sem extensão!"},
                          Case{"chave", "Já existe um objeto com este nome!"},
                          // The same file whatever the letter case.
                          Case{"CHAVE", "Já existe um objeto com este nome!"}}) {
        // Each name is refused for a different reason, and the button reports only through Msg.
        Form2->Edit5->setText(QString::fromUtf8(c.name));
        QTest::mouseClick(Form2->SpeedButton2, Qt::LeftButton);
        EXPECT_EQ(msg(), q(c.message)) << c.name;
    }
    // After four refusals the existing object's file and the id list still hold what open() gave
    // them; "CHAVE" in particular did not overwrite "chave".
    EXPECT_EQ(file("chave.obj"), (Lines{"chave", "Chave", "uma chave", "sala", "", "-", "0", "0"}));
    EXPECT_EQ(Form1->Objs.Items, (Lines{"chave", "faca"}));
    Form2->Edit5->setText("LAMPADA");
    QTest::mouseClick(Form2->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(msg(), q("Objeto criado com sucesso!"));
    // The defaults come from the typed name: the id keeps it as typed, the name becomes "Lampada"
    // with only its first letter large, and the description puts "um(a) " before the typed form.
    // The location stays empty.
    const Lines rec = {"LAMPADA", "Lampada", "um(a) LAMPADA", "", "", "-", "0", "0"};
    EXPECT_EQ(file("LAMPADA.obj"), rec);
    EXPECT_EQ(file("teste.obz"), (Lines{"chave", "faca", "LAMPADA"}));
    const Lines obx = file("teste.obx");
    // Three records of eight lines make 24, and the new one starts at 2 * 8 = 16. The size is
    // asserted first because the iterator arithmetic below needs at least 16 lines.
    ASSERT_EQ(obx.size(), 24u);
    EXPECT_EQ(Lines(obx.begin() + 16, obx.end()), rec);
    EXPECT_EQ(Form1->Objs.Items, (Lines{"chave", "faca", "LAMPADA"}));
    EXPECT_EQ(Form2->lsObjs->item(2)->text(), "LAMPADA");
    EXPECT_EQ(Form2->Edit5->text(), "LAMPADA");
    // A name the folder cannot hold as a file is refused before anything changes.
    Form2->Edit5->setText("a/b");
    // "a/b" has no dot and matches no object, so it passes the checks that answer through Msg and
    // ends as a reported error instead. The counts of 3 show that neither the list in memory nor
    // the index file grew.
    QTest::mouseClick(Form2->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(Form1->Objs.count(), 3);
    EXPECT_EQ(file("teste.obz").size(), 3u);
}

TEST_F(ObjectsPageTest, RecordsAreEditedSavedAndMirrored) {
    open();
    // Nothing shown yet.
    QTest::mouseClick(Form2->btObj, Qt::LeftButton);
    EXPECT_EQ(msg(), q("Nenhum objeto selecionado!"));
    choose("chave");
    EXPECT_EQ(Form2->lbNoOb->text(), "chave");
    EXPECT_EQ(Form2->Lb15->text(), "chave");
    // The Sti edits show the initial record and the Atu edits the current one. Both agree here
    // only because the adventure starts with equal records; the steps below make them differ.
    EXPECT_EQ(Form2->StiLoc->text(), "sala");
    EXPECT_EQ(Form2->AtuDsc->text(), "uma chave");

    // Enter in an initial-record edit saves lines 1..7 of the ".obj" file.
    Form2->StiDsc->setText(QString::fromUtf8("uma chave dourada"));
    // End only moves the cursor, so the name must still read "Chave" in the record saved below.
    QTest::keyClick(Form2->StiNom, Qt::Key_End);
    EXPECT_EQ(Form2->captionColour(Form2->btObj), TColor(0x000080));
    // One Enter saves the whole initial record, so the description set in another edit reaches the
    // file together with the "7".
    typeEnter(Form2->StiTag2, "7");
    EXPECT_EQ(msg(), q("Status inicial do objeto alterado com sucesso!"));
    EXPECT_EQ(Form2->captionColour(Form2->btObj), clBlack);
    EXPECT_EQ(file("chave.obj"), (Lines{"chave", "Chave", "uma chave dourada", "sala", "", "-", "7", "0"}));
    // The current record is not touched by that.
    EXPECT_EQ(file("teste.obx")[2], "uma chave");

    // Enter in a current-record edit saves the object table.
    typeEnter(Form2->AtuLoc, "jog");
    EXPECT_EQ(msg(), q("Status atual do objeto alterado com sucesso!"));
    // Index 3 is record 0 * 8 plus field 3, the location of "chave". The table changes in memory
    // and on disk, while the initial record keeps "sala".
    EXPECT_EQ(Form1->Objects[3], "jog");
    EXPECT_EQ(file("teste.obx")[3], "jog");
    EXPECT_EQ(file("chave.obj")[3], "sala");

    // Mirroring copies the initial edits over the current record.
    QTest::mouseClick(Form2->btDup, Qt::LeftButton);
    EXPECT_EQ(msg(), q("Objeto espelhado (situação atual = situação inicial)!"));
    // "jog" was saved as the current location just before, so "sala" here can only have come from
    // the initial edits.
    EXPECT_EQ(Form2->AtuLoc->text(), "sala");
    EXPECT_EQ(Form2->AtuTag2->text(), "7");
    const Lines obx = file("teste.obx");
    EXPECT_EQ(Lines(obx.begin(), obx.begin() + 8),
              (Lines{"chave", "Chave", "uma chave dourada", "sala", "", "-", "7", "0"}));
    // Mirroring replaces one block of eight lines; the neighbouring record must come through
    // unchanged.
    EXPECT_EQ(Lines(obx.begin() + 8, obx.end()), (Lines{"faca", "Faca", "uma faca", "jog", "", "-", "0", "0"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ObjectsPageTest, ChoosingAnObjectShowsItsOwnRecordsWhateverTheFileListHolds) {
    open();
    choose("chave");
    // "editar script" points the file list at the scripts.
    QTest::mouseClick(Form2->SpeedButton3, Qt::LeftButton);
    // The script button switched to the script page, so the test goes back before it can click the
    // object list again.
    Form2->Abook->setActivePage("Objetos");
    choose("faca");
    EXPECT_EQ(Form2->lbNoOb->text(), "faca");
    EXPECT_EQ(Form2->StiNom->text(), "Faca");
    EXPECT_EQ(Form2->AtuLoc->text(), "jog");
    // A save writes the object's own texts.
    QTest::mouseClick(Form2->btObj, Qt::LeftButton);
    EXPECT_EQ(file("faca.obj"), (Lines{"faca", "Faca", "uma faca", "jog", "", "-", "0", "0"}));
    typeEnter(Form2->AtuTag3, "5");
    EXPECT_EQ(Lines(Form1->Objects.begin(), Form1->Objects.begin() + 8),
              (Lines{"chave", "Chave", "uma chave", "sala", "", "-", "0", "0"}));
    // An object without its file shows nothing, and nothing is saved for it.
    std::remove((advDir() + "chave.obj").c_str());
    choose("chave");
    // An empty name label goes with having no object selected: the save below answers with that
    // message and does not create the missing file again.
    EXPECT_EQ(Form2->lbNoOb->text(), "");
    EXPECT_EQ(Form2->StiNom->text(), "");
    QTest::mouseClick(Form2->btObj, Qt::LeftButton);
    EXPECT_EQ(msg(), q("Nenhum objeto selecionado!"));
    EXPECT_FALSE(vpath::fileExists(advDir() + "chave.obj"));
    // A file removed while its object is shown is the file-open error; nothing is saved.
    choose("faca");
    std::remove((advDir() + "faca.obj").c_str());
    // Unlike "chave" above, "faca" was chosen while its file existed, so the save gets past the
    // selection check and fails at the file itself.
    QTest::mouseClick(Form2->btObj, Qt::LeftButton);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(vpath::fileExists(advDir() + "faca.obj"));
}

TEST_F(ObjectsPageTest, EditScriptAsksBeforeReplacingUnsavedEditorText) {
    open();
    vtest::writeFile(advDir() + "start.scp", "  fim\r\n");
    Form2->ckScg->setChecked(true);
    Form2->LoadScriptIntoEditor("start.scp");
    Form2->Fonte->setPlainText("meu texto");
    // The text was put in by code, not typed, so the test sets the modified flag itself. Together
    // with the checked option it is what makes the page ask first.
    Form2->ScriptModified = true;
    Form2->Abook->setActivePage("Objetos");
    choose("chave");
    QTest::mouseClick(Form2->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(Form2->Abook->activePage(), "Script");
    EXPECT_TRUE(Form2->warningShown());
    EXPECT_EQ(Form2->lbEd->text(), "start.scp");
    EXPECT_EQ(Form2->Fonte->toPlainText(), "meu texto");
    // The question comes before any write: the object's script file does not exist yet, and the
    // editor still holds the other script's name and text.
    EXPECT_FALSE(vpath::fileExists(advDir() + "chave.scp"));
    // Asked once: the next click replaces it.
    Form2->Abook->setActivePage("Objetos");
    QTest::mouseClick(Form2->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(Form2->lbEd->text(), "chave.scp");
    EXPECT_FALSE(Form2->warningShown());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ObjectsPageTest, ObjectScriptIsWrittenFromTheTemplateOnlyWhenEmpty) {
    open();
    QTest::mouseClick(Form2->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(msg(), q("Nenhum objeto selecionado!"));
    choose("chave");
    // This size reappears in the expected texts: as "596,271" in the memo line of Oj3 and in the
    // sums for Oj2 at the end. Changing it here means changing both.
    Form1->Tela->resize(596, 271);
    Form1->FontSize = 12;
    struct Case {
        QRadioButton* choice;
        Lines body;
    };
    // These two choices name defobj.gif as the picture. Oj2 is tested apart, because its script
    // depends on the size of a real picture.
    const std::vector<Case> cases = {
        {Form2->Oj1, {"  cls", "  display defobj.gif,tel,0,0,200,200", "  msg= uma chave."}},
        {Form2->Oj3,
         {"  '#fig,defobj.gif,,,,,,left ", "  Chave: uma chave.'", "  memo= $,0,0,596,271,18,808080,E0E0E0,4"}},
    };
    for (const Case& c : cases) {
        vtest::writeFile(advDir() + "chave.scp", "");  // an empty script is written anew
        c.choice->setChecked(true);
        choose("chave");
        QTest::mouseClick(Form2->SpeedButton3, Qt::LeftButton);
        // The heading takes the object's name "Chave" and not its id. The chosen body follows, and
        // "  fim" closes the script.
        Lines want = {"//=== Objeto: Chave ================="};
        want.insert(want.end(), c.body.begin(), c.body.end());
        want.push_back("  fim");
        EXPECT_EQ(file("chave.scp"), want);
        EXPECT_EQ(EditorLines(Form2->Fonte), want);
        EXPECT_EQ(Form2->lbEd->text(), "chave.scp");
        EXPECT_EQ(Form2->Abook->activePage(), "Script");
        EXPECT_EQ(Form2->saveCaptionColour(), clBlack);
        EXPECT_TRUE(Form2->ScriptNames() == Lines{"chave"});
        Form2->Abook->setActivePage("Objetos");
    }
    // "Display" measures the shape: 100 pixels wide on a 596 x 271 screen leaves 596 - 100 - 10.
    QImage img(100, 40, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(QString::fromStdString(advDir() + "lamp.bmp"));
    // The picture name is only put in the edit, with no click on btObj, and the script written
    // below already uses it.
    Form2->StiShp->setText("lamp.bmp");
    Form2->Oj2->setChecked(true);
    vtest::writeFile(advDir() + "chave.scp", "");
    QTest::mouseClick(Form2->SpeedButton3, Qt::LeftButton);
    // The text area starts at 100 + 10 = 110 and is 596 - 110 = 486 wide, at the full height of
    // 271.
    EXPECT_EQ(file("chave.scp"), (Lines{"//=== Objeto: Chave =================", "  display lamp.bmp,tel,0,0",
                                        "  'Chave: uma chave.'", "  display $,tel,110,0,486,271", "  fim"}));
    // A script that has a line is loaded unchanged.
    vtest::writeFile(advDir() + "chave.scp", "meu\r\n");
    // Oj2 is still checked, so only the line already in the file keeps the template from being
    // written over it.
    QTest::mouseClick(Form2->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(file("chave.scp"), Lines{"meu"});
    EXPECT_EQ(EditorLines(Form2->Fonte), Lines{"meu"});
    EXPECT_TRUE(errors.empty()) << errors.front();
}
