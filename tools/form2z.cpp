/*
 * Builds the status window in code and connects it to the main form. One event filter on the child
 * widgets receives keys and label clicks and passes them to the handler methods, which write the
 * watched register numbers into Form1 and ask it to refresh the values shown here. The runner's
 * line number takes its own path: it is noted often, looked at every few lines, and painted at
 * once or by a timer. Construction order matters, because the pages must exist before FormCreate
 * selects one and the filter reaches only widgets already created.
 */
#include "tools/form2z.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/tool_titlebar.h"

TForm2z* Form2z = nullptr;

namespace {
constexpr TColor kToolGrey = 0xC6C6C6;
constexpr int kRow = 18;

// A null name leaves the label without an object name, as for plain captions. The height is 16 in
// an 18 pixel row, which keeps two pixels between rows. The parent owns the label.
QLabel* label(QWidget* parent, const char* name, const std::string& text, int x, int y, int w) {
    auto* l = new QLabel(vtext::toQ(text), parent);
    if (name) l->setObjectName(name);
    l->setGeometry(x, y, w, kRow - 2);
    return l;
}
}  // namespace

TForm2z::TForm2z() : Form("Form2z") {
    Form2z = this;
    setWindowTitle(vtext::toQ(W("Status atuais:")));
    resize(246, 511);
    setWidgetColor(this, kToolGrey);
    createComponents();
    // Single shot: each start shows one number, so a waiting run causes no further repaints.
    lineTimer_.setSingleShot(true);
    QObject::connect(&lineTimer_, &QTimer::timeout, this, [this] { ShowNotedLine(); });
    vapp::guarded([this] { FormCreate(); });
}

// Seeds the watch slots with 0 to 5, the same numbers createComponents puts in the edits as "000"
// to "005". If either side changes, the edits no longer name the registers being watched.
void TForm2z::FormCreate() {
    TitleBar->setVerticalLock(false);
    Abook->setCurrentIndex(0);
    if (Form1) {
        Form1->WatchReg0 = 0;
        Form1->WatchReg1 = 1;
        Form1->WatchReg2 = 2;
        Form1->WatchReg3 = 3;
        Form1->WatchReg4 = 4;
        Form1->WatchReg5 = 5;
    }
    hide();
}

// The global is cleared only while it still points here, so a window created later keeps its own
// pointer.
TForm2z::~TForm2z() {
    if (Form2z == this) Form2z = nullptr;
}

// The clock is read once per 16 noted lines, not for each one. The first line is shown at once, as
// lineShown_ has not started yet. If the last showing was 10 ms ago, the timer starts with 23 ms;
// a timer already running is left alone, because it will read the newest pendingLine_ when it
// fires.
void TForm2z::lineCheck() {
    linesUntilCheck_ = kLinesPerCheck;
    if (!lineShown_.isValid() || lineShown_.elapsed() >= kLinePaintMs) {
        ShowNotedLine();
        // A busy run processes no events: paint now rather than wait for the loop.
        if (lbLinha->isVisible()) lbLinha->repaint();
    } else if (!lineTimer_.isActive()) {
        lineTimer_.start(static_cast<int>(kLinePaintMs - lineShown_.elapsed()));
    }
}

// Used by both the direct path and the timer. Stopping the timer drops a showing that is now
// redundant, and restarting the clock makes the next 33 ms count from this one.
void TForm2z::ShowNotedLine() {
    lineTimer_.stop();
    linesUntilCheck_ = kLinesPerCheck;
    lineShown_.start();
    lbLinha->setText(QString::number(pendingLine_));
}

QLabel* TForm2z::regLabel(int slot) const {
    QLabel* const labels[6] = {lbReg0, lbReg1, lbReg2, lbReg3, lbReg4, lbReg5};
    return slot >= 0 && slot < 6 ? labels[slot] : nullptr;
}

void TForm2z::createComponents() {
    TitleBar = new ToolTitleBar(this, W("Status atuais:"), false, ToolTitleBar::LockToggle::Click);
    Barra = TitleBar->Barra;
    lbTit = TitleBar->lbTit;
    Tic = TitleBar->Tic;
    BtFch = TitleBar->BtFch;
    TitleBar->onLockToggled = [this] { V_GUARD(TicClick()); };
    // The upload page's way in: a picture without content at the bar's left end.
    Image1 = new Picture(TitleBar, "Image1");
    Image1->setGeometry(0, (ToolTitleBar::kHeight - 15) / 2, 15, 15);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->raise();
    Image1->onClick = [this] { V_GUARD(Image1Click()); };
    Abook = new Notebook(this, "Abook");
    // The notebook starts at 24 and is 487 high, ending at 511, the window height set in the
    // constructor. Change these together.
    Abook->setGeometry(0, 24, 246, 487);
    // The order of addPage calls fixes the indices the click handlers use: 0 for status, 1 for
    // buffers, and 2 for the upload page added further down.
    QWidget* pg = Abook->addPage("Default");
    QWidget* bf = Abook->addPage("Buffers");

    // Scripts and line: caption on the left, value on the right.
    const int cx = 8, vx = 100, vw = 138;
    // Running top edge of the next row. Values end at x 238 (100 + 138), as do the register values
    // (62 + 176) and the object picture (158 + 80), leaving 8 pixels on the right.
    int y = 6;
    label(pg, nullptr, W("Posição atual:"), cx, y, vx - cx);
    lbPosic = label(pg, "lbPosic", "", vx, y, vw);
    y += kRow;
    label(pg, nullptr, "Script atual:", cx, y, vx - cx);
    lbScript = label(pg, "lbScript", "", vx, y, vw);
    y += kRow;
    label(pg, nullptr, "Script retorno:", cx, y, vx - cx);
    lbRet = label(pg, "lbRet", "", vx, y, vw);
    y += kRow;
    label(pg, nullptr, "Linha:", cx, y, vx - cx);
    lbLinha = label(pg, "lbLinha", "", vx, y, vw);
    y += kRow + 4;
    ckF8 = new QCheckBox(QStringLiteral("F8"), pg);
    ckF8->setObjectName("ckF8");
    ckF8->setGeometry(cx, y, 50, kRow);
    // The actions read as links.
    auto action = [pg](const char* name, const char* text, int x, int y, int w) {
        QLabel* l = label(pg, name, text, x, y, w);
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };
    Label20 = action("Label20", "parar tudo", 62, y, 70);
    Label22 = action("Label22", "start", 140, y, 40);
    Ampl = action("Ampl", "[ ]", 200, y, 30);

    // Watched registers: one row per slot; the slot's number box sits before the colon.
    y += kRow + 8;
    label(pg, nullptr, "Registradores:", cx, y, 160);
    y += kRow;
    const char* regNames[6] = {"lbReg0", "lbReg1", "lbReg2", "lbReg3", "lbReg4", "lbReg5"};
    // Addresses of the member pointers, so the loop below fills the fields themselves and not
    // copies.
    QLabel** regs[6] = {&lbReg0, &lbReg1, &lbReg2, &lbReg3, &lbReg4, &lbReg5};
    QLineEdit** edits[6] = {&Ed0, &Ed1, &Ed2, &Ed3, &Ed4, &Ed5};
    const char* editNames[6] = {"Ed0", "Ed1", "Ed2", "Ed3", "Ed4", "Ed5"};
    for (int k = 0; k < 6; ++k) {
        *edits[k] = new QLineEdit(vtext::toQ("00" + vstr::intToStr(k)), pg);
        (*edits[k])->setObjectName(editNames[k]);
        (*edits[k])->setGeometry(cx, y - 1, 44, kRow);
        label(pg, nullptr, ":", 54, y, 6);
        *regs[k] = label(pg, regNames[k], "", 62, y, 176);
        y += kRow;
    }

    // The watched object.
    y += 8;
    label(pg, nullptr, "Obj:", cx, y + 2, 30);
    Edo = new QLineEdit(pg);
    Edo->setObjectName("Edo");
    Edo->setGeometry(40, y, 110, 20);
    obImg = new Picture(pg, "obImg");
    obImg->Stretch = true;
    obImg->setGeometry(158, y, 80, 80);
    y += 26;
    const int ox = 50, ow = 100;
    struct Row {
        const char* caption;
        const char* name;
        QLabel** field;
    };
    const Row rows[7] = {{"Nome:", "obNom", &obNom}, {"Local", "obLoc", &obLoc}, {"Shape:", "obShp", &obShp},
                         {"Desc:", "obDsc", &obDsc}, {"Tag1:", "obTg1", &obTg1}, {"Tag2:", "obTg2", &obTg2},
                         {"Tag3:", "obTg3", &obTg3}};
    // With y at 268 here and the picture ending at 322, the rows at 268, 286 and 304 get 100
    // pixels, and the four from 322 down get 188.
    for (const Row& r : rows) {
        // Rows beside the picture stay narrow; the ones below it use the full width.
        const int w = y < obImg->y() + obImg->height() ? ow : 238 - ox;
        label(pg, nullptr, r.caption, cx, y, ox - cx);
        *r.field = label(pg, r.name, "", ox, y, w);
        y += kRow;
    }

    // Previews of the three picture buffers.
    struct Preview {
        const char* caption;
        const char* name;
        Picture** pic;
    };
    const Preview previews[3] = {{"buftela", "Bfx1", &Bfx1}, {"bufFX", "Bfx2", &Bfx2}, {"HUD", "Bfx3", &Bfx3}};
    y = 6;
    for (const Preview& p : previews) {
        label(bf, nullptr, p.caption, 24, y, 198);
        y += kRow;
        *p.pic = new Picture(bf, p.name);
        (*p.pic)->Stretch = true;
        (*p.pic)->setGeometry(24, y, 198, 90);
        y += 90 + 8;
    }
    Label10 = label(bf, "Label10", "< >", 24, y, 40);
    Label10->setCursor(Qt::PointingHandCursor);

    createUploadPage();
    Abook->setCurrentIndex(0);
    // Must stay last: findChildren returns only the widgets that exist now, and one added later
    // would send neither keys nor clicks to eventFilter.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

QLineEdit* TForm2z::regEdit(int slot) const {
    QLineEdit* const edits[6] = {Ed0, Ed1, Ed2, Ed3, Ed4, Ed5};
    return slot >= 0 && slot < 6 ? edits[slot] : nullptr;
}

bool TForm2z::VerticalLock() const { return TitleBar->VerticalLock(); }

// Key events end here without reaching Form::eventFilter; other events go on to it. Returning
// false lets the widget handle the event as usual, so typing in the edits still works.
bool TForm2z::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const int key = vkeys::fromQt(ke->key(), ke->modifiers());
        if (type == QEvent::KeyRelease) {
            // A held key can produce repeated releases; ignoring those keeps LastKey from dropping
            // to 0 before the key is really let go.
            if (!ke->isAutoRepeat()) V_GUARD(FormKeyUp(key));
            return false;
        }
        V_GUARD(FormKeyDown(key));
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && (edit == Edo || edit == Ed0 || edit == Ed1 || edit == Ed2 || edit == Ed3 ||
                     Ed4 == edit || Ed5 == edit)) {
            bool swallow = false;
            V_GUARD(swallow = Ed0KeyPress(edit, key));
            return swallow;
        }
        return false;
    }
    if (type == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // Qt sends the release to the widget that was pressed, even when the pointer has left it.
        // Letting go outside therefore cancels the click.
        if (!w || !w->rect().contains(me->position().toPoint())) return false;
        if (watched == Label20) V_GUARD(Label20Click());
        else if (watched == Label22) V_GUARD(Label22Click());
        else if (watched == Ampl) V_GUARD(AmplClick());
        else if (watched == Label10) V_GUARD(Label10Click());
    }
    return Form::eventFilter(watched, event);
}

void TForm2z::FormKeyDown(int key) {
    if (Form1) Form1->LastKey = key;
}

void TForm2z::FormKeyUp(int) {
    if (Form1) Form1->LastKey = 0;
}

// Text that reads as a number is taken as one, so a register whose name is "12" cannot be picked
// by name. For Edo no slot matches, and Enter only refreshes.
bool TForm2z::Ed0KeyPress(QLineEdit* edit, int key) {
    if (key != vkeys::Enter) return false;
    TForm1& f = *Form1;
    const std::string text = vtext::fromQ(edit->text());
    int n = -1;
    if (const auto number = vstr::tryToInt(text)) {
        n = *number;
    } else {
        // A register's name: the last register that bears it.
        const int last = std::min<long long>(f.RegisterCount, static_cast<long long>(f.RegisterNames.size())) - 1;
        // The bound is the smaller of RegisterCount and the names held: 10 registers with 4 names
        // search 0 to 3, and no names means no search. Without a match n stays -1, which is then
        // stored in the slot.
        for (int i = 0; i <= last; ++i)
            if (f.RegisterNames[static_cast<size_t>(i)] == text) n = i;
    }
    int* const watched[6] = {&f.WatchReg0, &f.WatchReg1, &f.WatchReg2, &f.WatchReg3, &f.WatchReg4, &f.WatchReg5};
    for (int k = 0; k < 6; ++k)
        if (edit == regEdit(k)) *watched[k] = n;
    f.RefreshStatusWindow();
    return true;
}

void TForm2z::Label20Click() {
    // The run ends when control is back in the runner's loop: at once for a
    // busy loop (it looks for events between lines), and every wait under way
    // (a key, a started program, a sound, a request) gives up at once.
    if (Form1) Form1->StopScript();
    vapp::stopWaits();
    if (Form3)
        for (bool& busy : Form3->SndChannel) busy = false;
    vsound::haltWaves();
    if (Form2 && Form2->isVisible()) Form2->Fonte->setFocus();
}

void TForm2z::Label22Click() {
    // The editor's script moves to the second editor, as with F8.
    if (Form2 && Form1) Form2->ParkAndLoad("start.scp");
}

void TForm2z::AmplClick() { Abook->setCurrentIndex(1); }

void TForm2z::Image1Click() {
    Abook->setCurrentIndex(2);
    // Masks on each opening, so fields left readable earlier are hidden again. The echo mode
    // changes only the display, not the text.
    for (QLineEdit* e : {Sen, Idx}) e->setEchoMode(QLineEdit::Password);
}

void TForm2z::Label10Click() { Abook->setCurrentIndex(0); }

// With the tools window at x 100 and 600 wide, this window moves to x 700 with the same top. When
// the lock is turned on, it stays where it is.
void TForm2z::TicClick() {
    // Unlocked, the window docks at the tools window again.
    if (!VerticalLock() && Form2) move(Form2->x() + Form2->width(), Form2->y());
}
