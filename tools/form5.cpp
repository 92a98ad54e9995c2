/*
 * Shows a list of instruction words beside the syntax line and help text of the chosen one, and
 * lets that text be edited, saved and its syntax line put into the script editor. The words come
 * from instrucs.txt and the texts from .ins files, both under HelpDir(). A click on a row either
 * narrows the list to a group or loads a word's help, as InstrucsTag tells. ShowInstructionHelp
 * sets SyntaxLine, HelpFile and the memo together, and btGrvClick later writes a file from these
 * three, so they must go on describing the same word. The constructor builds the widgets before
 * FormCreate fills them.
 */
#include "tools/form5.h"
#include "tools/form19.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <algorithm>

#include "common/errors.h"
#include "common/lines.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/http.h"
#include "platform/keys.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/instruction_help.h"
#include "tools/tool_titlebar.h"

TForm5* Form5 = nullptr;

namespace {

constexpr TColor kToolGrey = 0xC6C6C6;
// Colours are written 0xBBGGRR: 0x0000FF is pure red and 0x800000 a dark blue. toQColor converts
// them for Qt.
constexpr TColor kMaroon = 0x000080;
constexpr TColor kNavy = 0x800000;
constexpr TColor kRed = 0x0000FF;
constexpr int kClientWidth = 690, kClientHeight = 310;

// Three palette roles are set because a label draws its text with WindowText, a button with
// ButtonText and a list with Text; one helper then serves them all.
void setTextColour(QWidget* w, TColor c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, toQColor(c));
    pal.setColor(QPalette::ButtonText, toQColor(c));
    pal.setColor(QPalette::Text, toQColor(c));
    w->setPalette(pal);
}

// The words whose help also shows the legend of the hot areas' cursors.
bool takesCursorLegend(const std::string& w) {
    // The whole word must match, the equals sign included: "lnktel" alone gets no legend.
    for (const char* s : {"lnktel=", "lnkfnc=", "lnkpan=", "linktel=", "linkfnc=", "linkpan="})
        if (w == s) return true;
    return false;
}

// A help file of the help folder; a name that would leave it has none.
bool helpFileExists(const std::string& name) {
    const std::string file = name + ".ins";
    // The folder test comes first, so the disk is not asked about a name that leads out of the
    // help folder.
    return vpath::isInside(TForm5::HelpDir(), file) && vpath::fileExists(TForm5::HelpDir() + file);
}

}  // namespace

TForm5::TForm5() : Form("Form5") {
    Form5 = this;
    setWindowTitle(vtext::toQ(W("Instruções de programação:")));
    resize(kClientWidth, kClientHeight);
    setWidgetColor(this, kToolGrey);
    createComponents();
    vapp::guarded([this] { FormCreate(); });
}

TForm5::~TForm5() {
    // The global is cleared only while it still points here, so that destroying an older window
    // does not wipe the pointer to a newer one.
    if (Form5 == this) Form5 = nullptr;
}

// Ends in a separator, so callers append a file name directly. ExeDir must bring its own
// separator, as none is put before "ins". Without Form1 the folder is relative to the current
// directory.
std::string TForm5::HelpDir() { return (Form1 ? Form1->ExeDir : std::string()) + "ins" + vpath::kSep; }

// Needs the widgets of createComponents. The window starts hidden but ready, with the whole list
// filled and the help of row 0 loaded.
void TForm5::FormCreate() {
    move(400, ToolTitleBar::kLockedTop);
    for (QPushButton* b : {btGrv, btSec, btTdo}) setTextColour(b, clBlack);
    FillInstructionList("todas");
    ShowInstructionHelp(0);
    hide();
}

void TForm5::createComponents() {
    TitleBar = new ToolTitleBar(this, W("Instruções de programação:"), true, ToolTitleBar::LockToggle::MouseDown);
    // These four point at widgets that the title bar made; nothing is created for them here.
    Barra = TitleBar->Barra;
    lbTit = TitleBar->lbTit;
    Tic = TitleBar->Tic;
    BtFch = TitleBar->BtFch;

    Instrucs = new QListWidget(this);
    Instrucs->setObjectName("Instrucs");
    Instrucs->setFont(pixelFont("Arial", 16));
    Instrucs->setFrameShape(QFrame::Box);
    Instrucs->setUniformItemSizes(true);
    Instrucs->setStyleSheet(QStringLiteral("QListWidget::item { height: 24px; }"));
    setTextColour(Instrucs, kNavy);

    lbIns = new QLabel(this);
    lbIns->setObjectName("lbIns");
    lbIns->setFont(pixelFont("Courier New", 16, true));
    // As plain text, signs such as < and & in a syntax line are shown as they stand and not read
    // as markup.
    lbIns->setTextFormat(Qt::PlainText);
    lbIns->setCursor(Qt::PointingHandCursor);
    setTextColour(lbIns, kMaroon);
    Label1 = new QLabel(QStringLiteral("[ + ]"), this);
    Label1->setObjectName("Label1");
    Label1->setFont(pixelFont("Courier New", 16, true));
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setToolTip(vtext::toQ(W("Insere a sintaxe no script")));

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setFont(pixelFont("Arial", 16));
    // Pasted text loses its formatting on the way in, in keeping with the plain text that
    // btGrvClick writes.
    Memo1->setAcceptRichText(false);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    {
        QPalette pal = Memo1->palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        Memo1->setPalette(pal);
    }

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(vtext::toQ(W(caption)), this);
        b->setObjectName(name);
        return b;
    };
    btGrv = button("btGrv", "gravar");
    btTdo = button("btTdo", "todas");
    btSec = button("btSec", "grupos");
    lbSec = new QLabel(this);
    lbSec->setObjectName("lbSec");
    lbSec->setFont(pixelFont("Arial", 16, true, true));
    setTextColour(lbSec, kNavy);
    Led1 = new QLabel(this);
    Led1->setObjectName("Led1");
    // Touches both Led1 and btGrv, so it can't be called before the two exist.
    setUnsaved(false);

    // The legend: each number shows its cursor under the mouse.
    PanIco = new QWidget(this);
    PanIco->setObjectName("PanIco");
    PanIco->setAutoFillBackground(true);
    setWidgetColor(PanIco, 0xE0FFFF);
    {
        auto* grid = new QGridLayout(PanIco);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setSpacing(2);
        auto* head = new QLabel(vtext::toQ(W("cursores (passe o mouse):")), PanIco);
        grid->addWidget(head, 0, 0, 1, 6);
        // Twelve cells in two rows of six under the heading: k = 7 goes to row 1 + 7 / 6 = 2,
        // column 7 % 6 = 1.
        for (int k = 0; k < 12; ++k) {
            auto* cell = new QLabel(QString::number(k), PanIco);
            cell->setAlignment(Qt::AlignCenter);
            cell->setFrameShape(QFrame::Box);
            // Qt shows a widget's own cursor while the mouse is over it, so the legend needs no
            // mouse handling.
            cell->setCursor(TForm1::CursorFromIndex(static_cast<unsigned char>(k)));
            grid->addWidget(cell, 1 + k / 6, k % 6);
        }
    }
    PanIco->hide();

    btWeb = new Picture(this, "btWeb");
    btWeb->bitmap() = ToolTitleBar::releasedPicture();
    btWeb->setToolTip(vtext::toQ(W("Página de ajuda na web")));
    TitleBar->addPressPicture(btWeb);
    lbWeb = new QLabel(QStringLiteral("web"), this);
    lbWeb->setObjectName("lbWeb");
    // The web button and its label stay hidden until CheckWebHelp has confirmed a page for the
    // clicked word.
    btWeb->hide();
    lbWeb->hide();

    Pic = new Picture(this, "Pic");
    Pic->setCursor(Qt::SizeFDiagCursor);
    {
        Bitmap b(19, 19);
        b.fill(kToolGrey);
        Canvas& c = b.canvas();
        c.PenColor = vcolour::rgb(110, 110, 110);
        // Three strokes from the right edge to the bottom edge, each shorter than the last: (18,5)
        // to (5,18), then (18,9) to (9,18), then (18,13) to (13,18).
        for (int k = 0; k < 3; ++k) {
            c.moveTo(18, 5 + 4 * k);
            c.lineTo(5 + 4 * k, 18);
        }
        Pic->bitmap() = b;
    }

    connect(Instrucs, &QListWidget::itemClicked, this, [this] { V_GUARD(InstrucsClick()); });
    connect(btGrv, &QPushButton::clicked, this, [this] { V_GUARD(btGrvClick()); });
    connect(btTdo, &QPushButton::clicked, this, [this] { V_GUARD(btTdoClick()); });
    connect(btSec, &QPushButton::clicked, this, [this] { V_GUARD(btSecClick()); });
    btWeb->onClick = [this] { V_GUARD(btWebClick()); };
    Pic->onMouseDown = [this](int x, int y, int) { V_GUARD(PicMouseDown(x, y)); };
    Pic->onMouseMove = [this](int x, int y) { V_GUARD(PicMouseMove(x, y)); };
    Pic->onMouseUp = [this](int, int, int) { V_GUARD(PicMouseUp()); };
    // A QLabel has no clicked signal, so presses on the two labels are caught by the filter. On
    // the memo the filter sees a key before the editor does and can hold it back.
    for (QObject* o : {static_cast<QObject*>(Label1), static_cast<QObject*>(lbIns), static_cast<QObject*>(Memo1)})
        o->installEventFilter(this);
    layout();
}

// The list keeps a fixed column of 200 pixels on the left; the help side starts at x = 212 and
// takes the rest of the width. The max(0, ...) calls keep a small window from giving negative
// sizes.
void TForm5::layout() {
    const int w = width(), h = height();
    const int top = ToolTitleBar::kHeight + 4;
    const int right = 212;
    Instrucs->setGeometry(4, top, 200, std::max(0, h - top - 4));
    lbIns->setGeometry(right + 48, top, std::max(0, w - right - 56), 24);
    Label1->setGeometry(right, top, 44, 24);
    const int by = h - 30;
    // The height works out so that the memo ends 4 pixels above the button row: (top + 28) + (by -
    // top - 32) = by - 4.
    Memo1->setGeometry(right, top + 28, std::max(0, w - right - 4), std::max(0, by - top - 32));
    btGrv->setGeometry(right, by, 70, 24);
    btTdo->setGeometry(right + 76, by, 70, 24);
    btSec->setGeometry(right + 152, by, 70, 24);
    // At width 690 the label runs from 440 to 578, which leaves 8 pixels before the lamp at 586. A
    // wider group label must respect that gap.
    lbSec->setGeometry(right + 228, by + 2, std::max(0, w - right - 340), 20);
    Led1->setGeometry(w - 104, by + 2, 20, 20);
    btWeb->setGeometry(w - 78, by, 24, 24);
    lbWeb->setGeometry(w - 52, by + 4, 28, 16);
    Pic->setGeometry(w - 21, h - 21, 19, 19);
    // The legend lies over the memo. It shows on top because it was created later under the same
    // parent, so the order in createComponents matters. At width 690 it covers x = 450 to 660 and
    // leaves the memo's scroll bar free.
    PanIco->setGeometry(std::max(right, w - 240), top + 32, 210, 80);
}

void TForm5::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    // Instrucs stands for the whole set of widgets: while it is null createComponents has not run,
    // and layout() would go through null pointers.
    if (Instrucs) layout();
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((watched == Label1 || watched == lbIns) && type == QEvent::MouseButtonPress) {
        if (watched == Label1) V_GUARD(Label1MouseDown());
    } else if ((watched == Label1 || watched == lbIns) && type == QEvent::MouseButtonRelease) {
        if (watched == Label1) V_GUARD(Label1MouseUp());
        const auto* me = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget that was pressed, even when the mouse has left it.
        // The rectangle test lets the user cancel by letting go outside, as with a button. Both
        // labels insert the syntax line, though only Label1 changes colour.
        if (static_cast<QWidget*>(watched)->rect().contains(me->position().toPoint())) V_GUARD(Label1Click());
    } else if (watched == Memo1 && type == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        bool swallow = false;
        vapp::guarded([&] { swallow = Memo1KeyDown(vkeys::fromQt(ke->key(), ke->modifiers())); });
        // A formatting key stops here, so it reaches neither the memo nor Memo1KeyPress and does
        // not mark the text unsaved.
        if (swallow) return true;
        // Arrow keys and lone modifiers carry no text, so moving about in the memo leaves the
        // saved state alone.
        if (!ke->text().isEmpty()) V_GUARD(Memo1KeyPress());
    }
    return Form::eventFilter(watched, event);
}

// --- The list --------------------------------------------------------------------

Lines TForm5::listFile() const {
    // Without a list file (no help downloaded yet) the list stays empty.
    try {
        return vlines::load(HelpDir() + "instrucs.txt");
    } catch (const EFOpenError&) {
        // Only a failure to open the file counts as an empty list; other errors go on to the
        // caller.
        return {};
    }
}

// Reads the list file anew on each call, so a changed file shows at the next fill. The mode goes
// back to 0, which makes the next click on a row load help. The help on show is left alone.
void TForm5::FillInstructionList(const std::string& group) {
    Instrucs->clear();
    SortedList sorted;
    sorted.setItems(vins::instructionsOf(listFile(), group));
    for (const std::string& s : sorted.Items) Instrucs->addItem(vtext::toQ(s));
    InstrucsTag = 0;
}

void TForm5::FillContaining(const std::string& word) {
    Instrucs->clear();
    SortedList sorted;
    sorted.setItems(vins::wordsContaining(listFile(), word));
    for (const std::string& s : sorted.Items) Instrucs->addItem(vtext::toQ(s));
}

// The comparison is exact, case included, and the first match wins. The -1 for no match can go
// straight to ShowInstructionHelp, which ignores it.
int TForm5::IndexOf(const std::string& word) const {
    const QString want = vtext::toQ(word);
    for (int i = 0; i < Instrucs->count(); ++i)
        if (Instrucs->item(i)->text() == want) return i;
    return -1;
}

void TForm5::btSecClick() {
    Instrucs->clear();
    SortedList sorted;
    sorted.setItems(vins::groupsOf(listFile()));
    for (const std::string& s : sorted.Items) Instrucs->addItem(vtext::toQ(s));
    // From here a click on a row opens a group. The help already shown stays, and so does
    // HelpFile, so it can still be saved.
    InstrucsTag = 1;
}

void TForm5::btTdoClick() {
    FillInstructionList("todas");
    ShowInstructionHelp(0);
}

void TForm5::InstrucsClick() {
    QListWidgetItem* item = Instrucs->currentItem();
    if (!item) return;
    // The text is copied out first, because FillInstructionList clears the list and that deletes
    // the item.
    const std::string text = vtext::fromQ(item->text());
    if (InstrucsTag == 1) {
        lbSec->setText(item->text());
        // The @ marks a group name, as against the plain word "todas". The fill also sets the mode
        // to 0, so the next click picks a word from that group.
        FillInstructionList("@" + text);
        return;
    }
    ShowInstructionHelp(Instrucs->row(item));
    // Hidden before the service is asked, so that the previous word's button does not stay up
    // during the wait. CheckWebHelp also runs pending events, which may refill the list, so from
    // here on only the copied text is used and not the item.
    btWeb->hide();
    lbWeb->hide();
    if (CheckWebHelp(vins::webName(text))) {
        btWeb->show();
        lbWeb->show();
    }
}

// The first line of the help file becomes the syntax line and the rest the memo text: lines a, b,
// c give "a" above and "b\nc" below. The legend is hidden even when the index is out of range and
// nothing else changes.
void TForm5::ShowInstructionHelp(int index) {
    PanIco->hide();
    // An empty list (no list file) or a row outside it shows nothing new.
    if (index < 0 || index >= Instrucs->count()) return;
    const std::string word = vtext::fromQ(Instrucs->item(index)->text());
    if (takesCursorLegend(word)) PanIco->show();
    const std::string name = vins::helpFileName(word, helpFileExists);
    Lines help;
    // The name is tested again because helpFileName may return one that has no file; help then
    // stays empty.
    if (helpFileExists(name)) help = vlines::load(HelpDir() + name + ".ins");
    // A word without help shows none, rather than the previous word's, so
    // that the previous word's text is not saved under this word's name.
    SyntaxLine = help.empty() ? std::string() : help[0];
    lbIns->setText(vtext::toQ(SyntaxLine));
    std::string text;
    for (size_t k = 1; k < help.size(); ++k) {
        if (k > 1) text += '\n';
        text += help[k];
    }
    Memo1->setPlainText(vtext::toQ(text));
    QTextCursor c = Memo1->textCursor();
    c.movePosition(QTextCursor::Start);
    Memo1->setTextCursor(c);
    // Set even when no file was found, so that a text typed for such a word can be saved under its
    // name.
    HelpFile = name;
    setUnsaved(false);
}

// --- Web help ----------------------------------------------------------------------

bool TForm5::CheckWebHelp(const std::string& name) {
    // Kept whatever the answer is, since btWebClick opens the page of this name. Form1 and Form2
    // must both exist by now.
    WebHelpName = name;
    // Lets pending paints and clicks through before the request holds up the window.
    vapp::processMessages();
    std::string reply;
    try {
        reply = Form2->GetHttp(Form1->ServerURL + "varnelo/qmorv/teminshtm.php?Arq=" +
                               vhttp::encodeQueryValue("../vip/instrucs/" + name + ".htm"));
    } catch (const VError&) {
        // Any text without "Ok!" would do here: a failed request counts as a word without a web
        // page.
        reply = "Erro de acesso";
    }
    return vstr::contains(reply, "Ok!");
}

std::string TForm5::WebHelpAddress(const std::string& name) {
    return Form1->ServerAppURL + "vip/instrucs/" + (name.empty() ? std::string("default") : name) + ".htm";
}

void TForm5::OpenWebHelp(const std::string& name) {
    // The button does nothing until Form19 has been created.
    if (!Form19) return;
    Form19->OpenServicePage("vip/instrucs/" + (name.empty() ? std::string("default") : name) + ".htm");
}

void TForm5::btWebClick() { OpenWebHelp(WebHelpName); }

// --- Into the script editor -----------------------------------------------------------

void TForm5::Label1Click() {
    // A word without help has an empty syntax line, and then nothing is inserted.
    if (!Form2 || SyntaxLine.empty()) return;
    const std::string line = "  " + SyntaxLine;
    QPlainTextEdit* editor = Form2->Fonte;
    QTextDocument* doc = editor->document();
    QTextCursor c(doc);
    // In an empty document the line goes in without a line break, so no blank line is left beside
    // it.
    if (doc->isEmpty()) {
        c.insertText(vtext::toQ(line));
        return;
    }
    // Before the caret's line; past the last line it becomes the last line.
    const QTextBlock block = doc->findBlockByNumber(std::max(0, Form2->CaretLine));
    // Blocks count from 0. In a script of three lines, CaretLine 1 puts the syntax before the
    // second line, with the break after it to push that line down. CaretLine 3 finds no block, so
    // the break goes first and the syntax becomes the fourth line.
    if (block.isValid()) {
        c.setPosition(block.position());
        c.insertText(vtext::toQ(line) + QLatin1Char('\n'));
    } else {
        c.movePosition(QTextCursor::End);
        c.insertText(QLatin1Char('\n') + vtext::toQ(line));
    }
}

void TForm5::Label1MouseDown() { setTextColour(Label1, kRed); }
void TForm5::Label1MouseUp() { setTextColour(Label1, clBlack); }

// --- Editing and saving the help --------------------------------------------------------

void TForm5::setUnsaved(bool on) {
    // The flag, the lamp and the button's colour change together here; setting unsaved_ elsewhere
    // would let them disagree.
    unsaved_ = on;
    // The radius is half of the 20 pixels that layout() gives the lamp, so it is drawn round.
    Led1->setStyleSheet(on ? QStringLiteral("background:#ff0000;border:1px solid #808080;border-radius:10px;")
                           : QStringLiteral("background:#c6c6c6;border:1px solid #808080;border-radius:10px;"));
    setTextColour(btGrv, on ? kMaroon : clBlack);
}

void TForm5::Memo1KeyPress() { setUnsaved(true); }

bool TForm5::Memo1KeyDown(int key) {
    // Shown only: the file keeps plain text.
    QTextCharFormat f;
    switch (key) {
    case vkeys::F1:
        f.setFontWeight(QFont::Bold);
        break;
    case vkeys::F1 + 1:
        f.setFontWeight(QFont::Normal);
        break;
    case vkeys::F1 + 2:
        f.setFontItalic(true);
        break;
    case vkeys::F1 + 3:
        f.setFontItalic(false);
        break;
    case vkeys::F1 + 4:
        f.setForeground(QColor(0, 0, 255));
        break;
    default:
        return false;
    }
    // Merging changes only the property set in f, so bold and italic can be combined on the same
    // text.
    Memo1->textCursor().mergeCharFormat(f);
    return true;
}

void TForm5::btGrvClick() {
    // Saved to the file of the word whose help is shown; a text shown for no
    // word has nowhere to go.
    if (HelpFile.empty()) return;
    // The syntax line goes back as the first line, the shape ShowInstructionHelp expects when it
    // reads the file again.
    Lines lines{SyntaxLine};
    const Lines help = vlines::split(vtext::fromQ(Memo1->toPlainText()));
    lines.insert(lines.end(), help.begin(), help.end());
    vlines::save(vpath::inside(HelpDir(), HelpFile + ".ins"), lines);
    // Comes after the save, so an error thrown while writing leaves the text marked as unsaved.
    setUnsaved(false);
}

// --- Resizing ----------------------------------------------------------------------------

void TForm5::PicMouseDown(int x, int y) {
    // Remembers where inside the grip the mouse took hold; the moves are measured against this
    // point.
    sizeFrom_ = QPoint(x, y);
    sizing_ = true;
}

void TForm5::PicMouseMove(int x, int y) {
    if (!sizing_) return;
    // The grip travels with the corner, so the point of the press stays the right reference for
    // the whole drag. Taken at x = 5 with the mouse now at 15, a width of 700 becomes 710;
    // layout() then moves the grip 10 to the right and the mouse is at 5 in it again.
    resize(std::max(kMinWidth, width() + x - sizeFrom_.x()), std::max(kMinHeight, height() + y - sizeFrom_.y()));
    layout();
}

void TForm5::PicMouseUp() { sizing_ = false; }
