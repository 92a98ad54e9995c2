// The tools window's objects page: one object at a time, its initial record
// (its ".obj" file) beside its current record (the object table), creating
// objects, mirroring the initial record over the current one, and the object's
// script written from a template.
#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/page_builders.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/map_file.h"

namespace {

// Edits the two records kept for an object: the initial one in its own file and the current one in
// the table Form1->Objects, which is saved as a whole. A click in the list goes through
// lsObjsClick to ShowObject, which fills both columns and puts the id in lbNoOb. The save and
// mirror buttons take their object from that label through shownObject, not from the list's
// selection, so label and edits must change together. Creating an object extends the id list, the
// table and the list widget, and the script button writes a template when the object has no script
// yet.
constexpr TColor kMaroon = 0x000080;
constexpr int kRecordLines = 8;
// Shown before an object is chosen; shownObject treats it like an empty label.
const char* const kNoObject = "...";

// The object file of an id, inside the adventure folder.
std::string objectPath(const std::string& id) { return vpath::inside(Form1->AdvDir, id + ".obj"); }

// The initial record; a missing file or one shorter than eight lines is an error.
Lines loadRecord(const std::string& id) {
    Lines rec = vlines::load(objectPath(id));
    if (rec.size() < kRecordLines) throwListIndex(static_cast<long long>(rec.size()));
    return rec;
}

// The page with no object shown: labels and edits emptied.
void clearObjectFields(TForm2& f) {
    // Emptying lbNoOb also disarms the save and mirror buttons, since shownObject then finds no
    // object.
    for (QLabel* l : {f.lbNoOb, f.Lb15}) l->clear();
    for (QLineEdit* e : {f.StiNom, f.StiDsc, f.StiLoc, f.StiShp, f.StiTag2, f.StiTag3, f.AtuNom, f.AtuDsc, f.AtuLoc,
                         f.AtuShp, f.AtuTag2, f.AtuTag3})
        e->clear();
    // Tag1 shows "-" rather than nothing, the value a new object gets.
    f.StiTag->setText("-");
    f.AtuTag->setText("-");
    f.ShpIni->clearPicture();
    f.ShpAtu->clearPicture();
    f.ShpIni->update();
    f.ShpAtu->update();
}

void saveObjectTable() {
    // Without an open adventure there is no name to build the file from, so nothing is written.
    if (!Form1->AdvName.empty()) vlines::save(Form1->AdvDir + Form1->AdvName + ".obx", Form1->Objects);
}

// "defobj.gif" first, then the named picture; load errors are ignored.
void showShape(Picture* picture, const std::string& shape) {
    picture->bitmap().pixelFormat = PixelFormat::pf24bit;
    try {
        // Loaded first so that a missing or unreadable shape leaves the default picture in view.
        // The two loads are caught separately, so a missing default does not stop the named one.
        Form1->LoadImage("defobj.gif", picture);
    } catch (const VError&) {
    }
    if (!shape.empty()) try {
            Form1->LoadImage(shape, picture);
        } catch (const VError&) {
        }
    picture->update();
}

}  // namespace

TColor TForm2::captionColour(const QPushButton* b) { return fromQRgb(b->palette().color(QPalette::ButtonText).rgb()); }

void TForm2::createObjectsPage(QWidget* page) {
    lsObjs = new QListWidget(page);
    lsObjs->setObjectName("lsObjs");
    lsObjs->setGeometry(5, 5, 200, 380);
    // Items run down and then wrap into a new column: 25 pixels each in a height of 380 gives 15
    // to a column, and two columns of 90 fit the width of 200.
    lsObjs->setFlow(QListView::TopToBottom);
    lsObjs->setWrapping(true);
    lsObjs->setResizeMode(QListView::Adjust);
    lsObjs->setGridSize(QSize(90, 25));
    // The order is made by the code: ResetObjectsPage keeps that of Form1's ids and
    // addSortedObject picks the row of a new one.
    lsObjs->setSortingEnabled(false);

    lbNoOb = new QLabel(vtext::toQ(kNoObject), page);
    lbNoOb->setObjectName("lbNoOb");
    lbNoOb->setFont(pixelFont("Arial", 16, true));
    lbNoOb->setGeometry(215, 5, 250, 22);
    auto* h1 = new QLabel(vtext::toQ("Status inicial do objeto:"), page);
    h1->move(215, 30);
    h1->adjustSize();
    StiNom = vpage::labelledEdit(page, "StiNom", "Nome:", 215, 50, 48, 170, 22);
    StiDsc = vpage::labelledEdit(page, "StiDsc", "Descr:", 215, 76, 48, 170, 22);
    StiLoc = vpage::labelledEdit(page, "StiLoc", "Local:", 215, 102, 48, 170, 22);
    StiShp = vpage::labelledEdit(page, "StiShp", "Shape:", 215, 128, 48, 170, 22);
    StiTag = vpage::labelledEdit(page, "StiTag", "Tag1:", 215, 154, 48, 170, 22);
    StiTag2 = vpage::labelledEdit(page, "StiTag2", "Tag2:", 215, 180, 48, 170, 22);
    StiTag3 = vpage::labelledEdit(page, "StiTag3", "Tag3:", 215, 206, 48, 170, 22);
    ShpIni = new Picture(page, "ShpIni");
    ShpIni->setGeometry(440, 50, 120, 120);
    ShpIni->Stretch = true;
    btObj = vpage::button(page, "btObj", "gravar", 440, 176, 80);

    Lb15 = new QLabel(page);
    Lb15->setObjectName("Lb15");
    Lb15->setFont(pixelFont("Arial", 16, true));
    Lb15->setGeometry(580, 5, 230, 22);
    auto* h2 = new QLabel(vtext::toQ("Status atual do objeto:"), page);
    h2->move(580, 30);
    h2->adjustSize();
    AtuNom = vpage::labelledEdit(page, "AtuNom", "Nome:", 580, 50, 48, 170, 22);
    AtuDsc = vpage::labelledEdit(page, "AtuDsc", "Descr:", 580, 76, 48, 170, 22);
    AtuLoc = vpage::labelledEdit(page, "AtuLoc", "Local:", 580, 102, 48, 170, 22);
    AtuShp = vpage::labelledEdit(page, "AtuShp", "Shape:", 580, 128, 48, 170, 22);
    AtuTag = vpage::labelledEdit(page, "AtuTag", "Tag1:", 580, 154, 48, 170, 22);
    AtuTag2 = vpage::labelledEdit(page, "AtuTag2", "Tag2:", 580, 180, 48, 170, 22);
    AtuTag3 = vpage::labelledEdit(page, "AtuTag3", "Tag3:", 580, 206, 48, 170, 22);
    ShpAtu = new Picture(page, "ShpAtu");
    ShpAtu->setGeometry(580, 236, 120, 120);
    ShpAtu->Stretch = true;
    btObx = vpage::button(page, "btObx", "gravar", 710, 236, 80);
    btDup = vpage::button(page, "btDup", "espelhar", 440, 236, 100);

    Edit5 = new QLineEdit(page);
    Edit5->setObjectName("Edit5");
    Edit5->setGeometry(215, 300, 130, 24);
    SpeedButton2 = vpage::button(page, "SpeedButton2", "criar objeto", 350, 299, 100);
    SpeedButton3 = vpage::button(page, "SpeedButton3", "editar script", 215, 340, 110);
    // The three buttons share a parent, so Qt keeps them exclusive. They choose the template that
    // SpeedButton3Click writes for an object without a script.
    Oj1 = new QRadioButton(vtext::toQ("Msg"), page);
    Oj1->setObjectName("Oj1");
    Oj1->setGeometry(330, 343, 60, 20);
    Oj2 = new QRadioButton(vtext::toQ("Display"), page);
    Oj2->setObjectName("Oj2");
    Oj2->setGeometry(390, 343, 75, 20);
    Oj3 = new QRadioButton(vtext::toQ("Memo"), page);
    Oj3->setObjectName("Oj3");
    Oj3->setGeometry(470, 343, 70, 20);
    Oj1->setChecked(true);

    // Never meant to be looked at: it is loaded to measure a picture's width for the Display
    // template. The page "Vago" has to exist before this one is built.
    GrpTmp = new Picture(Abook->page("Vago"), "GrpTmp");

    connect(lsObjs, &QListWidget::itemClicked, this, [this] { V_GUARD(lsObjsClick()); });
    connect(btObj, &QPushButton::clicked, this, [this] { V_GUARD(btObjClick()); });
    connect(btObx, &QPushButton::clicked, this, [this] { V_GUARD(btObxClick()); });
    connect(btDup, &QPushButton::clicked, this, [this] { V_GUARD(btDupClick()); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { V_GUARD(SpeedButton2Click()); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { V_GUARD(SpeedButton3Click()); });
}

// Finds the column by comparing the watched widget with its edits. True means the key was handled;
// false lets it go on to the edit.
bool TForm2::objectsPageKey(QObject* watched, int key) {
    for (QLineEdit* e : {StiNom, StiDsc, StiLoc, StiShp, StiTag, StiTag2, StiTag3})
        if (watched == e) return StiNomKeyPress(e, key);
    for (QLineEdit* e : {AtuNom, AtuDsc, AtuLoc, AtuShp, AtuTag, AtuTag2, AtuTag3})
        if (watched == e) return AtuNomKeyPress(e, key);
    return false;
}

void TForm2::ResetObjectsPage() {
    lsObjs->clear();
    for (const std::string& id : Form1->Objs.Items) lsObjs->addItem(vtext::toQ(id));
    // The fields may still hold an object of the former list; cleared, they cannot be saved under
    // its id.
    clearObjectFields(*this);
}

void TForm2::lsObjsClick() {
    Msg->clear();
    const QListWidgetItem* item = lsObjs->currentItem();
    // Qt can keep a current item that is no longer selected, so both are tested.
    if (!item || !item->isSelected()) return;
    const std::string id = vtext::fromQ(item->text());
    // The edits always hold the object the labels name. The object's own file
    // decides, not the file list, which another page may have pointed at other
    // files; an object without its file shows nothing, so no save can give it
    // the edits of the one shown before.
    if (!vpath::fileExists(objectPath(id))) return clearObjectFields(*this);
    ShowObject(id);
}

void TForm2::ShowObject(const std::string& id) {
    // Read first: a record that does not load leaves the page as it was.
    const Lines rec = loadRecord(id);
    lbNoOb->setText(vtext::toQ(id));
    Lb15->setText(vtext::toQ(id));
    vpage::setButtonTextColour(btObj, clBlack);
    vpage::setButtonTextColour(btObx, clBlack);
    QLineEdit* const initial[] = {StiNom, StiDsc, StiLoc, StiShp, StiTag, StiTag2, StiTag3};
    for (int k = 0; k < 7; ++k) initial[k]->setText(vtext::toQ(rec[static_cast<size_t>(k + 1)]));
    showShape(ShpIni, rec[4]);

    QLineEdit* const current[] = {AtuNom, AtuDsc, AtuLoc, AtuShp, AtuTag, AtuTag2, AtuTag3};
    // The table may hold no record of this id, and the edits must not keep the values of the
    // object shown before.
    for (QLineEdit* e : current) e->clear();
    AtuTag->setText("-");
    const Lines& table = Form1->Objects;
    for (long long i = 0; i < Form1->Objs.count(); ++i) {
        const size_t base = static_cast<size_t>(kRecordLines * i);
        // Records are matched by id, not by position in the id list. The bound skips places where
        // a short table has no full record.
        if (base + 7 >= table.size() || table[base] != id) continue;
        for (int k = 0; k < 7; ++k) current[k]->setText(vtext::toQ(table[base + static_cast<size_t>(k + 1)]));
        showShape(ShpAtu, table[base + 4]);
    }
}

bool TForm2::StiNomKeyPress(QLineEdit*, int key) {
    // The maroon caption marks edits not yet saved. It is set on every key that arrives, even one
    // that changes no text, and goes black again when btObjClick saves.
    vpage::setButtonTextColour(btObj, kMaroon);
    Msg->clear();
    if (key != 13) return false;
    const std::string shape = vtext::fromQ(StiShp->text());
    // The preview is refreshed only for an existing file inside the adventure folder. A shape that
    // fails the test is still saved as typed.
    if (!shape.empty() && vpath::isInside(Form1->AdvDir, shape) && vpath::fileExists(Form1->AdvDir + shape))
        showShape(ShpIni, shape);
    btObjClick();
    return true;
}

// The counterpart of StiNomKeyPress for the current record: Enter refreshes the preview and saves
// into the object table instead of the object's file.
bool TForm2::AtuNomKeyPress(QLineEdit*, int key) {
    vpage::setButtonTextColour(btObx, kMaroon);
    Msg->clear();
    if (key != 13) return false;
    const std::string shape = vtext::fromQ(AtuShp->text());
    if (!shape.empty() && vpath::isInside(Form1->AdvDir, shape) && vpath::fileExists(Form1->AdvDir + shape))
        showShape(ShpAtu, shape);
    btObxClick();
    return true;
}

namespace {

std::string shownObject() {
    const std::string id = vtext::fromQ(Form2->lbNoOb->text());
    return id == kNoObject ? std::string() : id;
}

}  // namespace

void TForm2::btObjClick() {
    const std::string id = shownObject();
    if (id.empty()) {
        Msg->setText(vtext::toQ("Nenhum objeto selecionado!"));
        return;
    }
    Lines rec = loadRecord(id);
    QLineEdit* const initial[] = {StiNom, StiDsc, StiLoc, StiShp, StiTag, StiTag2, StiTag3};
    for (int k = 0; k < 7; ++k) rec[static_cast<size_t>(k + 1)] = vtext::fromQ(initial[k]->text());
    vlines::save(objectPath(id), rec);
    // Reached only when the save did not throw, so a failed save leaves the caption as it was.
    vpage::setButtonTextColour(btObj, clBlack);
    Msg->setText(vtext::toQ("Status inicial do objeto alterado com sucesso!"));
}

void TForm2::btObxClick() {
    const std::string id = shownObject();
    if (id.empty()) {
        Msg->setText(vtext::toQ("Nenhum objeto selecionado!"));
        return;
    }
    Lines& table = Form1->Objects;
    QLineEdit* const current[] = {AtuNom, AtuDsc, AtuLoc, AtuShp, AtuTag, AtuTag2, AtuTag3};
    for (long long i = 0; i < Form1->Objs.count(); ++i) {
        const size_t base = static_cast<size_t>(kRecordLines * i);
        if (base + 7 >= table.size() || table[base] != id) continue;
        for (int k = 0; k < 7; ++k) table[base + static_cast<size_t>(k + 1)] = vtext::fromQ(current[k]->text());
        saveObjectTable();
        vpage::setButtonTextColour(btObx, clBlack);
        Msg->setText(vtext::toQ("Status atual do objeto alterado com sucesso!"));
        return;
    }
}

void TForm2::btDupClick() {
    Msg->clear();
    const std::string id = shownObject();
    if (id.empty()) {
        Msg->setText(vtext::toQ("Nenhum objeto selecionado!"));
        return;
    }
    QLineEdit* const initial[] = {StiNom, StiDsc, StiLoc, StiShp, StiTag, StiTag2, StiTag3};
    QLineEdit* const current[] = {AtuNom, AtuDsc, AtuLoc, AtuShp, AtuTag, AtuTag2, AtuTag3};
    Lines& table = Form1->Objects;
    for (long long i = 0; i < Form1->Objs.count(); ++i) {
        const size_t base = static_cast<size_t>(kRecordLines * i);
        if (base + 7 >= table.size() || table[base] != id) continue;
        for (int k = 0; k < 7; ++k) {
            // Takes the edits as they stand, so initial values typed but not yet saved to the
            // object's file are mirrored too.
            table[base + static_cast<size_t>(k + 1)] = vtext::fromQ(initial[k]->text());
            current[k]->setText(initial[k]->text());
        }
        saveObjectTable();
        vpage::setButtonTextColour(btObx, clBlack);
    }
    Msg->setText(vtext::toQ(W("Objeto espelhado (situação atual = situação inicial)!")));
}

void TForm2::SpeedButton2Click() {
    Msg->clear();
    const std::string n = vtext::fromQ(Edit5->text());
    if (n.empty()) {
        Msg->setText(vtext::toQ(W("Defina um nome para o objeto (sem extensão)!")));
        return;
    }
    // The extension is added by objectPath, so "chave" becomes "chave.obj".
    if (n.find('.') != std::string::npos) {
        Msg->setText(vtext::toQ(W("Defina um nome sem extensão!")));
        return;
    }
    // Ids that name the same file are the same object: file names match whatever the letter case.
    for (const std::string& id : Form1->Objs.Items)
        if (vtext::toQ(id).compare(vtext::toQ(n), Qt::CaseInsensitive) == 0) {
            Msg->setText(vtext::toQ(W("Já existe um objeto com este nome!")));
            return;
        }
    // With no adventure open there is no folder to create the object in.
    if (Form1->AdvName.empty()) return;
    // A name the folder cannot hold is refused before anything changes.
    vmap::checkFileStem(n, ".obj");
    const std::string path = objectPath(n);

    std::string display = vstr::lowerAscii(n);
    // For "CHAVE" the display name becomes "chave" and then "Chave". The name was tested for being
    // empty above, so there is a first character.
    display[0] = vstr::upperAscii(display.substr(0, 1))[0];
    const Lines rec = {n, display, "um(a) " + n, "", "", "-", "0", "0"};
    // Written before the lists change: if this throws, neither the id list nor the table knows the
    // object.
    vlines::save(path, rec);
    Form1->Objs.add(n);
    addSortedObject(n);
    vlines::save(Form1->AdvDir + Form1->AdvName + ".obz", Form1->Objs.Items);
    // The id list and the table grow together, because the searches use the number of ids as the
    // number of records to look through.
    Form1->Objects.insert(Form1->Objects.end(), rec.begin(), rec.end());
    saveObjectTable();
    Msg->setText(vtext::toQ("Objeto criado com sucesso!"));
    NomeItm.update();
}

// Expects the list to be sorted already. "Chave" goes between "anel" and "porta", at row 1; an
// equal text is passed over, and an empty list gives row 0.
void TForm2::addSortedObject(const std::string& id) {
    const QString text = vtext::toQ(id);
    int row = 0;
    while (row < lsObjs->count() && lsObjs->item(row)->text().compare(text, Qt::CaseInsensitive) <= 0) ++row;
    lsObjs->insertItem(row, text);
}

void TForm2::SpeedButton3Click() {
    Msg->clear();
    const QListWidgetItem* item = lsObjs->currentItem();
    if (!item || !item->isSelected()) {
        Msg->setText(vtext::toQ("Nenhum objeto selecionado!"));
        return;
    }
    // Must come before ScriptModified is reset below, or the warning could not appear.
    if (KeepUnsavedScript()) return;
    const std::string id = vtext::fromQ(item->text());
    ScriptModified = false;
    showWarning(false);
    const std::string path = vpath::inside(Form1->AdvDir, id + ".scp");
    Lines lines;
    if (vpath::fileExists(path)) lines = vlines::load(path);
    // A missing script and an empty one are treated alike: both get a template, which is saved at
    // once. A script with lines is opened untouched.
    if (lines.empty()) {
        // The template uses the edits of the initial record as they stand on the page, not the
        // object's file.
        const std::string nom = vtext::fromQ(StiNom->text()), dsc = vtext::fromQ(StiDsc->text());
        std::string s = vtext::fromQ(StiShp->text());
        if (s.empty()) s = "defobj.gif";
        const int w = Form1->Tela ? Form1->Tela->width() : 0, h = Form1->Tela ? Form1->Tela->height() : 0;
        lines.push_back("//=== Objeto: " + nom + " =================");
        if (Oj2->isChecked()) {
            // The picture's width: the measuring picture keeps its last one when this one does not load.
            try {
                Form1->LoadImage(s, GrpTmp);
            } catch (const VError&) {
            }
            const int g = GrpTmp->bitmap().width();
            lines.push_back("  display " + s + ",tel,0,0");
            lines.push_back("  '" + nom + ": " + dsc + "." + "'");
            // Text starts 10 pixels right of the picture and takes the remaining width. With g =
            // 200 and a screen of 640 by 480 the line ends in 210,0,430,480.
            lines.push_back("  display $,tel," + vstr::intToStr(g + 10) + ",0," + vstr::intToStr(w - g - 10) + "," +
                            vstr::intToStr(h));
        } else if (Oj3->isChecked()) {
            lines.push_back("  '#fig," + s + ",,,,,,left ");
            lines.push_back("  " + nom + ": " + dsc + "." + "'");
            lines.push_back("  memo= $,0,0," + vstr::intToStr(w) + "," + vstr::intToStr(h) + "," +
                            vstr::intToStr(Form1->FontSize + 6) + ",808080,E0E0E0,4");
        } else {
            lines.push_back("  cls");
            lines.push_back("  display " + s + ",tel,0,0,200,200");
            lines.push_back("  msg= " + dsc + ".");
        }
        lines.push_back("  fim");
        vlines::save(path, lines);
    }
    Abook->setActivePage("Script");
    putScript(id + ".scp", lines);
    Fonte->repaint();
    Lb1->clear();
    Fonte->setFocus();
    setSaveCaptionColour(clBlack);
    // Points the shared file list at the scripts before the script list is filled from it.
    NomeItm.setDirectory(Form1->AdvDir);
    NomeItm.setMask("*.scp");
    FillScriptListFromFileList();
}

bool TForm2::KeepUnsavedScript() {
    // False lets the caller go on: nothing was modified, or the author turned the warning off.
    if (!ScriptModified || !ckScg->isChecked()) return false;
    Abook->setActivePage("Script");
    showWarning(true);
    // The warning stops the caller once. With the flag cleared, a second try goes through unless
    // the script has been marked as modified again.
    ScriptModified = false;
    return true;
}
