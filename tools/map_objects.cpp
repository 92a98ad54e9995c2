// The map editor's object page: which objects start at the selected position,
// their initial record (the ".obj" file) beside their current record (the
// object table), and moving objects into and out of the position.
#include <QKeyEvent>

#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tools/form8.h"
#include "tools/form9.h"
#include "tools/map_file.h"

namespace {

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
    int row = 0;
    while (row < list->count() && list->item(row)->text().compare(text, Qt::CaseInsensitive) <= 0) ++row;
    list->insertItem(row, text);
}

std::string chosen(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? vtext::fromQ(item->text()) : std::string();
}

// The object's ".obj" file inside the adventure folder.
std::string objectFile(const std::string& id) { return vpath::inside(Form1->AdvDir, id + ".obj"); }

// The initial record, at least eight lines; raises the file-open error when the file is missing.
Lines readRecord(const std::string& id) {
    Lines rec = vlines::load(objectFile(id));
    if (rec.size() < kRecordLines) rec.resize(kRecordLines);
    return rec;
}

QLineEdit* recordEdit(QWidget* page, const char* name, const char* caption, int x, int y, int w) {
    auto* l = new QLabel(vtext::toQ(W(caption)), page);
    l->move(x, y + 3);
    l->adjustSize();
    auto* e = new QLineEdit(page);
    e->setObjectName(name);
    e->setGeometry(x + 42, y, w, 20);
    return e;
}

}  // namespace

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
        b->installEventFilter(this);
    }

    edNome = recordEdit(page, "edNome", "Nome:", 224, 4, 128);
    edDescr = recordEdit(page, "edDescr", "Descr:", 224, 26, 128);
    edLocal = recordEdit(page, "edLocal", "Local:", 224, 48, 128);
    edShape = recordEdit(page, "edShape", "Shape:", 224, 70, 128);
    edTag1 = recordEdit(page, "edTag1", "Tag1:", 224, 92, 128);
    edTag2 = recordEdit(page, "edTag2", "Tag2:", 224, 114, 128);
    edTag3 = recordEdit(page, "edTag3", "Tag3:", 224, 136, 128);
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
    lbNome = recordEdit(page, "lbNome", "Nome:", 4, 182, 128);
    lbDescr = recordEdit(page, "lbDescr", "Descr:", 4, 204, 128);
    lbLocal = recordEdit(page, "lbLocal", "Local:", 4, 226, 128);
    lbShape = recordEdit(page, "lbShape", "Shape:", 4, 248, 128);
    lbTag1 = recordEdit(page, "lbTag1", "Tag1:", 224, 182, 128);
    lbTag2 = recordEdit(page, "lbTag2", "Tag2:", 224, 204, 128);
    lbTag3 = recordEdit(page, "lbTag3", "Tag3:", 224, 226, 128);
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

std::string TForm9::ObjectLocal(const std::string& id) {
    // An object without its file (or with a name outside the folder) starts nowhere.
    if (!vpath::isInside(Form1->AdvDir, id + ".obj") || !vpath::fileExists(Form1->AdvDir + id + ".obj")) return {};
    const Lines rec = vlines::load(Form1->AdvDir + id + ".obj");
    return rec.size() > 3 ? rec[3] : std::string();
}

void TForm9::RefillObjects() {
    ObjPos->clear();
    TotObj->clear();
    setTextColour(btRem, kGrey);
    setTextColour(btInc, kGrey);
    const std::string& name = vmap::cellLine(LstMap, SelectedCell, vmap::kName);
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
            Form1->LoadImage(shape, picture);
        } catch (const VError&) {
        }
    }
    picture->update();
}

}  // namespace

void TForm9::ShowObject(const std::string& id) {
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
    setTextColour(btInc, kNavy);
}

void TForm9::IncludeObject(const std::string& id) {
    const std::string& name = vmap::cellLine(LstMap, SelectedCell, vmap::kName);
    if (!name.empty()) {
        Lines rec = readRecord(id);
        rec[3] = name;
        vlines::save(objectFile(id), rec);
    }
    addSorted(ObjPos, id);
    delete TotObj->takeItem(TotObj->currentRow());
}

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

bool TForm9::edNomeKeyPress(QLineEdit* edit, int key) {
    Msg3->clear();
    if (key != 13) return false;
    // Enter with no object chosen has nothing to write into.
    const std::string id = chosen(ObjPos);
    if (id.empty()) return true;
    QLineEdit* const edits[] = {edNome, edDescr, edLocal, edShape, edTag1, edTag2, edTag3};
    Lines rec = readRecord(id);
    for (int k = 0; k < 7; ++k)
        if (edits[k] == edit) rec[static_cast<size_t>(k + 1)] = vtext::fromQ(edit->text());
    vlines::save(objectFile(id), rec);
    showShape(ShpIni, rec[4]);
    Msg3->setText(vtext::toQ("Ok, alterado."));
    return true;
}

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
    if (vmap::cellLine(LstMap, SelectedCell, vmap::kTile).empty()) return;
    LB14->setText(vtext::toQ(W("Objetos inicialmente na posição")));
    Abook1->setActivePage("Objetos");
    edJan->setProperty("Tag", 2);
    showPanelBesideCell();
}
