/*
 * Edits a script in a second window, which can trade its text with the main editor of Form2, save
 * it and run it. The script's name has no field of its own: it is the text of NoScp6, read through
 * ScriptName(). ScriptOnDisk holds the path and lines of the file as this editor last knew them,
 * and the save and keep decisions compare against it. Text enters through PutScript, which marks
 * it as saved; a caller that brings unsaved text must correct the state afterwards, as btTrcClick
 * does.
 */
#include "tools/form8.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "common/lines.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/page_builders.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/form9.h"
#include "tools/tool_titlebar.h"

TForm8* Form8 = nullptr;

namespace {

constexpr TColor kToolGrey = 0xC6C6C6;
constexpr TColor kMaroon = 0x000080;
constexpr int kClientWidth = 828, kClientHeight = 481;
const char* const kNoScript = "...";

// The main editor's name label reads "..." while it holds no script.
std::string mainEditorName() {
    // Form2 must exist here; btTrcClick checks that before it calls.
    const std::string n = vstr::trim(vtext::fromQ(Form2->lbEd->text()));
    return n == kNoScript ? std::string() : n;
}

}  // namespace

TForm8::TForm8() : Form("Form8") {
    Form8 = this;
    setWindowTitle(vtext::toQ(W("Edição alternativa:")));
    resize(kClientWidth, kClientHeight);
    setWidgetColor(this, kToolGrey);
    createComponents();
    vapp::guarded([this] { FormCreate(); });
}

TForm8::~TForm8() {
    // Leaves the global alone if another window has taken it over.
    if (Form8 == this) Form8 = nullptr;
}

void TForm8::FormCreate() {
    move(500, ToolTitleBar::kLockedTop);
    hide();
}

void TForm8::createComponents() {
    TitleBar = new ToolTitleBar(this, W("Edição alternativa:"), true, ToolTitleBar::LockToggle::Click);
    Barra = TitleBar->Barra;
    lbTit = TitleBar->lbTit;
    Tic = TitleBar->Tic;
    BtFch = TitleBar->BtFch;
    NoScp6 = new QLabel(TitleBar);
    NoScp6->setObjectName("NoScp6");
    NoScp6->setFont(pixelFont("Arial", 17, true));
    vpage::setTextColour(NoScp6, vcolour::rgb(128, 0, 128));
    Label19 = new QLabel(QStringLiteral("Linha:"), TitleBar);
    Label19->setObjectName("Label19");
    NuLin = new QLabel(TitleBar);
    NuLin->setObjectName("NuLin");
    // These labels cover part of the title bar, so a drag that starts on them has to move the
    // window too.
    for (QWidget* h : {static_cast<QWidget*>(NoScp6), static_cast<QWidget*>(Label19)}) TitleBar->addDragHandle(h);

    Fnt6 = new QPlainTextEdit(this);
    Fnt6->setObjectName("Fnt6");
    Fnt6->setFont(pixelFont("Courier New", 16));
    // Without wrapping, one row on screen is one line of the script, in step with the number in
    // NuLin.
    Fnt6->setLineWrapMode(QPlainTextEdit::NoWrap);
    Fnt6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Fnt6->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    {
        QPalette pal = Fnt6->palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        Fnt6->setPalette(pal);
    }

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(vtext::toQ(W(caption)), this);
        b->setObjectName(name);
        return b;
    };
    btTrc = button("btTrc", "trocar");
    btGrv = button("btGrv", "gravar");
    SpeedButton1 = button("SpeedButton1", "executar");
    Msg6 = new QLabel(this);
    Msg6->setObjectName("Msg6");
    Msg6->setFont(pixelFont("Arial", 17, true, true));
    vpage::setTextColour(Msg6, kMaroon);
    Image1 = new Picture(this, "Image1");
    Image1->setCursor(Qt::SizeFDiagCursor);
    {
        // A grip of three diagonal strokes.
        Bitmap b(14, 14);
        b.fill(kToolGrey);
        Canvas& c = b.canvas();
        c.PenColor = vcolour::rgb(110, 110, 110);
        // The strokes run from the right edge to the bottom edge: (13,3) to (3,13), then (13,7) to
        // (7,13), then (13,11) to (11,13).
        for (int k = 0; k < 3; ++k) {
            c.moveTo(13, 3 + 4 * k);
            c.lineTo(3 + 4 * k, 13);
        }
        Image1->bitmap() = b;
    }

    connect(btTrc, &QPushButton::clicked, this, [this] { V_GUARD(btTrcClick()); });
    connect(btGrv, &QPushButton::clicked, this, [this] { V_GUARD(btGrvClick()); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { V_GUARD(SpeedButton1Click()); });
    // This signal also fires when the program itself replaces the text, which is why PutScript
    // raises loading_.
    connect(Fnt6, &QPlainTextEdit::textChanged, this, [this] { V_GUARD(Fnt6Change()); });
    // Two filters are needed: keys go to the editor itself, but mouse presses go to its viewport.
    Fnt6->installEventFilter(this);
    Fnt6->viewport()->installEventFilter(this);
    Image1->onMouseDown = [this](int x, int y, int) { V_GUARD(Image1MouseDown(x, y)); };
    Image1->onMouseMove = [this](int x, int y) { V_GUARD(Image1MouseMove(x, y)); };
    Image1->onMouseUp = [this](int, int, int) { V_GUARD(Image1MouseUp()); };
    layout();
}

// The name label starts where the title ends, so it follows the title's width. The editor ends at
// h - 38, 6 pixels above the button row. At width 828 the message runs from 264 to 802 and stops
// 10 pixels short of the grip at 812.
void TForm8::layout() {
    const int w = width(), h = height();
    NoScp6->setGeometry(lbTit->x() + lbTit->width() + 12, 3, std::max(0, w - 420), 18);
    Label19->setGeometry(std::max(0, w - 150), 4, 40, 16);
    NuLin->setGeometry(std::max(0, w - 108), 4, 50, 16);
    Fnt6->setGeometry(4, ToolTitleBar::kHeight + 4, std::max(0, w - 8), std::max(0, h - ToolTitleBar::kHeight - 42));
    const int by = h - 32;
    btTrc->setGeometry(4, by, 80, 26);
    btGrv->setGeometry(90, by, 80, 26);
    SpeedButton1->setGeometry(176, by, 80, 26);
    Msg6->setGeometry(264, by + 4, std::max(0, w - 290), 20);
    Image1->setGeometry(w - 16, h - 16, 14, 14);
}

bool TForm8::eventFilter(QObject* watched, QEvent* event) {
    // By the release the key has already moved the caret, so the number read is that of the new
    // line.
    if (watched == Fnt6 && event->type() == QEvent::KeyRelease) V_GUARD(Fnt6KeyUp());
    if (watched == Fnt6->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The press has not moved the caret yet: the line is the one under the mouse.
        const auto* me = static_cast<QMouseEvent*>(event);
        const int line = Fnt6->cursorForPosition(me->position().toPoint()).blockNumber();
        V_GUARD(Fnt6MouseDown(line));
    }
    if (watched == Fnt6 && event->type() == QEvent::KeyPress) {
        // Every key typed marks the text, as a change does.
        const auto* ke = static_cast<QKeyEvent*>(event);
        if (!ke->text().isEmpty()) {
            // Only the caption and the message change here; Modified waits for a real change of
            // the text in Fnt6Change.
            setSaveCaptionColour(kMaroon);
            Msg6->clear();
        }
    }
    return Form::eventFilter(watched, event);
}

// --- State -------------------------------------------------------------------

bool TForm8::HoldsScript() const { return !ScriptName().empty(); }

std::string TForm8::ScriptName() const {
    // An empty label and the "..." mark both mean that no script is held. Saving and running stop
    // on an empty name.
    const std::string n = vstr::trim(vtext::fromQ(NoScp6->text()));
    return n == kNoScript ? std::string() : n;
}

void TForm8::setSaveCaptionColour(TColor c) {
    QPalette pal = btGrv->palette();
    pal.setColor(QPalette::ButtonText, toQColor(c));
    btGrv->setPalette(pal);
}

// The colour is read back from the button's own palette, so there is no second copy to keep in
// step.
TColor TForm8::saveCaptionColour() const { return fromQRgb(btGrv->palette().color(QPalette::ButtonText).rgb()); }

void TForm8::PutScript(const std::string& fileName, const QString& text) {
    // Makes Fnt6Change return at once, so that a loaded text is not taken for typed text.
    loading_ = true;
    Fnt6->setPlainText(text);
    loading_ = false;
    NoScp6->setText(vtext::toQ(fileName));
    // Assumes that the text is what the file holds. If it is not, the caller must replace
    // ScriptOnDisk after this call, or later comparisons start from the wrong lines.
    ScriptOnDisk = {Form1 ? Form1->AdvDir + fileName : fileName, vlines::split(vtext::fromQ(text))};
    Modified = false;
    setSaveCaptionColour(clBlack);
}

void TForm8::Empty() {
    PutScript("", QString());
    // With an empty name PutScript leaves the bare folder as the path; this removes it, so the
    // record points at no file.
    ScriptOnDisk = {};
    Msg6->clear();
    NuLin->clear();
}

void TForm8::Fnt6Change() {
    if (loading_) return;
    // Pasted and typed text alike are unsaved.
    Modified = true;
    setSaveCaptionColour(kMaroon);
    Msg6->clear();
}

// True means the editor's text may go; false means it must stay, and the user has been told. Three
// texts are compared: the editor's, the file's and the one last known here. Say the last known is
// A. With A still on disk and B in the editor, B is saved. With C on disk, an untouched A may go,
// but a typed B is refused.
bool TForm8::KeepUnsavedText() {
    const QString text = EditorText(Fnt6);
    bool keep = false;
    if (!HoldsScript()) {
        // Text without a name can't be saved by btGrvClick, so anything beyond blanks holds the
        // editor back.
        keep = !text.trimmed().isEmpty();
    } else {
        const std::string file = ScriptName();
        const std::string path = vpath::inside(Form1->AdvDir, file);
        const Lines mine = vlines::split(vtext::fromQ(text));
        // A file that is gone compares as one without lines.
        const Lines disk = vpath::fileExists(path) ? vlines::load(path) : Lines();
        // The file already holds this text: nothing to save.
        if (mine == disk) return true;
        // The file is as this editor left it: the text goes over it.
        if (ScriptOnDisk.path == Form1->AdvDir + file && disk == ScriptOnDisk.lines) {
            btGrvClick();
            return true;
        }
        // A newer text was saved over the file since. An old copy that
        // nothing was typed into goes; typed text is never saved over the
        // newer one, nor dropped.
        keep = mine != ScriptOnDisk.lines && !text.trimmed().isEmpty();
    }
    if (!keep) return true;
    // Said in both windows: a run's end clears the tools window's line.
    const QString refused = vtext::toQ(W("O editor alternativo tem texto não gravado!"));
    Msg6->setText(refused);
    if (Form2) Form2->Msg->setText(refused);
    return false;
}

// --- Swap, save, run -------------------------------------------------------------

void TForm8::btTrcClick() {
    if (!Form2) return;
    // This editor's text, name, disk record and unsaved state are all taken before PutScript,
    // which overwrites every one of them.
    const QString keptText = EditorText(Fnt6);
    const std::string keptName = ScriptName();
    const ScriptFileCopy keptOnDisk = ScriptOnDisk;
    const bool keptModified = unsaved(keptName, keptText, keptOnDisk);

    const std::string mainName = mainEditorName();
    const QString mainText = EditorText(Form2->Fonte);
    PutScript(mainName, mainText);
    // Replaces the record PutScript has just made from the main editor's text, which may differ
    // from the file. It must come before the next step, which judges the text against this record.
    ScriptOnDisk = Form2->ScriptOnDisk;
    // Each text keeps its unsaved state, so that no later exchange drops it.
    Modified = unsaved(mainName, mainText, ScriptOnDisk);
    setSaveCaptionColour(Modified ? kMaroon : clBlack);

    // Text that arrives in the main editor ends with a line break.
    QString arriving = keptText;
    if (!arriving.isEmpty() && !arriving.endsWith(QLatin1Char('\n'))) arriving += QLatin1Char('\n');
    // The main editor's text was read above, so it can be overwritten now. The disk record travels
    // with the text, so the other editor can go on comparing it with the file.
    Form2->TakeScript(keptName, arriving, keptModified, keptOnDisk);

    const size_t dot = keptName.rfind('.');
    // The list shows names without their extension: "parte.1.txt" is looked up as "parte.1", cut
    // at the last dot. When no row matches, the selection stays as it was.
    const QString want = vtext::toQ(dot == std::string::npos ? keptName : keptName.substr(0, dot));
    for (int i = Form2->NoScps->count() - 1; i >= 0; --i)
        if (Form2->NoScps->item(i)->text() == want) {
            Form2->NoScps->setCurrentRow(i);
            break;
        }
}

void TForm8::btGrvClick() {
    if (!HoldsScript()) return;
    // On a refusal nothing is written, and the text keeps its unsaved mark.
    if (!MaySaveOver(ScriptOnDisk, SaveWarned, Form1->AdvDir + ScriptName(), Msg6)) return;
    // The same lines are written and then remembered, so ScriptOnDisk matches the new file
    // exactly.
    const Lines lines = vlines::split(vtext::fromQ(EditorText(Fnt6)));
    vlines::save(vpath::inside(Form1->AdvDir, ScriptName()), lines);
    // The record, the message and the marks follow the save, so an error thrown while writing
    // leaves the script marked as unsaved.
    ScriptOnDisk = {Form1->AdvDir + ScriptName(), lines};
    Msg6->setText(vtext::toQ("Script gravado com sucesso!"));
    Modified = false;
    setSaveCaptionColour(clBlack);
}

void TForm8::SpeedButton1Click() {
    if (!HoldsScript()) return;
    TForm1& f = *Form1;
    const std::string file = ScriptName();
    // Asked before anything on screen changes, so a refusal leaves both the player and the editor
    // as they were.
    if (!MaySaveOver(ScriptOnDisk, SaveWarned, f.AdvDir + file, Msg6)) return;
    f.Abok0->show();
    f.Abok0->raise();
    // The player takes the name without its extension: "intro.txt" runs as "intro".
    const std::string s = file.substr(0, file.find('.'));
    f.Script = s;
    Msg6->clear();
    if (Form2) Form2->ScriptModified = false;
    const Lines lines = vlines::split(vtext::fromQ(EditorText(Fnt6)));
    // Written before the exchange and the run, so the text that moves to the main editor is
    // already on disk.
    vlines::save(vpath::inside(f.AdvDir, file), lines);
    ScriptOnDisk = {f.AdvDir + file, lines};
    Modified = false;
    // With the map editor open the script moves to the main editor, and
    // this editor's caption then tells the state of the text it got.
    const bool swapped = Form9 && Form9->isVisible();
    // The answer was stored above because Form9 is hidden here, and the end of the method still
    // needs to know.
    if (swapped) {
        Form9->hide();
        hide();
        btTrcClick();
    }
    f.RunScript(s, -1);
    // The player's window takes the focus unless Modelo is "4". For "2" and "3" the focus then
    // moves on inside it, so the order of these calls matters.
    if (f.Modelo != "4") {
        f.activateWindow();
        f.setFocus();
        if (f.Modelo == "2") f.FocusWebPage();
        if (f.Modelo == "3") f.Sbox2->setFocus();
    }
    if (!swapped) setSaveCaptionColour(clBlack);
    vapp::processMessages();
}

// --- Grip and caret ------------------------------------------------------------------

void TForm8::Image1MouseDown(int x, int y) {
    // The point inside the grip where the drag began; each move is measured from it.
    sizeFrom_ = QPoint(x, y);
    sizing_ = true;
}

void TForm8::Image1MouseMove(int x, int y) {
    if (!sizing_) return;
    // Taken at x = 4 with the mouse now at 10, a width of 828 becomes 834. layout() then moves the
    // grip along with the corner, which keeps the next difference small; without it the same
    // offset would be added again on each move.
    resize(std::max(kMinWidth, width() + x - sizeFrom_.x()), std::max(kMinHeight, height() + y - sizeFrom_.y()));
    layout();
    // Paints at once instead of at the next turn of the event loop, so the window keeps up with
    // the mouse.
    repaint();
}

void TForm8::Image1MouseUp() { sizing_ = false; }

// Lines count from 0 here: the first line of a script shows as 0. Fnt6MouseDown gets its number
// from the same count, so keys and mouse agree.
void TForm8::Fnt6KeyUp() { NuLin->setText(QString::number(Fnt6->textCursor().blockNumber())); }

void TForm8::Fnt6MouseDown(int line) { NuLin->setText(QString::number(line)); }
