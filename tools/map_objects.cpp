// The map editor's object page: which objects start at the selected position,
// their initial record (the ".obj" file) beside their current record (the
// object table), and moving objects into and out of the position.
#include <QKeyEvent>

#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/page_builders.h"
#include "player/form1.h"
#include "tools/form8.h"
#include "tools/form9.h"
#include "tools/map_file.h"

namespace {

// TColor keeps blue in the high byte and red in the low one, so 0x800000 is navy and 0x000080 is
// maroon.
constexpr TColor kNavy = 0x800000;
constexpr TColor kGrey = 0x808080;
constexpr TColor kMaroon = 0x000080;
constexpr int kRecordLines = 8;

void setTextColour(QWidget* w, TColor c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, toQColor(c));
    w->setPalette(pal);
}

// A list kept in name order, letter case ignored, as a sorted list box keeps it.
void addSorted(QListWidget* list, const std::string& item) {
    const QString text = vtext::toQ(item);
    // The new item goes after those that compare equal, so two ids that differ only in case keep
    // their order of arrival.
    int row = 0;
    while (row < list->count() && list->item(row)->text().compare(text, Qt::CaseInsensitive) <= 0) ++row;
    list->insertItem(row, text);
}

std::string chosen(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    // Qt can keep a current item that is no longer selected, so both are asked for. An empty
    // result means that nothing is chosen, and the callers stop on it.
    return item && item->isSelected() ? vtext::fromQ(item->text()) : std::string();
}

// The object's ".obj" file inside the adventure folder.
std::string objectFile(const std::string& id) { return vpath::inside(Form1->AdvDir, id + ".obj"); }

// The initial record, at least eight lines; raises the file-open error when the file is missing.
Lines readRecord(const std::string& id) {
    Lines rec = vlines::load(objectFile(id));
    // Padding makes indexes 0 to 7 valid for the callers. A longer file keeps its extra lines,
    // which go back to disk when the record is saved.
    if (rec.size() < kRecordLines) rec.resize(kRecordLines);
    return rec;
}

}  // namespace

// Builds two groups of seven edits. The "ed" group shows and changes the object's file, the "lb"
// group its record in the table in memory. The order name, description, position, shape and three
// tags must match the record's lines, as the other methods find a field by its place in that
// order.
void TForm9::createObjectsPage(QWidget* page) {
    ObjPos = new QListWidget(page);
    ObjPos->setObjectName("ObjPos");
    QFont bold = ObjPos->font();
    bold.setBold(true);
    ObjPos->setFont(bold);
    ObjPos->setGeometry(4, 4, 105, 128);
    TotObj = new QListWidget(page);
    TotObj->setObjectName("TotObj");
    TotObj->setGeometry(113, 4, 105, 128);
    btRem = new QLabel(vtext::toQ("Remover"), page);
    btRem->setObjectName("btRem");
    btRem->setGeometry(4, 134, 105, 18);
    btInc = new QLabel(vtext::toQ("Incluir"), page);
    btInc->setObjectName("btInc");
    btInc->setGeometry(113, 134, 105, 18);
    for (QLabel* b : {btRem, btInc}) {
        QFont f = b->font();
        f.setBold(true);
        f.setUnderline(true);
        b->setFont(f);
        b->setCursor(Qt::PointingHandCursor);
        setTextColour(b, kGrey);
        // A QLabel has no clicked signal, so the form itself watches the events of both labels, as
        // it does for the edits below.
        b->installEventFilter(this);
    }

    edNome = vpage::labelledEdit(page, "edNome", "Nome:", 224, 4, 42, 128, 20);
    edDescr = vpage::labelledEdit(page, "edDescr", "Descr:", 224, 26, 42, 128, 20);
    edLocal = vpage::labelledEdit(page, "edLocal", "Local:", 224, 48, 42, 128, 20);
    edShape = vpage::labelledEdit(page, "edShape", "Shape:", 224, 70, 42, 128, 20);
    edTag1 = vpage::labelledEdit(page, "edTag1", "Tag1:", 224, 92, 42, 128, 20);
    edTag2 = vpage::labelledEdit(page, "edTag2", "Tag2:", 224, 114, 42, 128, 20);
    edTag3 = vpage::labelledEdit(page, "edTag3", "Tag3:", 224, 136, 42, 128, 20);
    ShpIni = new Picture(page, "ShpIni");
    ShpIni->setGeometry(398, 4, 60, 60);
    ShpIni->Stretch = true;
    btScr = new QPushButton(vtext::toQ("Script"), page);
    btScr->setObjectName("btScr");
    btScr->setGeometry(398, 70, 60, 24);
    connect(btScr, &QPushButton::clicked, this, [this] { V_GUARD(btScrClick()); });

    auto* heading = new QLabel(vtext::toQ(W("Situação atual do objeto:")), page);
    heading->move(4, 162);
    heading->adjustSize();
    lbNome = vpage::labelledEdit(page, "lbNome", "Nome:", 4, 182, 42, 128, 20);
    lbDescr = vpage::labelledEdit(page, "lbDescr", "Descr:", 4, 204, 42, 128, 20);
    lbLocal = vpage::labelledEdit(page, "lbLocal", "Local:", 4, 226, 42, 128, 20);
    lbShape = vpage::labelledEdit(page, "lbShape", "Shape:", 4, 248, 42, 128, 20);
    lbTag1 = vpage::labelledEdit(page, "lbTag1", "Tag1:", 224, 182, 42, 128, 20);
    lbTag2 = vpage::labelledEdit(page, "lbTag2", "Tag2:", 224, 204, 42, 128, 20);
    lbTag3 = vpage::labelledEdit(page, "lbTag3", "Tag3:", 224, 226, 42, 128, 20);
    ShpAtu = new Picture(page, "ShpAtu");
    ShpAtu->setGeometry(398, 182, 60, 60);
    ShpAtu->Stretch = true;

    Msg3 = new QLabel(page);
    Msg3->setObjectName("Msg3");
    Msg3->setFont(pixelFont("Arial", 13, true, true));
    setTextColour(Msg3, kMaroon);
    Msg3->setGeometry(4, 290, 450, 20);

    for (QLineEdit* e : {edNome, edDescr, edLocal, edShape, edTag1, edTag2, edTag3, lbNome, lbDescr, lbLocal, lbShape,
                         lbTag1, lbTag2, lbTag3})
        e->installEventFilter(this);
    connect(ObjPos, &QListWidget::itemClicked, this, [this] { V_GUARD(ObjPosClick()); });
    connect(TotObj, &QListWidget::itemClicked, this, [this] { V_GUARD(TotObjClick()); });
}

// Gives the position in which the object starts, read from disk at each call, so a change just
// saved is seen by the next refill.
std::string TForm9::ObjectLocal(const std::string& id) {
    // An object without its file (or with a name outside the folder) starts nowhere.
    if (!vpath::isInside(Form1->AdvDir, id + ".obj") || !vpath::fileExists(Form1->AdvDir + id + ".obj")) return {};
    const Lines rec = vlines::load(Form1->AdvDir + id + ".obj");
    // A file of three lines or fewer has no position line and counts as starting nowhere.
    return rec.size() > 3 ? rec[3] : std::string();
}

// Splits the objects between the two lists: ObjPos gets those that start at the selected cell,
// TotObj the others, including objects that start at another position. Nothing is chosen
// afterwards, so both labels go grey and the edits and pictures are emptied.
void TForm9::RefillObjects() {
    ObjPos->clear();
    TotObj->clear();
    setTextColour(btRem, kGrey);
    setTextColour(btInc, kGrey);
    const std::string& name = vmap::cellLine(LstMap, SelectedCell, vmap::kName);
    // Without this test an unnamed cell would match each object that starts nowhere, since both
    // names are empty.
    if (!name.empty() && Form1)
        for (const std::string& id : Form1->Objs.Items) addSorted(ObjectLocal(id) == name ? ObjPos : TotObj, id);
    for (QLineEdit* e : {edNome, edDescr, edLocal, edShape, edTag1, edTag2, edTag3, lbNome, lbDescr, lbLocal, lbShape,
                         lbTag1, lbTag2, lbTag3})
        e->clear();
    ShpIni->clearPicture();
    ShpAtu->clearPicture();
    ShpIni->update();
    ShpAtu->update();
    setIndicator(lbObj, ObjPos->count() > 0);
}

namespace {

// "defobj.gif" first, then the shape over it; a picture that does not load
// leaves what the control showed.
void showShape(Picture* picture, const std::string& shape) {
    vapp::guarded([&] { Form1->LoadImage("defobj.gif", picture); });
    if (!shape.empty()) {
        try {
            // The default picture is already loaded, so a shape that fails here simply leaves that
            // one on view.
            Form1->LoadImage(shape, picture);
        } catch (const VError&) {
        }
    }
    picture->update();
}

}  // namespace

void TForm9::ShowObject(const std::string& id) {
    // Read before any edit is touched: if the file is missing, the error leaves the page as it
    // was.
    const Lines rec = readRecord(id);
    QLineEdit* const initial[] = {edNome, edDescr, edLocal, edShape, edTag1, edTag2, edTag3};
    for (int k = 0; k < 7; ++k) initial[k]->setText(vtext::toQ(rec[static_cast<size_t>(k + 1)]));
    showShape(ShpIni, rec[4]);
    const Lines& table = Form1->Objects;
    QLineEdit* const current[] = {lbNome, lbDescr, lbLocal, lbShape, lbTag1, lbTag2, lbTag3};
    for (long long k = 0; k < Form1->Objs.count(); ++k) {
        const size_t base = static_cast<size_t>(kRecordLines * k);
        if (base + 7 >= table.size() || table[base] != id) continue;
        for (int j = 0; j < 7; ++j) current[j]->setText(vtext::toQ(table[base + static_cast<size_t>(j + 1)]));
        showShape(ShpAtu, table[base + 4]);
    }
}

void TForm9::ObjPosClick() {
    Msg3->clear();
    setTextColour(btRem, kNavy);
    const std::string id = chosen(ObjPos);
    if (!id.empty()) ShowObject(id);
}

void TForm9::TotObjClick() {
    Msg3->clear();
    // Only the label is lit. The edits are not filled, because Enter in them writes to the object
    // chosen in ObjPos, not to this one.
    setTextColour(btInc, kNavy);
}

// Makes the selected position the object's starting place. The id must be that of the current row
// of TotObj, because that row is the one taken out at the end. The file is saved before the lists
// change, so a failed read or save leaves both lists as they were.
void TForm9::IncludeObject(const std::string& id) {
    const std::string& name = vmap::cellLine(LstMap, SelectedCell, vmap::kName);
    if (!name.empty()) {
        Lines rec = readRecord(id);
        rec[3] = name;
        vlines::save(objectFile(id), rec);
    }
    addSorted(ObjPos, id);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete TotObj->takeItem(TotObj->currentRow());
}

// The reverse of IncludeObject: the position line is emptied, so ObjectLocal finds no start for
// the object. The file stays, and the table with the current state is not touched. Here the id
// must belong to the current row of ObjPos.
void TForm9::RemoveObject(const std::string& id) {
    Lines rec = readRecord(id);
    rec[3].clear();
    vlines::save(objectFile(id), rec);
    addSorted(TotObj, id);
    delete ObjPos->takeItem(ObjPos->currentRow());
}

void TForm9::btIncClick() {
    Msg3->clear();
    const std::string id = chosen(TotObj);
    if (id.empty()) return;
    IncludeObject(id);
    Msg3->setText(vtext::toQ(W("Ok, incluído.")));
    // The indicator follows the list, so it is set after the move: the first object included turns
    // it on.
    setIndicator(lbObj, ObjPos->count() > 0);
}

void TForm9::btRemClick() {
    Msg3->clear();
    const std::string id = chosen(ObjPos);
    if (id.empty()) return;
    RemoveObject(id);
    Msg3->setText(vtext::toQ("Ok, removido."));
    setIndicator(lbObj, ObjPos->count() > 0);
}

// Serves the seven edits of the initial record. True swallows the key, false lets the edit handle
// it; only Enter (13) is swallowed, even when no object is chosen.
bool TForm9::edNomeKeyPress(QLineEdit* edit, int key) {
    Msg3->clear();
    if (key != 13) return false;
    // Enter with no object chosen has nothing to write into.
    const std::string id = chosen(ObjPos);
    if (id.empty()) return true;
    QLineEdit* const edits[] = {edNome, edDescr, edLocal, edShape, edTag1, edTag2, edTag3};
    // The record is read again and one line replaced, so text typed into another edit but not
    // confirmed with Enter is not saved.
    Lines rec = readRecord(id);
    for (int k = 0; k < 7; ++k)
        if (edits[k] == edit) rec[static_cast<size_t>(k + 1)] = vtext::fromQ(edit->text());
    vlines::save(objectFile(id), rec);
    showShape(ShpIni, rec[4]);
    Msg3->setText(vtext::toQ("Ok, alterado."));
    return true;
}

// The counterpart for the current record: Enter changes the table in memory and writes no file.
// Keys are swallowed as in edNomeKeyPress.
bool TForm9::lbNomeKeyPress(QLineEdit* edit, int key) {
    Msg3->clear();
    if (key != 13) return false;
    const std::string id = chosen(ObjPos);
    if (id.empty()) return true;
    Lines& table = Form1->Objects;
    for (long long k = 0; k < Form1->Objs.count(); ++k) {
        const size_t base = static_cast<size_t>(kRecordLines * k);
        if (base + 7 >= table.size() || table[base] != id) continue;
        QLineEdit* const edits[] = {lbNome, lbDescr, lbLocal, lbShape, lbTag1, lbTag2, lbTag3};
        for (int j = 0; j < 7; ++j)
            if (edits[j] == edit) table[base + static_cast<size_t>(j + 1)] = vtext::fromQ(edit->text());
        showShape(ShpAtu, vtext::fromQ(lbShape->text()));
        Msg3->setText(vtext::toQ("Ok, alterado."));
        break;
    }
    return true;
}

void TForm9::btScrClick() {
    Msg3->clear();
    const std::string& name = vmap::cellLine(LstMap, SelectedCell, vmap::kName);
    // Nothing to open for a cell without name or a position without its script.
    if (name.empty() || !vpath::isInside(Form1->AdvDir, name + ".scp") ||
        !vpath::fileExists(Form1->AdvDir + name + ".scp"))
        return;
    if (Form8) Form8->OpenScript(name + ".scp");
}

void TForm9::btObjClick() {
    Msg3->clear();
    // The raw line is tested instead of tileOf, which gives 0 both for an empty line and for tile
    // type 0.
    if (vmap::cellLine(LstMap, SelectedCell, vmap::kTile).empty()) return;
    LB14->setText(vtext::toQ(W("Objetos inicialmente na posição")));
    Abook1->setActivePage("Objetos");
    edJan->setProperty("Tag", 2);
    showPanelBesideCell();
}
