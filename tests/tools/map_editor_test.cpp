// The map editor window: drawing and naming cells into the map file, the
// objects of a position, compiling from the window, and the cases where the
// map or a script must be left alone.
#include <QTest>

#include "common/lines.h"
#include "common/paths.h"
#include "common/text.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tests/support.h"
#include "tools/form2.h"
#include "tools/form9.h"
#include "tools/map_file.h"
#include "tools/menu2.h"

namespace {

constexpr TColor kNavy = 0x800000, kGrey = 0x808080;

QString q(const char* utf8) { return vtext::toQ(W(utf8)); }

}  // namespace

class MapEditorTest : public ProgramTest {
protected:
    std::string advDir() const { return programDir() + "teste/"; }
    std::string mapFile() const { return advDir() + "teste.map"; }

    void open(const std::string& map = "") {
        vtest::AdventureSpec advSpec;
        advSpec.objects = {"chave", "Chave", "uma chave", "sala", "", "-", "0", "0",
                           "faca",  "Faca",  "uma faca",  "SALA", "", "-", "0", "0",
                           "lanca", "Lanca", "uma lanca", "",     "", "-", "0", "0"};
        advSpec.scripts = {{"start", "  cls\r\n"}};
        vtest::writeAdventure(programDir(), advSpec);
        if (!map.empty()) vtest::writeFile(mapFile(), map);
        vapp::guarded([&] { Form1->LoadAdventure("teste"); });
        ASSERT_TRUE(errors.empty()) << errors.front();
        Menu2->Short7Click();
    }

    void select(int col, int row) {
        Form9->Sbox1->ensureVisible(100 * col + 50, 60 * row + 30);
        QTest::mouseClick(Form9->Mapa, Qt::LeftButton, {}, QPoint(100 * col + 50, 60 * row + 30));
    }

    void tile(int type) { QTest::mousePress(Form9->Map[type], Qt::LeftButton, {}, QPoint(50, 30)); }

    void name(const char* text) {
        Form9->edNomPos->setText(QString::fromUtf8(text));
        QTest::keyClick(Form9->edNomPos, Qt::Key_Return);
    }

    void chooseIn(QListWidget* list, const char* id) {
        const auto found = list->findItems(QString::fromUtf8(id), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << id;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    }

    static Lines items(const QListWidget* list) {
        Lines out;
        for (int i = 0; i < list->count(); ++i) out.push_back(vtext::fromQ(list->item(i)->text()));
        return out;
    }

    Lines mapLines() const { return vlines::load(mapFile()); }
};

TEST_F(MapEditorTest, DrawingAndNamingCellsIsSavedToTheMapFile) {
    open();
    EXPECT_TRUE(Form9->isVisible());
    EXPECT_EQ(Form9->lbTit->text(), "Mapa estrutural do jogo");
    select(3, 2);
    EXPECT_EQ(Form9->SelectedCell, 43);
    EXPECT_EQ(Form9->Mtp->text(), "43");
    // A name needs a tile first.
    name("sala");
    EXPECT_FALSE(vpath::fileExists(mapFile()));
    tile(12);
    name("sala");
    Lines map = mapLines();
    ASSERT_EQ(map.size(), 2001u);
    EXPECT_EQ(map[215], "sala");
    EXPECT_EQ(map[216], "12");
    // The palette picture is drawn opaque at the cell.
    EXPECT_EQ(Form9->Mapa->bitmap().image().pixel(300 + 50, 120 + 30), TForm9::TilePicture(12).image().pixel(50, 30));
    // A name the folder cannot hold as a script is refused; the cell keeps its name.
    name("../fora");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(mapLines()[215], "sala");
    // The eraser empties all five lines of the cell.
    Form9->LstMap[217] = "img.png";
    tile(0);
    map = mapLines();
    for (int k = 215; k < 220; ++k) EXPECT_EQ(map[static_cast<size_t>(k)], "") << k;
    // "Limpar" leaves 2001 empty lines.
    tile(1);
    QTest::mouseClick(Form9->btCsMap, Qt::LeftButton);
    EXPECT_EQ(mapLines(), Lines(2001));
    EXPECT_EQ(Form9->Msg1->text(), "Ok!");
}

TEST_F(MapEditorTest, TextPageJoinsLinesWithTheSectionSign) {
    open();
    select(0, 0);
    tile(1);
    QTest::mouseClick(Form9->btTxt, Qt::LeftButton);
    EXPECT_TRUE(Form9->edJan->isVisible());
    EXPECT_EQ(Form9->LB14->text(), q("Texto descritivo da posição"));
    Form9->Memo1->setPlainText("a\nb");
    QTest::mouseClick(Form9->btIm1, Qt::LeftButton);
    EXPECT_EQ(mapLines()[3], W("a §b"));
    EXPECT_FALSE(Form9->edJan->isVisible());
    EXPECT_EQ(TForm9::indicatorColour(Form9->lbTxt), kNavy);
    // Opened again, the first line keeps the joiner's space; saved unchanged it doubles.
    QTest::mouseClick(Form9->btTxt, Qt::LeftButton);
    EXPECT_EQ(Form9->Memo1->toPlainText(), "a \nb");
    QTest::mouseClick(Form9->btIm1, Qt::LeftButton);
    EXPECT_EQ(mapLines()[3], W("a  §b"));
}

TEST_F(MapEditorTest, MapFileThatDoesNotReadLeavesTheMapAsItWas) {
    open("sala\r\n12\r\n");
    EXPECT_EQ(Form9->LstMap[0], "sala");
    vtest::writeFile(mapFile(), "outra\r\nxx\r\n");
    QTest::mouseClick(Form9->btRefr, Qt::LeftButton);  // saves first, then reads again
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(mapLines()[0], "sala");
    vtest::writeFile(mapFile(), "outra\r\nxx\r\n");
    vapp::guarded([] { Form9->LoadMap(); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("xx"), std::string::npos);
    EXPECT_EQ(Form9->LstMap[0], "sala");
    EXPECT_EQ(Form9->LstMap[1], "12");
    // The script list's "posições" view reads the same lines.
    vtest::writeFile(advDir() + "sala.scp", "");
    vtest::writeFile(mapFile(), "sala\r\n12\r\n");
    Form2->NomeItm.setDirectory(advDir());
    Form2->Rb4->setChecked(true);
    EXPECT_EQ(Form2->ScriptNames(), Lines{"sala"});
}

TEST_F(MapEditorTest, PositionObjectsMoveInAndOutAndBothRecordsAreEdited) {
    open();
    select(1, 1);
    tile(1);
    name("sala");
    select(0, 0);
    EXPECT_TRUE(items(Form9->ObjPos).empty());
    EXPECT_TRUE(items(Form9->TotObj).empty());
    select(1, 1);
    // Letter case counts: "SALA" is another position.
    EXPECT_EQ(items(Form9->ObjPos), Lines{"chave"});
    EXPECT_EQ(items(Form9->TotObj), (Lines{"faca", "lanca"}));
    EXPECT_EQ(TForm9::indicatorColour(Form9->lbObj), kNavy);

    QTest::mouseClick(Form9->btObj, Qt::LeftButton);
    EXPECT_EQ(Form9->Abook1->activePage(), "Objetos");
    // "Incluir" with nothing chosen does nothing.
    QTest::mouseClick(Form9->btInc, Qt::LeftButton);
    EXPECT_EQ(Form9->Msg3->text(), "");
    chooseIn(Form9->TotObj, "lanca");
    EXPECT_EQ(TForm9::indicatorColour(Form9->btInc), kNavy);
    QTest::mouseClick(Form9->btInc, Qt::LeftButton);
    EXPECT_EQ(Form9->Msg3->text(), q("Ok, incluído."));
    EXPECT_EQ(vlines::load(advDir() + "lanca.obj")[3], "sala");
    EXPECT_EQ(items(Form9->ObjPos), (Lines{"chave", "lanca"}));

    chooseIn(Form9->ObjPos, "chave");
    EXPECT_EQ(Form9->edDescr->text(), "uma chave");
    EXPECT_EQ(Form9->lbLocal->text(), "sala");
    // The current record's location changes the object table only.
    Form9->lbLocal->setText("jog");
    QTest::keyClick(Form9->lbLocal, Qt::Key_Return);
    EXPECT_EQ(Form9->Msg3->text(), "Ok, alterado.");
    EXPECT_EQ(Form1->Objects[3], "jog");
    EXPECT_EQ(vlines::load(advDir() + "chave.obj")[3], "sala");
    // The initial record's edit writes the ".obj" file.
    Form9->edTag2->setText("9");
    QTest::keyClick(Form9->edTag2, Qt::Key_Return);
    EXPECT_EQ(vlines::load(advDir() + "chave.obj"), (Lines{"chave", "Chave", "uma chave", "sala", "", "-", "9", "0"}));

    QTest::mouseClick(Form9->btRem, Qt::LeftButton);
    EXPECT_EQ(Form9->Msg3->text(), "Ok, removido.");
    EXPECT_EQ(vlines::load(advDir() + "chave.obj")[3], "");
    EXPECT_EQ(items(Form9->TotObj), (Lines{"chave", "faca"}));
    // Another cell empties all fourteen edits.
    select(0, 0);
    EXPECT_EQ(Form9->edTag2->text(), "");
    EXPECT_EQ(Form9->lbDescr->text(), "");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MapEditorTest, CompilingFromTheWindowKeepsHandChangedScriptsUntilCompiledAgain) {
    open();
    select(0, 0);
    tile(3);
    name("sala");
    select(1, 0);
    tile(5);
    name("hall");
    // "hall" exists as a script the compiler did not write.
    vtest::writeFile(advDir() + "hall.scp", "meu hall\r\n");
    QTest::mouseClick(Form9->btMapCpl, Qt::LeftButton);
    EXPECT_EQ(Form9->LB14->text(), q("Compilação"));
    QTest::mouseClick(Form9->btIm2, Qt::LeftButton);
    EXPECT_EQ(Form9->Msg2->text(), q("Alterados à mão, mantidos: hall.scp (compile de novo para substituir)"));
    EXPECT_EQ(vlines::load(advDir() + "hall.scp"), Lines{"meu hall"});
    EXPECT_TRUE(vpath::fileExists(advDir() + "sala.scp"));
    EXPECT_TRUE(Form2->Rb4->isChecked());
    // The compile that follows replaces it.
    QTest::mouseClick(Form9->btIm2, Qt::LeftButton);
    EXPECT_EQ(Form9->Msg2->text(), q("Compilação completa!!!"));
    EXPECT_EQ(vlines::load(advDir() + "hall.scp").at(5), "  'Movimento: @oeste|sala|  '");
    // A compiled script whose text the map changed is replaced without asking.
    Form9->LstMap[3] = "Nova sala.";
    QTest::mouseClick(Form9->btIm2, Qt::LeftButton);
    EXPECT_EQ(Form9->Msg2->text(), q("Compilação completa!!!"));
    EXPECT_EQ(vlines::load(advDir() + "sala.scp").at(5), "  'Nova sala.Movimento: @leste|hall|  '");
    // Lines the author added to a compiled script keep it.
    Lines edited = vlines::load(advDir() + "sala.scp");
    edited.push_back("  leste= hall");
    vlines::save(advDir() + "sala.scp", edited);
    QTest::mouseClick(Form9->btIm2, Qt::LeftButton);
    EXPECT_EQ(vlines::load(advDir() + "sala.scp"), edited);
    // An unsaved edit of the script in the tools window is a hand change too.
    Form2->LoadScriptIntoEditor("hall.scp");
    Form2->ScriptModified = true;
    QTest::mouseClick(Form9->btIm5, Qt::LeftButton);
    EXPECT_EQ(Form9->Msg2->text(), q("Alterados à mão, mantidos: hall.scp (compile de novo para substituir)"));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MapEditorTest, ShutDownSavesTheMapOnlyIntoItsOwnAdventure) {
    open();
    select(0, 0);
    tile(1);
    Form9->LstMap[0] = "guardado";
    destroyWindows();
    EXPECT_EQ(vlines::load(mapFile())[0], "guardado");
}

TEST_F(MapEditorTest, FixedLayoutSizesTheMapScrollBox) {
    open();
    const QSize before = Form9->Sbox1->size();
    Form1->setGeometry(0, 0, 800, 600);
    QTest::mouseDClick(Form1->lbVrs, Qt::LeftButton);
    EXPECT_EQ(Form9->Sbox1->size(), QSize(974, 670));
    QTest::mouseDClick(Form1->lbVrs, Qt::LeftButton);
    EXPECT_EQ(Form9->Sbox1->size(), before);
}

TEST_F(MapEditorTest, ClearingTheMapEmptiesTheBackgroundLinesOnlyWithoutAPicture) {
    open();
    const std::string ini = programDir() + "varnelo3.ini";
    Form1->SetSetting(95, "fundo.txt");
    Form1->SetSetting(100, "desvio");
    Form9->ClearMap();
    EXPECT_EQ(Form1->Setting(95), "");
    EXPECT_EQ(Form1->Setting(100), "");
    EXPECT_EQ(vlines::load(ini).at(100), "");
    // A background picture stays, and is drawn under the grid.
    QImage img(2000, 1200, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    img.save(QString::fromStdString(advDir() + "fundo.bmp"));
    Form1->SetSetting(95, "fundo.bmp");
    Form1->SetSetting(100, "desvio");
    Form9->LoadMap();
    EXPECT_EQ(Form1->Setting(100), "desvio");
    EXPECT_EQ(Form9->Mapa->bitmap().image().pixel(50, 30), qRgb(10, 200, 30));
    EXPECT_EQ(Form9->FundoMapa->text(), "fundo.bmp");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MapEditorTest, AMapLoadedForAnotherAdventureIsNeitherSavedNorWrittenAtShutDown) {
    open("sala\r\n1\r\n");
    vtest::AdventureSpec other;
    other.name = "outra";
    vtest::writeAdventure(programDir(), other);
    vapp::guarded([&] { Form1->LoadAdventure("outra"); });
    ASSERT_TRUE(errors.empty()) << errors.front();
    QTest::mouseClick(Form9->btGrMap, Qt::LeftButton);
    destroyWindows();
    EXPECT_FALSE(vpath::fileExists(programDir() + "outra/outra.map"));
    EXPECT_EQ(mapLines()[0], "sala");
}

// The "posições" view reads the open adventure's map into the editor's list:
// the list then belongs to that adventure, and an image name entered but not
// yet saved survives the reload a compile makes.
TEST_F(MapEditorTest, PositionsViewNeverMixesAdventuresNorDropsPendingEdits) {
    open("sala\r\n1\r\n");
    vtest::AdventureSpec other;
    other.name = "outra";
    vtest::writeAdventure(programDir(), other);
    vtest::writeFile(programDir() + "outra/outra.map", "hall\r\n2\r\n");
    vtest::writeFile(programDir() + "outra/hall.scp", "");
    vapp::guarded([&] { Form1->LoadAdventure("outra"); });
    Form2->NomeItm.setDirectory(Form1->AdvDir);
    Form2->Rb4->setChecked(true);
    EXPECT_EQ(Form2->ScriptNames(), Lines{"hall"});
    Form2->Rb1->setChecked(true);
    vapp::guarded([&] { Form1->LoadAdventure("teste"); });
    ASSERT_TRUE(errors.empty()) << errors.front();
    destroyWindows();
    EXPECT_EQ(mapLines()[0], "sala");
    EXPECT_EQ(vlines::load(programDir() + "outra/outra.map")[0], "hall");
}

TEST_F(MapEditorTest, AnImageNameEnteredSurvivesTheCompileThatFollows) {
    open();
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    for (const char* f : {"foto.jpg", "vista.png"}) img.save(QString::fromStdString(advDir() + f));
    select(0, 0);
    tile(1);
    name("sala");
    QTest::mouseClick(Form9->btImg, Qt::LeftButton);
    Form9->NomeImg->setText("foto.jpg");
    QTest::keyClick(Form9->NomeImg, Qt::Key_Return);
    QTest::mouseClick(Form9->btMapCpl, Qt::LeftButton);
    QTest::mouseClick(Form9->btIm2, Qt::LeftButton);
    EXPECT_EQ(Form9->Msg2->text(), q("Compilação completa!!!"));
    EXPECT_TRUE(Form2->Rb4->isChecked());
    EXPECT_NE(vtest::readFile(advDir() + "sala.scp").find("#fig,foto.jpg"), std::string::npos);
    EXPECT_EQ(Form9->LstMap[2], "foto.jpg");
    EXPECT_EQ(mapLines()[2], "foto.jpg");
    // The map shortcut reads the file again: a name entered is saved first.
    QTest::mouseClick(Form9->btImg, Qt::LeftButton);
    Form9->NomeImg->setText("vista.png");
    QTest::keyClick(Form9->NomeImg, Qt::Key_Return);
    Menu2->Short7Click();
    EXPECT_EQ(Form9->LstMap[2], "vista.png");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A name entered and not yet saved belongs to its adventure: opening another
// one keeps it for the first one's map file, whether the map editor is
// opened again there or the program ends.
TEST_F(MapEditorTest, AnImageNameEnteredReachesItsOwnAdventureAfterAnotherIsOpened) {
    vtest::AdventureSpec other;
    other.name = "outra";
    vtest::writeAdventure(programDir(), other);
    vtest::writeFile(programDir() + "outra/outra.map", "hall\r\n2\r\n");
    for (const bool reopenMap : {true, false}) {
        SCOPED_TRACE(reopenMap ? "map editor opened in the other" : "program ends");
        std::remove(mapFile().c_str());
        open();
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::blue);
        img.save(QString::fromStdString(advDir() + "foto.jpg"));
        select(0, 0);
        tile(1);
        QTest::mouseClick(Form9->btImg, Qt::LeftButton);
        Form9->NomeImg->setText("foto.jpg");
        QTest::keyClick(Form9->NomeImg, Qt::Key_Return);
        ASSERT_TRUE(Menu2->OpenAdventure("outra"));
        if (reopenMap) {
            Menu2->Short7Click();
            EXPECT_EQ(Form9->LstMap[0], "hall");
        }
        destroyWindows();
        EXPECT_EQ(mapLines()[2], "foto.jpg");
        EXPECT_EQ(vlines::load(programDir() + "outra/outra.map")[0], "hall");
        EXPECT_TRUE(errors.empty()) << errors.front();
        createWindows();
    }
}
