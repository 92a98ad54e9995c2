// The tools window's script page: the script list with its filters, and the
// editor's new, load, save and run with the modified-script warning.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/page_builders.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/form5.h"
#include "tools/form8.h"
#include "tools/form9.h"
#include "tools/menu2.h"
#include "tools/tool_titlebar.h"

namespace {

constexpr TColor kMaroon = 0x000080;  // red 128
// Heights of the warning panel: 2000 lies far below the page, so moving the panel there hides it.
constexpr int kWarningShown = 320, kWarningHidden = 2000;
// Stands in the file name label while the editor holds no script; EditorHoldsScript tests for it.
const char* const kNoScript = "...";


// A file name without its last four characters (its extension).
std::string stem4(const std::string& fileName) {
    // "porta.scp" gives "porta"; a name of four characters or fewer gives an empty string.
    return fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
}

// An editor shows a script's lines joined by line breaks, so a file that ends
// in empty lines comes back with one fewer: trailing empty lines are compared
// as absent on both sides.
Lines withoutTrailingEmptyLines(Lines lines) {
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace

// --- File list ---------------------------------------------------------------

void FileList::setDirectory(const std::string& folder) {
    // The stored folder ends with the separator unless it is empty. Both setters read the folder
    // again, so after a change of folder and mask the second call decides the list.
    Directory = folder;
    if (!Directory.empty() && Directory.back() != vpath::kSep) Directory += vpath::kSep;
    update();
}

void FileList::setMask(const std::string& mask) {
    Mask = mask;
    update();
}

void FileList::update() {
    Items.clear();
    // With no folder, or one that does not exist, the list stays empty.
    if (Directory.empty() || !vpath::dirExists(Directory)) return;
    QDir dir(QString::fromStdString(vpath::resolve(Directory)));
    // Masks match whatever the letter case, as on the system the adventures come from.
    const QStringList masks = vtext::toQ(Mask).split(u';', Qt::SkipEmptyParts);
    // Several masks can be joined by ";", as in "*.scp;*.pro". Hidden files are listed too, but no
    // folders.
    for (const QString& f : dir.entryList(masks, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
        Items.push_back(vtext::fromQ(f));
}

// Looks in the list as last read, not on the disk, so a name is found only when the current folder
// and mask let it in.
bool FileList::has(const std::string& fileName) const {
    const QString want = vtext::toQ(fileName);
    for (const std::string& item : Items)
        if (vtext::toQ(item).compare(want, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// --- Page --------------------------------------------------------------------

void TForm2::createScriptPage(QWidget* page) {
    NoScps = new QListWidget(page);
    NoScps->setObjectName("NoScps");
    NoScps->setFont(pixelFont("Arial", 16));
    NoScps->setGeometry(5, 5, 200, 300);
    setListColumns(NoScps, NoScpsColumns);

    Rb1 = new QRadioButton(QStringLiteral("todos"), page);
    Rb1->setObjectName("Rb1");
    Rb1->setGeometry(5, 310, 95, 20);
    Rb2 = new QRadioButton(QStringLiteral("objetos"), page);
    Rb2->setObjectName("Rb2");
    Rb2->setGeometry(100, 310, 105, 20);
    Rb3 = new QRadioButton(QStringLiteral("personagens"), page);
    Rb3->setObjectName("Rb3");
    Rb3->setGeometry(5, 330, 95, 20);
    Rb4 = new QRadioButton(vtext::toQ(W("posições")), page);
    Rb4->setObjectName("Rb4");
    Rb4->setGeometry(100, 330, 105, 20);
    // Each second button sits clear of its neighbour's caption, whatever the font.
    for (auto [left, right] : {std::pair{Rb1, Rb2}, std::pair{Rb3, Rb4}}) {
        // A left button 120 wide at x 5 ends at 124, so its neighbour starts at 130 and gets at
        // most 75, which keeps it within the list's right edge.
        left->resize(left->sizeHint().width(), 20);
        right->move(std::max(100, left->geometry().right() + 6), right->y());
        right->resize(std::min(right->sizeHint().width(), 205 - right->x()), 20);
    }
    // Checked before the signals are connected, so building the page does not fill the list.
    Rb1->setChecked(true);
    Label20 = vpage::label(page, "Label20", "filtro", 5, 357);
    Rb5 = new QLineEdit(page);
    Rb5->setObjectName("Rb5");
    Rb5->setFont(pixelFont("Courier New", 16, true));
    Rb5->setGeometry(45, 353, 160, 24);

    Edt1 = new QLineEdit(page);
    Edt1->setObjectName("Edt1");
    Edt1->setGeometry(5, 385, 115, 24);
    btNew = vpage::button(page, "btNew", "criar script", 122, 384, 83);
    ckScg = new QCheckBox(page);
    ckScg->setObjectName("ckScg");
    ckScg->setGeometry(5, 418, 18, 18);
    Label1 = vpage::label(page, "Label1", "Avisar sobre script alterado.", 25, 419);

    lbEd = vpage::label(page, "lbEd", kNoScript, 215, 6);
    lbEd->setMinimumWidth(300);
    Label19 = vpage::label(page, "Label19", "Linha:", 560, 6);
    Lb1 = vpage::label(page, "Lb1", "", 605, 6);
    Lb1->setMinimumWidth(50);
    lbMod = vpage::label(page, "lbMod", "modo:0", 680, 6);
    lbMod->setMinimumWidth(80);

    Fonte = new QPlainTextEdit(page);
    Fonte->setObjectName("Fonte");
    Fonte->setFont(pixelFont("Courier New", 16));
    Fonte->setLineWrapMode(QPlainTextEdit::NoWrap);
    Fonte->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Fonte->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Fonte->setTabChangesFocus(false);
    Fonte->setGeometry(215, 28, 600, 370);

    btGrv = vpage::button(page, "btGrv", "gravar script", 215, 405, 100);
    btExe = vpage::button(page, "btExe", "executar", 320, 405, 90);
    SpeedButton1 = vpage::button(page, "SpeedButton1", "instruções", 415, 405, 90);
    lbRtm = vpage::label(page, "lbRtm", "Runtime off", 515, 410);
    {
        QFont f = lbRtm->font();
        f.setUnderline(true);
        lbRtm->setFont(f);
        lbRtm->setCursor(Qt::PointingHandCursor);
    }
    // Shown by btExeClick while the player's run timer is on; a click on it stops that timer.
    lbRtm->hide();
    ShpPen = vpage::label(page, "ShpPen", "[1]", 610, 410);
    ShpPen->hide();
    Fm2z = new Picture(page, "Fm2z");
    Fm2z->setGeometry(760, 405, 24, 24);
    Ampl = vpage::label(page, "Ampl", " > ", 795, 410);

    PanAvs = new QWidget(page);
    PanAvs->setObjectName("PanAvs");
    setWidgetColor(PanAvs, vcolour::rgb(255, 255, 0));
    // Created after the editor and so stacked above it: raised to its shown height, the panel
    // covers part of the text.
    PanAvs->setGeometry(300, kWarningHidden, 260, 36);
    auto* warn = vpage::label(PanAvs, "PanAvsCaption", "Script alterado (gravar)", 10, 9);
    warn->setFont(pixelFont("Arial", 15, true));
    warn->adjustSize();
    btPan = new Picture(PanAvs, "btPan");
    btPan->setGeometry(236, 10, 16, 16);
    TitleBar->addPressPicture(btPan);
    btPan->onClick = [this] { V_GUARD(btPanClick()); };

    // toggled also comes from the button that loses its check; testing "on" lets just the newly
    // chosen filter fill the list.
    connect(Rb1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) V_GUARD(Rb1Click());
    });
    connect(Rb2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) V_GUARD(Rb2Click());
    });
    connect(Rb3, &QRadioButton::toggled, this, [this](bool on) {
        if (on) V_GUARD(Rb3Click());
    });
    connect(Rb4, &QRadioButton::toggled, this, [this](bool on) {
        if (on) V_GUARD(Rb4Click());
    });
    connect(Rb5, &QLineEdit::returnPressed, this, [this] { V_GUARD(Rb5KeyPress(13)); });
    connect(NoScps, &QListWidget::itemClicked, this, [this] { V_GUARD(NoScpsClick()); });
    connect(Fonte, &QPlainTextEdit::textChanged, this, [this] { V_GUARD(FonteChange()); });
    connect(btNew, &QPushButton::clicked, this, [this] { V_GUARD(btNewClick()); });
    connect(btGrv, &QPushButton::clicked, this, [this] { V_GUARD(btGrvClick()); });
    connect(btExe, &QPushButton::clicked, this, [this] { V_GUARD(btExeClick()); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { V_GUARD(SpeedButton1Click()); });
    // clicked comes from the user alone, so code that sets the box does not write the state list.
    connect(ckScg, &QCheckBox::clicked, this, [this] { V_GUARD(Label1Click()); });
    for (QWidget* w : {static_cast<QWidget*>(Ampl), static_cast<QWidget*>(lbRtm), static_cast<QWidget*>(Label1),
                       static_cast<QWidget*>(Label20)})
        w->installEventFilter(this);
}

// --- Helpers -------------------------------------------------------------------

bool TForm2::EditorHoldsScript() const {
    // The label is where the editor's file name is kept, and the save and run methods read it from
    // there. Blank text counts as no script, like the placeholder.
    const std::string name = vstr::trim(vtext::fromQ(lbEd->text()));
    return !name.empty() && name != kNoScript;
}

// The caption's colour tells the author the state of the text: maroon after a change, black after
// a load or save.
void TForm2::setSaveCaptionColour(TColor c) {
    QPalette pal = btGrv->palette();
    pal.setColor(QPalette::ButtonText, toQColor(c));
    btGrv->setPalette(pal);
}

TColor TForm2::saveCaptionColour() const { return fromQRgb(btGrv->palette().color(QPalette::ButtonText).rgb()); }

// The panel's position is the state itself; no separate flag is kept that could disagree with it.
bool TForm2::warningShown() const { return PanAvs->y() == kWarningShown; }

void TForm2::showWarning(bool shown) { PanAvs->move(PanAvs->x(), shown ? kWarningShown : kWarningHidden); }

// Puts text, file name and disk copy in place together. Callers set the save caption to black
// after this call, because a change of text turns it maroon through FonteChange.
void TForm2::putScript(const std::string& fileName, const Lines& lines) {
    CloseAreaFrame();
    SetEditorLines(Fonte, lines);
    lbEd->setText(vtext::toQ(fileName));
    // The path is the adventure folder plus the file name. MaySaveOver and unsaved compare paths
    // as plain strings, so the copy's path must be built the same way everywhere.
    ScriptOnDisk = {Form1->AdvDir + fileName, lines};
}

// Takes over a text with its state from the caller. The disk copy comes along instead of being
// read again, so a later save is still checked against the file the text started from.
void TForm2::TakeScript(const std::string& fileName, const QString& text, bool modified,
                        const ScriptFileCopy& onDisk) {
    CloseAreaFrame();
    Fonte->setPlainText(text);
    lbEd->setText(vtext::toQ(fileName.empty() ? std::string(kNoScript) : fileName));
    ScriptOnDisk = onDisk;
    // After the text: its change handler marks the script while a key is held.
    ScriptModified = modified;
    setSaveCaptionColour(modified ? kMaroon : clBlack);
}

// Called before the text is replaced: the frames and the instruction being edited belong to the
// old text.
void TForm2::CloseAreaFrame() {
    if (!Form1) return;
    Form1->HideAreaFrames();
    Form1->EditInstr.clear();
}

// Sorts the names before showing them, so callers may pass them in whatever order they have.
void TForm2::setScriptList(const Lines& names) {
    SortedList sorted;
    sorted.setItems(names);
    NoScps->clear();
    for (const std::string& n : sorted.Items) NoScps->addItem(vtext::toQ(n));
}

Lines TForm2::ScriptNames() const {
    Lines out;
    for (int i = 0; i < NoScps->count(); ++i) out.push_back(vtext::fromQ(NoScps->item(i)->text()));
    return out;
}

// Cutting four characters fits because the masks that lead here end in ".scp".
void TForm2::FillScriptListFromFileList() {
    Lines names;
    for (const std::string& f : NomeItm.Items) names.push_back(stem4(f));
    setScriptList(names);
}

// --- Filters -------------------------------------------------------------------

void TForm2::Rb1Click() {
    NoScps->clear();
    NomeItm.setDirectory(Form1->AdvDir);
    NomeItm.setMask("*.scp");
    FillScriptListFromFileList();
}

void TForm2::Rb2Click() {
    NoScps->clear();
    const Lines& objects = Form1->Objects;
    Lines ids;
    for (size_t k = 0; k < objects.size() / 8; ++k) ids.push_back(vstr::trim(objects[8 * k]));
    setScriptList(ids);
}

void TForm2::Rb3Click() {
    NoScps->clear();
    NomeItm.setDirectory(Form1->AdvDir);
    NomeItm.setMask("*.pro");
    Lines characters;
    // Copied out first, because the next setMask replaces the file list these names come from.
    for (const std::string& f : NomeItm.Items) characters.push_back(stem4(f));
    NomeItm.setMask("*.scp");
    // A character is listed only when its script exists: "ana.pro" needs "ana.scp" beside it.
    Lines names;
    for (const std::string& c : characters)
        if (NomeItm.has(c + ".scp")) names.push_back(c);
    setScriptList(names);
}

void TForm2::Rb4Click() {
    NoScps->clear();
    // The map editor's lines take the open adventure's map.
    const Lines& mapLines = Form9 ? Form9->OpenAdventureMap() : Lines();
    Lines positions;
    if (!mapLines.empty())
        for (size_t c = 0; c <= (mapLines.size() - 1) / 5; ++c)
            if (!mapLines[5 * c].empty()) positions.push_back(mapLines[5 * c]);
    NomeItm.setMask("*.scp");
    // Positions without a script file are left out, unlike the ids in Rb2Click.
    Lines names;
    for (const std::string& p : positions)
        if (NomeItm.has(p + ".scp")) names.push_back(p);
    setScriptList(names);
}

void TForm2::Rb5KeyPress(int key) {
    if (key != 13) return;
    NomeItm.setDirectory(Form1->AdvDir);
    // The typed text is a prefix: "po" gives "po*.scp", and an empty field lists all scripts.
    NomeItm.setMask(vtext::fromQ(Rb5->text()) + "*.scp");
    FillScriptListFromFileList();
    // "todos" shows selected without filling the list again.
    const QSignalBlocker block(Rb1);
    // Each second button sits clear of its neighbour's caption, whatever the font.
    for (auto [left, right] : {std::pair{Rb1, Rb2}, std::pair{Rb3, Rb4}}) {
        left->resize(left->sizeHint().width(), 20);
        right->move(std::max(100, left->geometry().right() + 6), right->y());
        right->resize(std::min(right->sizeHint().width(), 205 - right->x()), 20);
    }
    // The button that loses its check still sends its signal, but with false, which its handler
    // ignores. So the filtered list stays.
    Rb1->setChecked(true);
}

// --- Loading -------------------------------------------------------------------

bool TForm2::WarnOfModifiedScript() {
    // True tells the caller to stop and leave the text alone. The flag is cleared with the
    // warning, so the same action repeated without further typing goes through.
    if (!ScriptModified || !ckScg->isChecked()) return false;
    showWarning(true);
    ScriptModified = false;
    return true;
}

void TForm2::NoScpsClick() {
    // The author may save first; the next click loads.
    if (WarnOfModifiedScript()) return;
    showWarning(false);
    ScriptModified = false;
    QListWidgetItem* item = NoScps->currentItem();
    // Nothing selected: the editor keeps its text.
    if (!item) return;
    const std::string file = vtext::fromQ(item->text()) + ".scp";
    // A listed name without a script (an object's id) gives an empty script of
    // that name: the editor's text and its file name always go together.
    const std::string path = vpath::inside(Form1->AdvDir, file);
    const Lines lines = vpath::fileExists(path) ? vlines::load(path) : Lines();
    putScript(file, lines);
    Msg->clear();
    Lb1->clear();
    Fonte->setFocus();
    // Must follow putScript, whose change of text may have turned the caption maroon.
    setSaveCaptionColour(clBlack);
}

// Hides the panel and nothing else. The flag was already cleared when the warning came up, so the
// next click in the list loads.
void TForm2::btPanClick() { showWarning(false); }

void TForm2::FonteChange() {
    // Runs on a load as well as on typing, which is why the loading methods set the colour after
    // the text.
    setSaveCaptionColour(kMaroon);
    Msg->clear();
    // Only a change typed by the author marks the script; loads come with no key held.
    if (Form1 && Form1->LastKey != 0) ScriptModified = true;
}

// Loads without the warning that a click in the list gives. The file is read before the editor is
// touched, so a load that throws leaves the old text and name in place.
void TForm2::LoadScriptIntoEditor(const std::string& fileName) {
    const Lines lines = vlines::load(vpath::inside(Form1->AdvDir, fileName));
    putScript(fileName, lines);
    ScriptModified = false;
    setSaveCaptionColour(clBlack);
}

// --- New, save, run --------------------------------------------------------------

void TForm2::btNewClick() {
    Msg->clear();
    Lb1->clear();
    // With no adventure open there is no folder to create the script in.
    if (Form1->AdvDir.empty()) return;
    const std::string n = vtext::fromQ(Edt1->text());
    if (n.empty()) {
        Msg->setText(vtext::toQ(W("Defina um nome para o script (sem extensão)!")));
        return;
    }
    // btExeClick cuts the name at its first dot, so "a.b" would run as "a".
    if (n.find('.') != std::string::npos) {
        Msg->setText(vtext::toQ(W("Defina um nome sem extensão!")));
        return;
    }
    const std::string file = n + ".scp";
    const std::string path = vpath::inside(Form1->AdvDir, file);
    // Whatever the list shows, and whatever the letter case.
    if (vpath::fileExists(path)) {
        Msg->setText(vtext::toQ(W("Já existe um script com esse nome!")));
        return;
    }
    // Typed text is not replaced without a word, as a click in the list.
    if (WarnOfModifiedScript()) return;
    // The checks on the name come before the warning, so a refused name does not use up the one
    // warning the author gets.
    showWarning(false);
    CloseAreaFrame();
    Fonte->clear();
    setSaveCaptionColour(clBlack);
    lbEd->setText(vtext::toQ(file));
    vlines::save(path, Lines());
    // The empty file just written is now the known copy, so a first save finds the disk unchanged
    // and goes through.
    ScriptOnDisk = {Form1->AdvDir + file, Lines()};
    // The new script is saved (empty): nothing of it is unsaved.
    ScriptModified = false;
    // Uses the folder and mask NomeItm already has, so a prefix set last by Rb5KeyPress still
    // limits the list.
    NomeItm.update();
    FillScriptListFromFileList();
    Edt1->clear();
    Msg->setText(vtext::toQ("Script criado com sucesso!"));
}

// Returns true when the save may go ahead. mine is the file as this editor last loaded or saved
// it; warned remembers, between clicks, the disk content the author was told about.
bool MaySaveOver(const ScriptFileCopy& mine, ScriptFileCopy& warned, const std::string& path, QLabel* msg) {
    // Nothing known of the file, or nothing there: nothing to lose.
    if (mine.path != path || !vpath::fileExists(path)) return true;
    Lines disk;
    try {
        disk = vlines::load(path);
    } catch (const VError&) {
        return true;  // the save itself reports a file that cannot be used
    }
    // Compares the disk with the last known copy, not with the editor's text: the author's own
    // changes never cause the warning.
    if (disk == mine.lines) return true;
    // A second click passes only if the disk still holds what the warning was about. If the file
    // changed once more in between, the lines differ and the author is warned again.
    if (warned.path == path && warned.lines == disk) {
        // Used up by this pass, so a later change by the other editor gets its own warning.
        warned = {};
        return true;
    }
    warned = {path, std::move(disk)};
    msg->setText(vtext::toQ("Outro editor gravou este script depois! Clique de novo para gravar por cima."));
    return false;
}

// Text without a name counts as unsaved unless it is blank. With a name it counts when the disk
// copy is of another path or the lines differ; "a" in the editor equals a file of "a" and one
// empty line.
bool unsaved(const std::string& name, const QString& text, const ScriptFileCopy& onDisk) {
    if (name.empty()) return !text.trimmed().isEmpty();
    return onDisk.path != Form1->AdvDir + name ||
           withoutTrailingEmptyLines(vlines::split(vtext::fromQ(text))) != withoutTrailingEmptyLines(onDisk.lines);
}

void TForm2::btGrvClick() {
    if (EditorHoldsScript()) {
        const std::string file = vtext::fromQ(lbEd->text());
        // A refusal leaves everything as it was, the maroon caption included, so a second click
        // can save.
        if (!MaySaveOver(ScriptOnDisk, SaveWarned, Form1->AdvDir + file, Msg)) return;
        const Lines lines = EditorLines(Fonte);
        // If this throws, the steps below are skipped, and the disk copy and the flag still
        // describe the unsaved text.
        vlines::save(vpath::inside(Form1->AdvDir, file), lines);
        ScriptOnDisk = {Form1->AdvDir + file, lines};
        ScriptModified = false;
        Msg->setText(vtext::toQ("Script gravado com sucesso!"));
    }
    setSaveCaptionColour(clBlack);
}

void TForm2::btExeClick() {
    // Refused before anything changes, with the tools window still up to say why.
    if (EditorHoldsScript() &&
        !MaySaveOver(ScriptOnDisk, SaveWarned, Form1->AdvDir + vtext::fromQ(lbEd->text()), Msg))
        return;
    if (Form1->x() > 0) hide();
    if (!EditorHoldsScript()) return;
    Form1->Abok0->show();
    Form1->Abok0->raise();
    const std::string file = vtext::fromQ(lbEd->text());
    // "porta.scp" runs as "porta".
    const std::string s = file.substr(0, file.find('.'));
    Form1->Script = s;
    Msg->clear();
    ScriptModified = false;
    // Running always saves first.
    const Lines lines = EditorLines(Fonte);
    vlines::save(vpath::inside(Form1->AdvDir, file), lines);
    // Recorded before the run, so the copy matches the file even if the script ends in an error.
    ScriptOnDisk = {Form1->AdvDir + file, lines};
    Form1->RunScript(s, -1);

    // The label stays up while the run timer is on after the run, giving the author a way to stop
    // it.
    lbRtm->setVisible(Form1->RunTimer.enabled());
    const std::string mode = Form1->Modelo;
    // In mode "4" the focus is not moved. Otherwise the player window takes it first, then passes
    // it on to the web page in mode "2" or to Sbox2 in mode "3".
    if (mode != "4") {
        Form1->activateWindow();
        Form1->setFocus();
        if (mode == "2") Form1->FocusWebPage();
        if (mode == "3") Form1->Sbox2->setFocus();
    }
    setSaveCaptionColour(clBlack);
    lbMod->setText(vtext::toQ("modo: " + mode));
    // Lets waiting events, such as repaints of the changed labels, be handled before returning.
    vapp::processMessages();
}

void TForm2::lbRtmClick() {
    // Stops the timer and hides the label with it, so the label does not outlive what it can stop.
    Form1->RunTimer.setEnabled(false);
    lbRtm->hide();
}

void TForm2::SpeedButton1Click() {
    if (Form5) Form::bringToFront(Form5);
}

// --- Warn option -------------------------------------------------------------------

void TForm2::Label1Click() {
    // The option lives in the launcher's state list, which is saved whole.
    if (!Menu2) return;
    Lines& state = Menu2->StateList;
    // The list is only lengthened, never cut, so further lines survive the save.
    if (state.size() < static_cast<size_t>(TMenu2::kStateLines)) state.resize(TMenu2::kStateLines);
    // The option is the first line, a single "1" or "0" in place of whatever stood there.
    state[0].assign(1, ckScg->isChecked() ? '1' : '0');
    Menu2->SaveStateList();
}

// --- Unsaved text at the program's end ------------------------------------------------

namespace {

TForm2::ExitAnswer askInBox(QWidget* parent, const std::string& question) {
    // Without a screen nobody could answer: the program stays.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QGuiApplication::platformName() == QLatin1String("offscreen"))
        return TForm2::ExitAnswer::Cancel;
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), vtext::toQ(question),
                    QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(vtext::toQ("Gravar e sair"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(vtext::toQ("Sair sem gravar"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(vtext::toQ("Cancelar"), QMessageBox::RejectRole);
    // Enter saves, and Escape or closing the box cancels; leaving without saving takes a
    // deliberate choice.
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return TForm2::ExitAnswer::Save;
    if (box.clickedButton() == discard) return TForm2::ExitAnswer::Discard;
    return TForm2::ExitAnswer::Cancel;
}

}  // namespace

// Returns true when the program must stay open because text is still unsaved, false when it may
// end. Both editors are checked, the main one and Form8.
bool TForm2::KeepTextAtExit() {
    if (!Form1) return false;
    const std::string mainName = EditorHoldsScript() ? vtext::fromQ(lbEd->text()) : std::string();
    // Kept as a function because the question is asked again after saving, when the disk copy has
    // changed.
    auto mainUnsaved = [&] { return unsaved(mainName, EditorText(Fonte), ScriptOnDisk); };
    auto secondUnsaved = [] {
        // Without the second window there is nothing of it to lose.
        return Form8 && unsaved(Form8->ScriptName(), EditorText(Form8->Fnt6), Form8->ScriptOnDisk);
    };
    bool inMain = mainUnsaved(), inSecond = secondUnsaved();
    if (!inMain && !inSecond) return false;

    const std::string noName = W("texto sem nome");
    std::string question = W("Há texto não gravado em:\n\n");
    if (inMain) question += (mainName.empty() ? noName : mainName) + "\n";
    if (inSecond) {
        const std::string n = Form8->ScriptName();
        question += (n.empty() ? noName : n) + " (editor alternativo)\n";
    }
    question += "\nGravar antes de sair?";
    // A hidden tools window is no use as the box's parent, so the player window takes its place.
    QWidget* const parent = isVisible() ? static_cast<QWidget*>(this) : static_cast<QWidget*>(Form1);
    // AskAtExit, when set, answers in place of the message box.
    const ExitAnswer answer = AskAtExit ? AskAtExit(question) : askInBox(parent, question);
    if (answer == ExitAnswer::Discard) return false;

    if (answer == ExitAnswer::Save) {
        // Each through its own save: a newer text saved over the file by the
        // other editor is refused there, with its sentence.
        if (inMain && !mainName.empty()) vapp::guarded([this] { btGrvClick(); });
        if (inSecond) vapp::guarded([] { Form8->btGrvClick(); });
        // Checked again instead of assumed: a save can be refused by MaySaveOver or fail with an
        // error, and either leaves the text unsaved.
        const bool mainLeft = inMain && mainUnsaved(), secondLeft = inSecond && secondUnsaved();
        if (!mainLeft && !secondLeft) return false;
        // From here the flags mean what is still unsaved, so the messages and the window brought
        // forward concern that text alone.
        inMain = mainLeft;
        inSecond = secondLeft;
        // Text without a name has no file to go to: the author saves it by hand.
        const QString secondRefused = vtext::toQ(W("O editor alternativo tem texto não gravado!"));
        // A main script with a name gets no new message here, so the reason its own save gave
        // stays visible.
        if (inSecond && Form8->ScriptName().empty()) Form8->Msg6->setText(secondRefused);
        if (inMain && mainName.empty())
            Msg->setText(vtext::toQ(W("O texto sem nome não foi gravado!")));
        else if (!inMain)
            Msg->setText(secondRefused);
    } else {
        // After Cancel nothing was saved; the panel reminds the author of it.
        showWarning(true);
    }
    // The author finds the text, and why it is still there, in front.
    Abook->setActivePage("Script");
    show();
    raise();
    // Raised last, so that the second editor ends up above the tools window when its text is among
    // what is left.
    if (inSecond) Form::bringToFront(Form8);
    return true;
}
