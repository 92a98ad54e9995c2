// The object viewer of the screen page (a tall content picture with its own
// small scroll bar, scrolled by dragging, by its thumb and by the wheel) and
// the mouse on the scrolling page of display mode "3".
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>

#include "common/colour.h"
#include "common/errors.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "player/form1.h"
#include "player/links.h"
#include "player/object_viewer.h"

namespace {

// The wheel anywhere over the main window scrolls the object viewer.
class MainWheel : public QObject {
public:
    explicit MainWheel(TForm1* f) : QObject(f), f_(f) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Wheel) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != f_) return false;
        // An event its widget ignores travels on to the parents: it is the same event.
        const bool travelling = e == last_ && lastTarget_ && w->isAncestorOf(lastTarget_);
        // The event pointer is only compared, not read through. A later event may reuse the same
        // address; it still counts as new on the same widget, because a widget is not its own
        // ancestor.
        last_ = e;
        lastTarget_ = w;
        if (travelling) return false;
        const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y();
        V_GUARD(f_->FormMouseWheel(delta));
        // Returning false here too lets the wheel event go on to the widgets themselves.
        return false;
    }

private:
    TForm1* f_;
    const QEvent* last_ = nullptr;
    QPointer<QWidget> lastTarget_;
};

}  // namespace

namespace vviewer {

// The upper limit is applied last, so a negative max wins: value 5 with max -3 gives -3.
int clampScroll(int value, int max) {
    value = std::max(value, 0);
    return std::min(value, max);
}

void drawLinkUnderline(Bitmap& content, const TLink& area, const std::string& style, long long y, int penWidth,
                       TColor visited) {
    if (style != "2" && style != "3") return;
    // A line far off the picture draws nothing.
    const long long right = static_cast<long long>(area.X) + area.Width;
    if (y < -32768 || y > 32767 || area.X < -32768 || right > 65535) return;
    Canvas& c = content.canvas();
    // Other drawing may use the same canvas pen, so its colour and width are saved here and put
    // back at the end.
    const TColor pen = c.PenColor;
    const int width = c.PenWidth;
    c.PenColor = style == "3" ? visited : c.Font.Color;
    c.PenWidth = penWidth;
    c.moveTo(area.X, static_cast<int>(y));
    c.lineTo(static_cast<int>(right), static_cast<int>(y));
    c.PenColor = pen;
    c.PenWidth = width;
}

bool LabelMouse::eventFilter(QObject*, QEvent* e) {
    const auto pos = [e] { return static_cast<QMouseEvent*>(e)->position().toPoint(); };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (down_) down_(pos().x(), pos().y());
        // Handled events stop here, even with no callback set, so the label does not see them.
        return true;
    case QEvent::MouseMove:
        if (move_) move_(pos().x(), pos().y());
        return true;
    case QEvent::MouseButtonRelease:
        if (up_) up_();
        return true;
    default:
        return false;
    }
}

// The search is case-sensitive and not tied to the end: "a.png.txt" counts as a picture, "A.PNG"
// does not.
bool isPictureContent(const std::string& content) {
    return content.find(".gif") != std::string::npos || content.find(".png") != std::string::npos ||
           content.find(".jpg") != std::string::npos;
}

void drawStretched(TForm1& f, const std::string& file, const TLink& area, Picture* surface) {
    Bitmap& buf = f.BufShp->bitmap();
    // Clearing the shared buffer first makes a failed load show as an empty bitmap instead of
    // leaving the previous picture to be drawn.
    buf.clear();
    f.LoadImage(file, f.BufShp);
    // A picture that cannot be read draws nothing, without a word.
    if (buf.empty()) return;
    if (area.Width <= 0 || area.Height <= 0 || area.Width > 16384 || area.Height > 16384) return;
    surface->bitmap().canvas().copyRect(area.X, area.Y, area.Width, area.Height, buf, 0, 0, buf.width(),
                                        buf.height());
    surface->update();
}

// Siblings made later lie on top, so the creation order puts the backdrop below the content and
// the scroll bar above both. The parts stay invisible while the box is hidden.
Parts createParts(QWidget* parent) {
    Parts p;
    p.box = new QWidget(parent);
    p.box->setObjectName("moSbx");
    setWidgetColor(p.box, 0xC0C0C0);
    p.box->hide();
    p.back = new Picture(p.box, "moFnd");
    p.back->Stretch = true;
    p.back->hide();
    p.content = new Picture(p.box, "moImg");
    p.content->setMouseTracking(true);
    p.track = new QLabel(p.box);
    p.track->setObjectName("moLb0");
    p.track->setGeometry(0, 0, 10, 50);
    p.track->setAutoFillBackground(true);
    setWidgetColor(p.track, 0x0080FF);
    p.thumb = new QLabel(p.box);
    p.thumb->setObjectName("moLb1");
    p.thumb->setGeometry(0, 0, 10, 30);
    p.thumb->setAutoFillBackground(true);
    setWidgetColor(p.thumb, 0x800000);
    p.thumb->setCursor(TForm1::CursorFromIndex(1));
    return p;
}

}  // namespace vviewer

void TForm1::createObjectViewer() {
    const vviewer::Parts parts = vviewer::createParts(PanTel);
    moSbx = parts.box;
    moFnd = parts.back;
    moImg = parts.content;
    moLb0 = parts.track;
    moLb1 = parts.thumb;

    moImg->onMouseDown = [this](int x, int y, int button) {
        const TShiftState shift = shiftOfButton(button);
        V_GUARD(moImgMouseDown(shift, x, y));
    };
    moImg->onMouseMove = [this](int x, int y) { V_GUARD(moImgMouseMove(x, y)); };
    moImg->onMouseUp = [this](int x, int y, int) { V_GUARD(moImgMouseUp(x, y)); };
    moFnd->onMouseDown = [this](int, int, int button) {
        const TShiftState shift = shiftOfButton(button);
        V_GUARD(moFndMouseDown(shift));
    };
    moFnd->onMouseUp = [this](int, int, int) { V_GUARD(moFndMouseUp()); };
    moLb1->installEventFilter(new vviewer::LabelMouse(
        moLb1, [this](int x, int y) { V_GUARD(moLb1MouseDown(x, y)); },
        [this](int x, int y) { V_GUARD(moLb1MouseMove(x, y)); }, [this] { V_GUARD(moLb1MouseUp()); }));

    Tela3->setMouseTracking(true);
    Tela3->onMouseDown = [this](int x, int y, int button) {
        TShiftState shift = shiftOfButton(button);
        shift.Ctrl = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
        V_GUARD(Tela3MouseDown(button, shift, x, y));
    };
    Tela3->onMouseMove = [this](int x, int y) {
        // MouseCtrl has to be set before the call, since Tela3MouseMove reads it to decide whether
        // the frames stay up.
        MouseCtrl = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier) || vkeys::isHeld(vkeys::Ctrl);
        V_GUARD(Tela3MouseMove(x, y));
    };
    Tela3->onMouseUp = [this](int x, int y, int) { V_GUARD(Tela3MouseUp(x, y)); };

    // On the application object the filter also sees wheel events meant for other windows;
    // MainWheel sorts those out itself.
    qApp->installEventFilter(new MainWheel(this));
}

// --- The page of display mode "3" -------------------------------------------------

void TForm1::Tela3MouseMove(int x, int y) {
    ClickX = x;
    ClickY = y;
    // Without Ctrl the author has left the frame editing; while the page's
    // frame is up the page only serves it.
    if (!MouseCtrl) HideAreaFrames();
    if (PageFrameShown()) return;
    if (!PanMode.empty()) {
        ViewerMouseMove(Tela3, x, y);
        return;
    }
    // Cleared first, so that a pointer outside the areas leaves no old slot or cursor behind.
    HoverLink = -1;
    Tela3->setCursor(Qt::ArrowCursor);
    const int s = HitTestLinks(Links, kLinksMd3, x, y);
    if (s < 0) return;
    HoverLink = s;
    Tela3->setCursor(CursorFromIndex(static_cast<unsigned char>(Links[s].CursorIdx)));
}

void TForm1::Tela3MouseDown(int button, const TShiftState& shift, int x, int y) {
    RecordMouseShift(shift);
    MouseButton = button == 1 ? "btrg" : button == 2 ? "btmd" : "btlf";
    ClickX = x;
    ClickY = y;
    if (!PanMode.empty() && !PageFrameShown()) {
        ViewerMouseDown(Tela3, x, y);
        return;
    }
    // The area under the pointer on this page, whatever another surface left hovered.
    const int s = HitTestLinks(Links, kLinksMd3, x, y);
    HoverLink = s;
    if (s < 0) return;
    // A copy keeps the area unchanged for the rest of the press, even if Links is altered
    // meanwhile.
    const TLink area = Links[s];
    if (!area.ClickSound.empty()) PlaySound(area.ClickSound);
    // While the page's frame is up the press does nothing more.
    if (PageFrameShown()) return;
    if (!area.PressedImg.empty()) vapp::guarded([&] { vviewer::drawStretched(*this, area.PressedImg, area, Tela3); });
}

void TForm1::Tela3MouseUp(int x, int y) {
    MouseButton.clear();
    MouseCode = 0;
    // A click during the frame editing starts nothing.
    if (PageFrameShown()) return;
    if (!PanMode.empty()) {
        if (DragOn) ViewerMouseUp(Tela3, x, y);
        return;
    }
    const int s = HitTestLinks(Links, kLinksMd3, x, y);
    // HoverLink is set by this page's presses and moves; a release on a different slot or on none
    // starts nothing.
    if (s < 0 || s != HoverLink) return;
    const TLink area = Links[s];
    if (!area.PressedImg.empty() && !area.Content.empty())
        vapp::guarded([&] { vviewer::drawStretched(*this, area.Content, area, Tela3); });
    // Click position within the area: x 130 in an area at 100 gives 30. The wider type and the
    // clamp keep extreme values from overflowing.
    ElemClickX = static_cast<int>(std::clamp<long long>(static_cast<long long>(x) - area.X, INT_MIN, INT_MAX));
    ElemClickY = static_cast<int>(std::clamp<long long>(static_cast<long long>(y) - area.Y, INT_MIN, INT_MAX));
    if (area.Link.empty()) return;
    if (IsWebLink(area.Link, WebPrefix)) {
        // A web link ends here either way: one that is not http or https opens nothing and is not
        // run as a script.
        if (IsBrowserAddress(area.Link)) OpenDocument(area.Link, "");
        return;
    }
    RunScript(area.Link, -1);
}

// --- Object viewer ---------------------------------------------------------------

void TForm1::moImgMouseMove(int x, int y) {
    moImg->setCursor(Qt::ArrowCursor);
    HoverLink = -1;
    // Slots run upwards without stopping at the first hit, so overlapping text links can each be
    // underlined and the highest slot ends up in HoverLink, the same one HitTestLinks would pick.
    for (int s = kLinksMd3.First; s <= kLinksMd3.Last; ++s) {
        const TLink& l = Links[s];
        if (!l.Active || !LinkContains(l, x, y)) continue;
        HoverLink = s;
        moImg->setCursor(CursorFromIndex(1));
        if (vviewer::isPictureContent(l.Content)) continue;
        if (Form3->LinkStyle == "0") moImg->setCursor(Qt::ArrowCursor);
        // Y 40, height 20 and offset 0 give row 59, the area's last.
        const long long lineY = static_cast<long long>(l.Y) + l.Height - 1 + TextUnderlineOffset;
        vviewer::drawLinkUnderline(moImg->bitmap(), l, Form3->LinkStyle, lineY, TextPenWidth,
                                   vcolour::fromTextDef(VLinkColor, TColor(0xFF0000)));
        moImg->update();
    }
    if (!DragOn) return;
    QApplication::changeOverrideCursor(CursorFromIndex(4));
    // One pixel of the thumb stands for this many pixels of content; the minimum of 1 also rules
    // out a division by zero below.
    const int step = std::max(1, ObjViewStep);
    const long long lowest = -static_cast<long long>(ObjViewMax) * step;
    long long top = static_cast<long long>(moImg->y()) + (y - DragY);
    top = std::min<long long>(top, 0);
    // With ObjViewMax 20 and step 5 the content's top stays between -100 and 0. A negative maximum
    // allows only 0.
    top = std::max<long long>(top, std::min<long long>(lowest, 0));
    moImg->move(moImg->x(), static_cast<int>(top));
    // The division drops the remainder: a top of -37 with step 5 puts the thumb at 7, while the
    // content stays at -37.
    moLb1->move(moLb1->x(), static_cast<int>(-top / step));
    ObjViewScroll = moLb1->y();
    ObjViewTop = static_cast<int>(-top);
}

void TForm1::moImgMouseDown(const TShiftState& shift, int x, int y) {
    RecordMouseShift(shift);
    const int s = HitTestLinks(Links, kLinksMd3, x, y);
    HoverLink = s;
    if (s < 0) {
        DragX = x;
        DragY = y;
        DragOn = true;
        // The test keeps a second press from stacking another override cursor.
        if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(CursorFromIndex(4));
        return;
    }
    const TLink area = Links[s];
    if (!area.ClickSound.empty()) PlaySound(area.ClickSound);
    if (!area.PressedImg.empty()) vapp::guarded([&] { vviewer::drawStretched(*this, area.PressedImg, area, moImg); });
    // Pending paints are handled now, so the pressed picture can appear before the release.
    vapp::processMessages();
}

void TForm1::moImgMouseUp(int x, int y) {
    MouseCode = 0;
    const int s = HitTestLinks(Links, kLinksMd3, x, y);
    // While a drag is on, a release over a link only ends the drag and follows nothing.
    if (s < 0 || DragOn) {
        DragOn = false;
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        return;
    }
    const TLink area = Links[s];
    if (!area.PressedImg.empty() && !area.Content.empty())
        vapp::guarded([&] { vviewer::drawStretched(*this, area.Content, area, moImg); });
    vapp::processMessages();
    const double zoom = Form3 && Form3->Zoom > 0 ? Form3->Zoom : 1.0;
    auto unzoom = [zoom](long long v) {
        // Clamping comes before the cast because a double outside the int range has no defined
        // conversion. At zoom 1.5 an offset of 75 becomes 50.
        return static_cast<int>(std::clamp(std::trunc(static_cast<double>(v) / zoom), -2147483648.0, 2147483647.0));
    };
    ElemClickX = unzoom(static_cast<long long>(x) - area.X);
    ElemClickY = unzoom(static_cast<long long>(y) - area.Y);
    if (area.Link.empty()) return;
    if (IsWebLink(area.Link, WebPrefix)) {
        if (IsBrowserAddress(area.Link)) OpenDocument(area.Link, "");
        return;
    }
    vapp::processMessages();
    RunScript(area.Link, -1);
}

namespace {

// The thumb at top, the content and the anchored input box following it.
void scrollTo(TForm1& f, QLabel* thumb, Picture* content, int thumbTop, bool moveInput) {
    const int step = std::max(1, f.ObjViewStep);
    thumbTop = vviewer::clampScroll(thumbTop, f.ObjViewMax);
    thumb->move(thumb->x(), thumbTop);
    f.ObjViewScroll = thumbTop;
    const long long top = -static_cast<long long>(thumbTop) * step;
    // Thumb 12 with step 8 puts the content at -96, so here it moves in whole steps, unlike a drag
    // of the content itself. The lower limit keeps the value within int.
    content->move(content->x(), static_cast<int>(std::max<long long>(top, -(1LL << 30))));
    f.ObjViewTop = -content->y();
    QPlainTextEdit* box = f.InputReg;
    if (moveInput && box->isVisible() && !box->toolTip().isEmpty()) {
        // The box lies on its own page, over its place in the content.
        QWidget* page = box->parentWidget();
        // mapTo needs an ancestor of moSbx, so a box on an unrelated page is placed with origin 0.
        const int origin = page && page->isAncestorOf(f.moSbx) ? f.moSbx->mapTo(page, QPoint(0, 0)).y() : 0;
        // With origin 30, memoTop 200, ObjViewTop 96 and ObjTxtY 0 the box lands at 134.
        const long long boxTop = static_cast<long long>(origin) + box->property("memoTop").toInt() - f.ObjViewTop + f.ObjTxtY;
        box->move(box->x(), static_cast<int>(std::clamp<long long>(boxTop, -32768, 32767)));
    }
}

}  // namespace

void TForm1::moLb1MouseDown(int x, int y) {
    DragX = x;
    DragY = y;
    DragOn = true;
}

void TForm1::moLb1MouseMove(int, int y) {
    if (!DragOn) return;
    // y is relative to the thumb, which follows the pointer, so DragY stays valid for the whole
    // drag.
    scrollTo(*this, moLb1, moImg, moLb1->y() + (y - DragY), true);
}

void TForm1::moLb1MouseUp() { DragOn = false; }

void TForm1::moFndMouseDown(const TShiftState& shift) { RecordMouseShift(shift); }

void TForm1::moFndMouseUp() { MouseCode = 0; }

void TForm1::FormMouseWheel(int delta) {
    if (delta == 0) return;
    // Only the sign of delta counts, and a negative one scrolls down. The thumb moves by
    // ObjViewStep and the content by that many pixels again per thumb pixel: step 8 moves the
    // content 64 pixels, unless the range ends first.
    const long long next = static_cast<long long>(ObjViewScroll) + (delta < 0 ? ObjViewStep : -ObjViewStep);
    scrollTo(*this, moLb1, moImg, static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX)), true);
}
