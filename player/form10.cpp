/*
 * Runs a window that turns clicks, keys and wheel turns on a picture into script runs. Mouse
 * events reach the handlers through callbacks and label filters set up in the constructor, while
 * keys and the wheel come through a filter on the whole application. The handlers keep hover,
 * drag, scroll and register state in Form1, which must exist before events arrive; the picture and
 * the object viewer share its HoverLink. Link areas are tested in picture pixels, and click
 * positions are divided by the zoom before scripts see them. PresentMonitor copies the off-screen
 * surface onto the visible picture.
 */
#include "player/form10.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "common/colour.h"
#include "common/errors.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "interpreter/net_support.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "player/form1.h"
#include "player/links.h"
#include "player/object_viewer.h"

// Set by the constructor and reset by the destructor, so it is null while no window exists;
// PresentMonitor relies on that.
TForm10* Form10 = nullptr;

namespace {

// Falls back to 1.0 without Form3 or with a zoom that is not positive, so unzoom never divides by
// zero.
double zoom() { return Form3 && Form3->Zoom > 0 ? Form3->Zoom : 1.0; }
// A Monitor position in the script's own pixels, truncated toward zero.
int unzoom(long long v) {
    // Clamped before the cast, because converting a double outside int's range is undefined. At
    // zoom 1.5, 100 gives 66 and -100 gives -66.
    return static_cast<int>(std::clamp(std::trunc(static_cast<double>(v) / zoom()), -2147483648.0, 2147483647.0));
}

// The window sees its keys first (key preview) and the wheel anywhere over it.
class MonitorEvents : public QObject {
public:
    explicit MonitorEvents(TForm10* m) : QObject(m), m_(m) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Wheel) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != m_) return false;
        // An event its widget ignores travels on to the parents: it is the same event.
        const int key = type == QEvent::Wheel ? 0 : static_cast<QKeyEvent*>(e)->key();
        // The address alone proves nothing, since a later event may reuse it; type and key must
        // match too, and the widget must be a parent of the previous target. A widget is not its
        // own ancestor, so a repeated key on the same widget counts as new.
        const bool travelling =
            e == last_ && type == lastType_ && key == lastKey_ && lastTarget_ && w->isAncestorOf(lastTarget_);
        last_ = e;
        lastType_ = type;
        lastKey_ = key;
        lastTarget_ = w;
        if (travelling) return false;
        if (type == QEvent::Wheel) {
            const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y();
            V_GUARD(m_->FormMouseWheel(delta));
            return false;
        }
        auto* ke = static_cast<QKeyEvent*>(e);
        const int vk = vkeys::fromQt(ke->key(), ke->modifiers());
        // True only when the key is delivered to the input line itself. FormKeyPress also requires
        // the line to be visible before it treats Enter as the line's own.
        const bool input = w == m_->Inpt4;
        if (type == QEvent::KeyPress) {
            vkeys::setHeld(vk, true);
            V_GUARD(m_->FormKeyDown(vk));
            bool taken = false;
            if (vk == vkeys::Enter) V_GUARD(taken = m_->FormKeyPress(vk, input && m_->Inpt4->isVisible()));
            if (taken) return true;
            // Keys that produce no text, such as the arrows, go straight to the editor and never
            // reach Inpt4KeyPress.
            if (!input || ke->text().isEmpty()) return false;
            QString ch = ke->text();
            const QString typed = ch;
            bool consumed = false;
            V_GUARD(consumed = m_->Inpt4KeyPress(ch, vk));
            if (consumed) return true;
            // The event still carries the original character, so a changed one is inserted by hand
            // and the event swallowed. With upper-casing on, "a" is inserted as "A"; a "7" is
            // unchanged and takes the editor's normal path.
            if (ch != typed) {
                m_->Inpt4->insertPlainText(ch);
                return true;
            }
            return false;
        }
        // Holding a key yields repeated release and press pairs. Skipping the repeated releases
        // keeps the key held, and LastKey set, until it is really let go.
        if (ke->isAutoRepeat()) return false;
        vkeys::setHeld(vk, false);
        // LastKey is cleared here before Inpt4KeyUp may run a command's script.
        V_GUARD(m_->FormKeyUp(vk));
        if (input) V_GUARD(m_->Inpt4KeyUp(vk));
        return false;
    }

private:
    TForm10* m_;
    // Compared by address only and never dereferenced, as the event is gone once its delivery
    // ends.
    const QEvent* last_ = nullptr;
    QEvent::Type lastType_ = QEvent::None;
    int lastKey_ = 0;
    // Becomes null if the widget is destroyed, so the ancestor test never touches a dead target.
    QPointer<QWidget> lastTarget_;
};

// Draws a picture file over an area of the Monitor picture: as it is when it
// has the area's size, else stretched into it. A picture that cannot be read
// draws nothing, without a word.
void drawOnMonitor(const std::string& file, const TLink& area) {
    TForm1& f = *Form1;
    Bitmap& buf = f.BufShp->bitmap();
    // The shared buffer is emptied first, so if it is still empty after loading, the load failed;
    // otherwise an earlier picture would be drawn instead.
    buf.clear();
    f.LoadImage(file, f.BufShp);
    if (buf.empty()) return;
    Picture* monitor = Form10->Monitor;
    Canvas& target = monitor->bitmap().canvas();
    if (buf.width() == area.Width && buf.height() == area.Height) {
        // Transparency is switched off on a copy, leaving the flag of the shared buffer as it was.
        Bitmap plain = buf;
        plain.Transparent = false;
        target.draw(area.X, area.Y, plain);
    } else if (area.Width > 0 && area.Height > 0 && area.Width <= 16384 && area.Height <= 16384) {
        target.copyRect(area.X, area.Y, area.Width, area.Height, buf, 0, 0, buf.width(), buf.height());
    }
    monitor->update();
}

// An empty link does nothing. A web link is opened only if it also passes as a browser address,
// and otherwise is dropped rather than run as a script. Anything else runs as a script, after
// pending events such as repaints have been handled.
void follow(const std::string& link) {
    TForm1& f = *Form1;
    if (link.empty()) return;
    if (IsWebLink(link, f.WebPrefix)) {
        if (IsBrowserAddress(link)) f.OpenDocument(link, "");
        return;
    }
    vapp::processMessages();
    f.RunScript(link, -1);
}

}  // namespace

TForm10::TForm10() : Form("Form10") {
    Form10 = this;
    setWindowTitle(QStringLiteral("Monitor"));
    resize(729, 468);
    setWidgetColor(this, 0xC0C0C0);

    PanMon = new QWidget(this);
    PanMon->setObjectName("PanMon");
    PanMon->setGeometry(0, 0, 656, 451);
    setWidgetColor(PanMon, clBlack);
    Monitor = new Picture(PanMon, "Monitor");
    Monitor->setGeometry(0, 0, 640, 420);
    // Without tracking, moves arrive only while a button is down, and hovering could not change
    // the cursor or HoverLink.
    Monitor->setMouseTracking(true);

    // Siblings stack in creation order, so the shadow must be created before the legend to lie
    // beneath it.
    Sombra = new QLabel(PanMon);
    Legda = new QLabel(PanMon);
    Sombra->setObjectName("Sombra");
    Legda->setObjectName("Legda");
    for (QLabel* l : {Sombra, Legda}) {
        l->setWordWrap(true);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setFont(pixelFont("Arial", 24));
    }
    // Colours in the palette, where the caption instruction reads and sets them.
    setWidgetTextColor(Legda, clWhite);
    setWidgetTextColor(Sombra, 0x000080);

    Inpt4 = new QPlainTextEdit(PanMon);
    Inpt4->setObjectName("Inpt4");
    Inpt4->setFont(pixelFont("Courier New", 19, true));
    Inpt4->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A memo's own colours, not the page colour the Monitor's panel takes.
    setWidgetColor(Inpt4, clWhite);
    setWidgetTextColor(Inpt4, clBlack);
    Inpt4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Inpt4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Inpt4->hide();

    const vviewer::Parts parts = vviewer::createParts(PanMon);
    moSbx = parts.box;
    moFnd = parts.back;
    moImg = parts.content;
    moLb0 = parts.track;
    moLb1 = parts.thumb;

    ShpTop = new QWidget(this);
    ShpTop->setObjectName("ShpTop");
    ShpTop->setGeometry(660, 0, 65, 65);
    ShpBot = new QWidget(this);
    ShpBot->setObjectName("ShpBot");
    ShpBot->setGeometry(660, 70, 65, 65);

    Monitor->onMouseDown = [this](int x, int y, int) { V_GUARD(MonitorMouseDown(x, y)); };
    Monitor->onMouseMove = [this](int x, int y) { V_GUARD(MonitorMouseMove(x, y)); };
    Monitor->onMouseUp = [this](int x, int y, int) { V_GUARD(MonitorMouseUp(x, y)); };
    moImg->onMouseDown = [this](int x, int y, int) { V_GUARD(moImgMouseDown(x, y)); };
    moImg->onMouseMove = [this](int x, int y) { V_GUARD(moImgMouseMove(x, y)); };
    moImg->onMouseUp = [this](int x, int y, int) { V_GUARD(moImgMouseUp(x, y)); };
    for (QLabel* l : {Legda, Sombra})
        l->installEventFilter(
            new vviewer::LabelMouse(l, [this](int, int) { V_GUARD(LegdaMouseDown()); }, nullptr, nullptr));
    moLb1->installEventFilter(new vviewer::LabelMouse(
        moLb1, [this](int x, int y) { V_GUARD(moLb1MouseDown(x, y)); },
        [this](int x, int y) { V_GUARD(moLb1MouseMove(x, y)); }, [this] { V_GUARD(moLb1MouseUp()); }));
    // Installed on the application because a filter on the window would not see keys sent to its
    // child widgets. The window is the filter's parent and deletes it.
    qApp->installEventFilter(new MonitorEvents(this));
    // Must come last, as it uses the labels and bars created above.
    FormCreate();
}

TForm10::~TForm10() {
    // Only the registered window clears the pointer, so destroying an older one does not
    // unregister its successor.
    if (Form10 == this) Form10 = nullptr;
}

void TForm10::FormCreate() {
    Surface = Bitmap();
    Legda->clear();
    Sombra->clear();
    CommandMode = false;
    unsetCursor();
    ShpTop->unsetCursor();
    ShpBot->unsetCursor();
}

void TForm10::FormMouseDown() {}

// --- The Monitor picture ---------------------------------------------------------

void TForm10::MonitorMouseMove(int x, int y) {
    // Hover state is reset first, so leaving an area restores the arrow and -1 even when nothing
    // else is hit.
    TForm1& f = *Form1;
    f.HoverLink = -1;
    Monitor->setCursor(Qt::ArrowCursor);
    const int s = HitTestLinks(f.Links, kLinksTel, x, y);
    if (s < 0) return;
    f.HoverLink = s;
    Monitor->setCursor(TForm1::CursorFromIndex(static_cast<unsigned char>(f.Links[s].CursorIdx)));
}

void TForm10::MonitorMouseDown(int x, int y) {
    TForm1& f = *Form1;
    // Stored for hits and misses alike, before a script can run, so the click script finds the
    // position of this click.
    f.ClickX = unzoom(x);
    f.ClickY = unzoom(y);
    // The area under the pointer on this picture, whatever another surface left hovered.
    const int s = HitTestLinks(f.Links, kLinksTel, x, y);
    f.HoverLink = s;
    if (s < 0) {
        if (!f.ClickScript.empty()) f.RunScript(f.ClickScript, -1);
        return;
    }
    const TLink area = f.Links[s];
    // An area without a pressed picture gets no feedback at this point, sound included; its link
    // is still followed on release.
    if (area.PressedImg.empty()) return;
    if (!area.ClickSound.empty()) f.PlaySound(area.ClickSound);
    vapp::guarded([&] { drawOnMonitor(area.PressedImg, area); });
    vapp::processMessages();
}

void TForm10::MonitorMouseUp(int x, int y) {
    TForm1& f = *Form1;
    const int s = HitTestLinks(f.Links, kLinksTel, x, y);
    // HoverLink is written by the press and by later moves, so the release must fall in the area
    // the pointer was last seen over.
    if (s < 0 || s != f.HoverLink) return;
    // A copy, because handling events or running a script may change the link table while the area
    // is still in use.
    const TLink area = f.Links[s];
    if (!area.PressedImg.empty()) {
        if (!area.Content.empty()) vapp::guarded([&] { drawOnMonitor(area.Content, area); });
        vapp::processMessages();
    }
    // Position inside the area in script pixels: at zoom 2, a release at x 131 in an area starting
    // at 100 gives 31 / 2, truncated to 15. The wider type keeps the subtraction from overflowing.
    f.ElemClickX = unzoom(static_cast<long long>(x) - area.X);
    f.ElemClickY = unzoom(static_cast<long long>(y) - area.Y);
    // No label form here: a link starting with ":" names a script.
    follow(area.Link);
}

// The legend covers part of the picture, so a press on it counts as a press on empty space: no
// link is tested, and ClickX and ClickY keep their earlier values.
void TForm10::LegdaMouseDown() {
    if (!Form1->ClickScript.empty()) Form1->RunScript(Form1->ClickScript, -1);
}

// --- Keys ----------------------------------------------------------------------------

void TForm10::FormKeyDown(int key) { Form1->LastKey = key; }

// Any release clears LastKey, even if another key is still down.
void TForm10::FormKeyUp(int) { Form1->LastKey = 0; }

bool TForm10::FormKeyPress(int key, bool inputFocused) {
    if (key != vkeys::Enter) return false;
    // Rewritten at each Enter press, so the release handler can tell what this particular press
    // was for.
    commandEnterDown_ = inputFocused && CommandMode;
    if (inputFocused && !CommandMode) return false;  // the input line stores it
    // In command mode Enter belongs to the command, which runs on the key's
    // release; the click script runs for an Enter that is not the input line's.
    if (inputFocused) return true;
    if (!Form1->ClickScript.empty()) Form1->RunScript(Form1->ClickScript, -1);
    return true;
}

// Upper-casing applies in command mode too. A false result leaves the character to the editor, or
// to the filter if it was changed.
bool TForm10::Inpt4KeyPress(QString& ch, int key) {
    TForm1& f = *Form1;
    if (f.MonInputUpper) ch = ch.toUpper();
    if (key != vkeys::Enter || CommandMode) return false;
    // One line per register: the line's own line breaks become "§".
    const std::string typed = vnet::oneRegister(vtext::fromQ(Inpt4->toPlainText()));
    // Register numbers run from 0 to RegisterCount inclusive. Outside that range the text is not
    // stored, but the script below still runs.
    if (f.MonInputReg >= 0 && f.MonInputReg <= f.RegisterCount) at(f.Registers, f.MonInputReg) = typed;
    // Hidden before the script runs, so a script that shows the line again is not undone.
    Inpt4->hide();
    if (!f.MonInputScript.empty()) f.RunScript(f.MonInputScript, -1);
    return true;
}

void TForm10::Inpt4KeyUp(int key) {
    if (key != vkeys::Enter || !CommandMode) return;
    // Only the release of an Enter pressed for a command runs one: the
    // release of an Enter that stored a register value, whose script then
    // asked for a command, is no empty command.
    if (!commandEnterDown_) return;
    // Cleared before any script runs, so one press can start at most one command.
    commandEnterDown_ = false;
    TForm1& f = *Form1;
    const std::string text = vtext::fromQ(Inpt4->toPlainText());
    // Only a line with nothing in it repeats the place; blanks are a command.
    if (text.empty()) {
        Inpt4->clear();
        if (!f.Posic.empty()) f.RunScript(f.Posic, -1);
        return;
    }
    const std::string command = TForm1::UpperCaseBR(vstr::trim(text));
    f.LastCommand = command;
    f.SplitCommandWords(command);
    const std::string found = f.FindCommandScript(command);
    Inpt4->clear();
    // The register receives the name of the script found, not the typed text. Without a match it
    // becomes empty and MonInputScript runs instead.
    if (f.MonInputReg >= 0 && f.MonInputReg <= f.RegisterCount) at(f.Registers, f.MonInputReg) = found;
    f.RunScript(found.empty() ? f.MonInputScript : found, -1);
}

// --- Object viewer -----------------------------------------------------------------

void TForm10::FormMouseWheel(int delta) {
    TForm1& f = *Form1;
    if (delta == 0) return;
    // Only the sign of delta counts. ObjViewScroll is the thumb's y, and the content lies at minus
    // scroll times step: with step 5 and scroll 10, a downward turn asks for 15, which, if within
    // the limit, puts the content at -75 and ObjViewTop at 75.
    const long long next = static_cast<long long>(f.ObjViewScroll) + (delta < 0 ? f.ObjViewStep : -f.ObjViewStep);
    f.ObjViewScroll = vviewer::clampScroll(static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX)), f.ObjViewMax);
    const long long top = -static_cast<long long>(f.ObjViewScroll) * std::max(1, f.ObjViewStep);
    moImg->move(moImg->x(), static_cast<int>(std::max<long long>(top, -(1LL << 30))));
    f.ObjViewTop = -moImg->y();
    moLb1->move(moLb1->x(), f.ObjViewScroll);
}

void TForm10::moImgMouseMove(int x, int y) {
    TForm1& f = *Form1;
    moImg->setCursor(Qt::ArrowCursor);
    f.HoverLink = -1;
    // The loop does not stop at the first hit, so where areas overlap the last active one sets
    // HoverLink.
    for (int s = kLinksMd3.First; s <= kLinksMd3.Last; ++s) {
        const TLink& l = f.Links[s];
        if (!l.Active || !LinkContains(l, x, y)) continue;
        f.HoverLink = s;
        moImg->setCursor(TForm1::CursorFromIndex(1));
        if (vviewer::isPictureContent(l.Content)) continue;
        if (Form3->LinkStyle == "0") moImg->setCursor(Qt::ArrowCursor);
        // The underline sits 6 pixels above the area's bottom edge plus the scaled offset: Y 40,
        // height 20, offset 2 and zoom 1.5 give 40 + 20 - 6 + 3 = 57.
        const int u = static_cast<int>(f.TextUnderlineOffset * zoom());
        vviewer::drawLinkUnderline(moImg->bitmap(), l, Form3->LinkStyle, static_cast<long long>(l.Y) + l.Height - 6 + u,
                                   static_cast<int>(f.TextPenWidth * zoom()), vcolour::fromTextDef(f.VLinkColor, TColor(0xFF0000)));
        moImg->update();
    }
    if (!f.DragOn) return;
    QApplication::changeOverrideCursor(TForm1::CursorFromIndex(4));
    const int step = std::max(1, f.ObjViewStep);
    // y is relative to the content, which moves with the drag, so DragY stays fixed: gripped at 50
    // with the pointer now at 30, content at -100 goes to -120.
    long long top = static_cast<long long>(moImg->y()) + (y - f.DragY);
    top = std::min<long long>(top, 0);
    // The inner minimum keeps the lower bound at or below 0 even if ObjViewMax is negative.
    top = std::max<long long>(top, std::min<long long>(-static_cast<long long>(f.ObjViewMax) * step, 0));
    moImg->move(moImg->x(), static_cast<int>(top));
    // The thumb moves in whole steps while the content keeps its exact pixel: with step 10,
    // content at -125 puts the thumb at 12.
    moLb1->move(moLb1->x(), static_cast<int>(-top / step));
    f.ObjViewScroll = moLb1->y();
    f.ObjViewTop = static_cast<int>(-top);
}

void TForm10::moImgMouseDown(int x, int y) {
    TForm1& f = *Form1;
    const int s = HitTestLinks(f.Links, kLinksMd3, x, y);
    f.HoverLink = s;
    // A press outside the links starts a drag. At most one override cursor is pushed, and the
    // release removes it.
    if (s < 0) {
        f.DragX = x;
        f.DragY = y;
        f.DragOn = true;
        if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(TForm1::CursorFromIndex(4));
        return;
    }
    const TLink area = f.Links[s];
    if (!area.ClickSound.empty()) f.PlaySound(area.ClickSound);
    if (!area.PressedImg.empty()) vapp::guarded([&] { vviewer::drawStretched(f, area.PressedImg, area, moImg); });
    vapp::processMessages();
}

void TForm10::moImgMouseUp(int x, int y) {
    TForm1& f = *Form1;
    const int s = HitTestLinks(f.Links, kLinksMd3, x, y);
    // A drag that ends over a link only ends the drag; the link is not followed.
    if (s < 0 || f.DragOn) {
        f.DragOn = false;
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        return;
    }
    const TLink area = f.Links[s];
    if (!area.PressedImg.empty() && !area.Content.empty())
        vapp::guarded([&] { vviewer::drawStretched(f, area.Content, area, moImg); });
    vapp::processMessages();
    f.ElemClickX = unzoom(static_cast<long long>(x) - area.X);
    f.ElemClickY = unzoom(static_cast<long long>(y) - area.Y);
    follow(area.Link);
}

// DragOn is shared with the content picture, so a thumb drag must end in moLb1MouseUp, or moves
// over the content would go on scrolling it.
void TForm10::moLb1MouseDown(int x, int y) {
    Form1->DragX = x;
    Form1->DragY = y;
    Form1->DragOn = true;
}

void TForm10::moLb1MouseMove(int, int y) {
    TForm1& f = *Form1;
    if (!f.DragOn) return;
    // Thumb pixels are scroll units: gripped at 4 with the pointer at 9, a thumb at 10 moves to 15
    // if the limit allows, and with step 5 the content goes to -75.
    const int top = vviewer::clampScroll(moLb1->y() + (y - f.DragY), f.ObjViewMax);
    moLb1->move(moLb1->x(), top);
    f.ObjViewScroll = top;
    const long long content = -static_cast<long long>(top) * std::max(1, f.ObjViewStep);
    moImg->move(moImg->x(), static_cast<int>(std::max<long long>(content, -(1LL << 30))));
    f.ObjViewTop = -moImg->y();
}

void TForm10::moLb1MouseUp() { Form1->DragOn = false; }

// --- Presenting ------------------------------------------------------------------------

void TForm1::PresentMonitor() {
    // Callable without a window. The surface is drawn over what the picture holds, so pressed
    // pictures drawn by drawOnMonitor vanish wherever it covers them; an empty surface leaves the
    // picture as it is.
    if (!Form10) return;
    // The picture holds a bitmap of its own size; the surface is drawn onto it
    // from the top left corner.
    Picture* monitor = Form10->Monitor;
    Bitmap& shown = monitor->bitmap();
    if (shown.width() != monitor->width() || shown.height() != monitor->height())
        shown.setSize(monitor->width(), monitor->height());
    if (!Form10->Surface.empty()) shown.canvas().draw(0, 0, Form10->Surface);
    monitor->update();
}
