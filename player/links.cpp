// Hot areas of the main window: the one table for every surface, its reset,
// the cursors, and the mouse on the screen, the functions area and the panel
// picture (hover, press with sound and pressed picture, release with the
// click action, the panel drag).
#include "player/links.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <algorithm>
#include <utility>

#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "graphic/form17.h"
#include "platform/app.h"
#include "player/floating.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/form2z.h"

// --- Without windows ---------------------------------------------------------

bool LinkContains(const TLink& link, int x, int y) {
    // Wide sums: an area near the integer limits must not wrap around.
    const long long left = link.X, top = link.Y;
    return left <= x && x <= left + link.Width && top <= y && y <= top + link.Height;
}

int HitTestLinks(const TLink* links, LinkRange range, int x, int y) {
    const int first = std::max(range.First, 0);
    const int last = std::min(range.Last, kLinkCount - 1);
    for (int s = last; s >= first; --s)
        if (links[s].Active && LinkContains(links[s], x, y)) return s;
    return -1;
}

int TakeLinkSlot(int& counter, LinkRange range) {
    if (!range.contains(counter)) counter = range.First;
    const int slot = counter;
    counter = slot == range.Last ? range.First : slot + 1;
    return slot;
}

TShiftState shiftOfButton(int button) {
    TShiftState s;
    s.Left = button == 0;
    s.Right = button == 1;
    s.Middle = button == 2;
    return s;
}

int MouseCodeFor(const TShiftState& shift, int previous) {
    const bool buttons[4] = {shift.Left, shift.Right, shift.Middle, shift.Double};
    const bool keys[3] = {shift.Ctrl, shift.Alt, shift.Shift};
    int code = previous;
    for (int b = 0; b < 4; ++b)
        if (buttons[b]) code = b + 1;
    for (int b = 0; b < 4; ++b)
        for (int k = 0; k < 3; ++k)
            if (buttons[b] && keys[k]) code = 5 + 3 * b + k;
    return code;
}

bool IsWebLink(const std::string& link, const std::string& webPrefix) {
    return !webPrefix.empty() && link.find(webPrefix) != std::string::npos;
}

bool IsBrowserAddress(const std::string& link) {
    const std::string l = vstr::lowerAscii(link);
    return vstr::startsWith(l, "http://") || vstr::startsWith(l, "https://");
}

// --- The main window ---------------------------------------------------------

TShiftState shiftOf(const QMouseEvent& e) {
    const Qt::MouseButtons held = e.buttons() | e.button();
    const Qt::KeyboardModifiers keys = e.modifiers();
    TShiftState s;
    s.Left = held.testFlag(Qt::LeftButton);
    s.Right = held.testFlag(Qt::RightButton);
    s.Middle = held.testFlag(Qt::MiddleButton);
    s.Double = e.type() == QEvent::MouseButtonDblClick;
    s.Ctrl = keys.testFlag(Qt::ControlModifier);
    s.Alt = keys.testFlag(Qt::AltModifier);
    s.Shift = keys.testFlag(Qt::ShiftModifier);
    return s;
}

namespace {


// The picture callbacks carry no keys and no double-click; this filter keeps
// them from the press event the callback is about to handle.
class PressTap : public QObject {
public:
    using QObject::QObject;
    TShiftState last;

    bool* ctrl = nullptr;  // the main window's MouseCtrl

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            last = shiftOf(*static_cast<QMouseEvent*>(e));
        if (ctrl && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
                     e->type() == QEvent::MouseButtonRelease))
            *ctrl = static_cast<QMouseEvent*>(e)->modifiers().testFlag(Qt::ControlModifier);
        return QObject::eventFilter(watched, e);
    }
};

// Every hit sets the hover and the cursor, so where areas overlap the
// highest slot wins.
void hoverOver(TForm1& f, LinkRange range, Picture* surface, int x, int y) {
    const int s = HitTestLinks(f.Links, range, x, y);
    if (s < 0) return;
    f.HoverLink = s;
    surface->setCursor(TForm1::CursorFromIndex(static_cast<unsigned char>(f.Links[s].CursorIdx)));
}

// Draws a picture file over an area of a surface: as it is when it has the
// area's size, else stretched into it. A picture that cannot be read is an
// error of its own, so that a click never draws a stale buffer.
void drawAreaPicture(TForm1& f, const std::string& file, const TLink& area, Picture* surface) {
    Bitmap& buf = f.BufShp->bitmap();
    buf.clear();
    f.LoadImage(file, f.BufShp);
    if (buf.empty()) throw EFOpenError(vpath::openErrorText(f.ImageDir + file));
    if (area.Width <= 0 || area.Height <= 0) return;
    Canvas& target = surface->bitmap().canvas();
    if (buf.width() == area.Width && buf.height() == area.Height) {
        target.draw(area.X, area.Y, buf);
    } else {
        Bitmap scaled;
        scaled.setImage(buf.image().scaled(area.Width, area.Height, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        scaled.Transparent = buf.Transparent;
        scaled.TransparentColor = buf.TransparentColor;
        target.draw(area.X, area.Y, scaled);
    }
    surface->update();
}

}  // namespace

void TForm1::connectMouseHandlers() {
    auto* tap = new PressTap(this);
    tap->ctrl = &MouseCtrl;
    struct Surface {
        Picture* picture;
        void (TForm1::*down)(int, const TShiftState&, int, int);
        void (TForm1::*move)(int, int);
        void (TForm1::*up)(int, int);
    };
    const Surface surfaces[] = {
        {Tela, &TForm1::TelaMouseDown, &TForm1::TelaMouseMove, &TForm1::TelaMouseUp},
        {TelCmd, &TForm1::TelCmdMouseDown, &TForm1::TelCmdMouseMove, &TForm1::TelCmdMouseUp},
        {Imp, &TForm1::ImpMouseDown, &TForm1::ImpMouseMove, &TForm1::ImpMouseUp},
    };
    for (const Surface& s : surfaces) {
        s.picture->installEventFilter(tap);
        // Hover needs the moves without a button held.
        s.picture->setMouseTracking(true);
        s.picture->onMouseDown = [this, tap, down = s.down](int x, int y, int button) {
            const TShiftState shift = tap->last;
            vapp::guarded([&] { (this->*down)(button, shift, x, y); });
        };
        s.picture->onMouseMove = [this, move = s.move](int x, int y) {
            vapp::guarded([&] { (this->*move)(x, y); });
        };
        s.picture->onMouseUp = [this, up = s.up](int x, int y, int) { vapp::guarded([&] { (this->*up)(x, y); }); };
    }
}

void TForm1::ResetLinks() {
    for (int s = 0; s <= kLinksVsr.Last; ++s)
        if (!kLinksPan.contains(s)) Links[s].Active = false;
    NextLinkTel = kLinksTel.First;
    NextLinkFnc = kLinksFnc.First;
    NextLinkPan = kLinksPan.First;
    NextLinkMd3 = kLinksMd3.First;
    NextLinkVsr = kLinksVsr.First;
    ++linkResets_;
}

Qt::CursorShape TForm1::CursorFromIndex(unsigned char index) {
    static const Qt::CursorShape shapes[12] = {
        Qt::ArrowCursor,         // arrow
        Qt::DragMoveCursor,      // drag
        Qt::PointingHandCursor,  // hand pointer
        Qt::SplitHCursor,        // horizontal split
        Qt::DragCopyCursor,      // multiple drag
        Qt::ForbiddenCursor,     // no entry
        Qt::SplitVCursor,        // vertical split
        Qt::BusyCursor,          // wait with the arrow
        Qt::BlankCursor,         // none
        Qt::ClosedHandCursor,    // no drop
        Qt::WaitCursor,          // hourglass
        Qt::CrossCursor,         // cross
    };
    return index < 12 ? shapes[index] : Qt::ArrowCursor;
}

void TForm1::RecordMouseShift(const TShiftState& shift) {
    if (Form2z) Form2z->lbLinha->setText(QString::number(ScriptLine));
    MouseCode = MouseCodeFor(shift, MouseCode);
}

int TForm1::ActingSlot(int rangeFirst) const {
    const int s = HoverLink;
    if (pressedRange_ != rangeFirst || s < 0 || s >= kLinkCount) return -1;
    if (!Links[s].Active && s != keptSlot_) return -1;
    // The screen also carries the viewer's elements.
    const bool onSurface = rangeFirst == kLinksTel.First
                               ? kLinksTel.contains(s) || kLinksVsr.contains(s)
                               : LinkRange{rangeFirst, rangeFirst + 19}.contains(s);
    if (!onSurface) return -1;
    // An area belongs to the run that made it: after a reset its slot may hold
    // another run's area. The panel's areas outlive resets.
    if (!kLinksPan.contains(s) && linkResets_ != linkResetsAtPress_) return -1;
    return s;
}

void TForm1::BeginPress(int rangeFirst) {
    pressedRange_ = rangeFirst;
    linkResetsAtPress_ = linkResets_;
    keptSlot_ = -1;
}

const TLink& TForm1::ActingArea(int slot) const {
    return slot == keptSlot_ && !Links[slot].Active ? keptArea_ : Links[slot];
}

// --- Hover -------------------------------------------------------------------

void TForm1::TelaMouseMove(int x, int y) {
    // Without Ctrl the author has left the frame editing; while the frame is
    // up the screen only serves it.
    if (!MouseCtrl) HideAreaFrames(true);
    if (ScreenFrameShown()) return;
    if (!PanMode.empty()) {
        ViewerMouseMove(Tela, x, y);
        return;
    }
    HoverLink = -1;
    Tela->setCursor(Qt::ArrowCursor);
    hoverOver(*this, kLinksTel, Tela, x, y);
}

void TForm1::TelCmdMouseMove(int x, int y) {
    if (!MouseCtrl) HideAreaFrames();
    TelCmd->setCursor(Qt::ArrowCursor);
    HoverLink = -1;
    hoverOver(*this, kLinksFnc, TelCmd, x, y);
}

void TForm1::ImpMouseMove(int x, int y) {
    if (!MouseCtrl) HideAreaFrames();
    Imp->setCursor(CursorFromIndex(4));
    HoverLink = -1;
    hoverOver(*this, kLinksPan, Imp, x, y);

    // The panel follows the mouse; the point pressed stays under it, so the
    // anchor is not moved.
    if (!DragOn || HoverLink != -1) return;
    const int dx = x - DragX, dy = y - DragY;
    if (dx == 0 && dy == 0) return;
    Abok0->move(Abok0->x() + dx, Abok0->y() + dy);
    if (Form17 && Form17->isVisible()) Form17->move(Form17->x() + dx, Form17->y() + dy);
    moveLockedFloatingWindows(dx, dy);
}

// --- Press -------------------------------------------------------------------

void TForm1::PressLink(int slot, Picture* surface) {
    const TLink area = ActingArea(slot);
    if (!area.ClickSound.empty()) PlaySound(area.ClickSound);
    // A picture that fails is reported and the press goes on.
    if (!area.PressedImg.empty()) vapp::guarded([&] { drawAreaPicture(*this, area.PressedImg, area, surface); });
    vapp::processMessages();
}

void TForm1::TelaMouseDown(int button, const TShiftState& shift, int x, int y) {
    RecordMouseShift(shift);
    if (Left() > 0 && Form2) Form2->hide();
    MouseButton = button == 1 ? "btrg" : button == 2 ? "btmd" : "btlf";
    ClickX = x;
    ClickY = y;
    if (!shift.Ctrl) HideAreaFrames();
    if (ScreenFrameShown()) return;
    // The click script runs first; the area under the mouse still answers
    // the press afterwards, even when the script's fresh run reset the areas
    // and did not draw it again.
    const int hovered = HoverLink;
    const bool hoveredActive = hovered >= 0 && hovered < kLinkCount && Links[hovered].Active;
    const TLink before = hoveredActive ? Links[hovered] : TLink();
    if (!ClickScript.empty()) RunScript(ClickScript, -1);
    BeginPress(kLinksTel.First);
    if (hoveredActive && HoverLink == hovered && !Links[hovered].Active) {
        keptSlot_ = hovered;
        keptArea_ = before;
    }
    // The viewer's elements take their presses themselves.
    const int s = ActingSlot(kLinksTel.First);
    if (kLinksTel.contains(s)) PressLink(s, Tela);
    // The click script's fresh run switches the viewer off.
    if (!PanMode.empty()) ViewerMouseDown(Tela, x, y);
}

void TForm1::TelCmdMouseDown(int, const TShiftState& shift, int x, int y) {
    RecordMouseShift(shift);
    if (!shift.Ctrl) HideAreaFrames();
    ClickX = x;
    ClickY = y;
    BeginPress(kLinksFnc.First);
    if (const int s = ActingSlot(kLinksFnc.First); s >= 0) PressLink(s, TelCmd);
}

void TForm1::ImpMouseDown(int, const TShiftState& shift, int x, int y) {
    RecordMouseShift(shift);
    if (!shift.Ctrl) HideAreaFrames();
    if (Left() > 0 && Form2) Form2->hide();
    ClickX = x;
    ClickY = y;
    DragX = x;
    DragY = y;
    DragOn = true;
    BeginPress(kLinksPan.First);
    if (const int s = ActingSlot(kLinksPan.First); s >= 0) PressLink(s, Imp);
}

// --- Release and the click action ------------------------------------------

void TForm1::TelaMouseUp(int x, int y) {
    MouseButton.clear();
    MouseCode = 0;
    if (!PanMode.empty() && DragOn) {
        // The end of a viewer drag clicks nothing.
        pressedRange_ = -1;
        ViewerMouseUp(Tela, x, y);
        return;
    }
    const int s = ActingSlot(kLinksTel.First);
    pressedRange_ = -1;
    if (s >= 0) ClickLink(s, Tela, x, y);
}

void TForm1::TelCmdMouseUp(int x, int y) {
    MouseCode = 0;
    const int s = ActingSlot(kLinksFnc.First);
    pressedRange_ = -1;
    if (s >= 0) ClickLink(s, TelCmd, x, y);
}

void TForm1::ImpMouseUp(int x, int y) {
    DragOn = false;
    MouseCode = 0;
    const int s = ActingSlot(kLinksPan.First);
    pressedRange_ = -1;
    if (s >= 0) ClickLink(s, Imp, x, y);
}

void TForm1::ClickLink(int slot, Picture* surface, int x, int y) {
    // A copy: the runs and messages below may rewrite the slot.
    const TLink area = ActingArea(slot);
    if (!area.PressedImg.empty()) {
        if (!area.Content.empty())
            vapp::guarded([&] { drawAreaPicture(*this, area.Content, area, surface); });
        vapp::processMessages();
    }

    std::string link = area.Link;
    ElemClickX = x - area.X;
    ElemClickY = y - area.Y;

    if ((surface == TelCmd || surface == Imp) && link == "picFmap") {
        ToggleMapPage(surface == Imp);
        return;
    }

    RunAreaLink(std::move(link));
}

void TForm1::RunAreaLink(std::string link) {
    if (!link.empty() && link[0] == ':') {
        Prm.clear();
        Prx.clear();
        Pry.clear();
        Ptx.clear();
        Pty.clear();
        if (link.find('&') != std::string::npos) link = SplitScriptParams(link);
        for (size_t i = 0; i < ScriptLines.size(); ++i) {
            if (vstr::trim(ScriptLines[i]) != link) continue;
            const int next = static_cast<int>(i) + 1;
            // A waiting run goes on from the label by itself.
            ScriptLine = next;
            if (!Running) RunScript(link, next);
            return;
        }
        return;
    }
    if (IsWebLink(link, WebPrefix)) {
        if (IsBrowserAddress(link)) OpenDocument(link, "");
        return;
    }
    vapp::processMessages();
    RunScript(link, -1);
}

void TForm1::ToggleMapPage(bool fromPanel) {
    if (Abok1->activePage() == "Mapa") {
        Abok1->setActivePage(Modelo);
        Abok1->resize(Abok1->width(), SavedScreenHeight);
        Input->setVisible(SavedInputVisible);
        // Its fresh run lays the screen out again.
        if (fromPanel) RunScript(Posic, -1);
        return;
    }
    SavedInputVisible = !Input->isHidden();
    SavedScreenHeight = Abok1->height();
    Input->hide();
    Msg->hide();
    Abok1->setActivePage("Mapa");
    ShowMapView();
}
