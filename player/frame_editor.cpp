// The main window's area frames: the author drags a frame, or resizes it by its
// handle, with Ctrl held; each move writes the framed instruction's line in the
// script editor again, and the release previews the instruction at its new place.
#include "player/frame_editor.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "common/paths.h"
#include "common/strutil.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "player/form1.h"
#include "tools/form2.h"

// --- Shapes --------------------------------------------------------------------

FrameShape::FrameShape(QWidget* surface, const char* name, Kind kind) : QWidget(surface), kind_(kind) {
    setObjectName(name);
    if (kind == Kind::Handle) resize(vframe::kHandle, vframe::kHandle);
    if (kind == Kind::Swatch) {
        resize(12, 12);
        // The swatches only show colours; the mouse goes to the surface.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    setCursor(kind == Kind::Handle ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    // Hidden explicitly, or Qt would show the shape together with its surface.
    hide();
}

void FrameShape::setColour(TColor c) {
    colour_ = c;
    update();
}

void FrameShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (kind_ == Kind::Frame) {
        // A dashed outline in two tones, so that it shows on any picture.
        const int pw = std::max(1, PenWidth);
        // Inset by half the pen, so the stroke stays inside the widget: with a pen of 3 and a
        // width of 100 the outline runs from 1.5 to 98.5 and its ink covers 0 to 100.
        const QRectF r(pw / 2.0, pw / 2.0, width() - pw, height() - pw);
        p.setPen(QPen(Qt::white, pw, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(r);
        // Drawn over the solid white, which shows through the gaps; flat caps keep the dashes from
        // growing into them.
        p.setPen(QPen(Qt::black, pw, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawRect(r);
        return;
    }
    const QColor fill = kind_ == Kind::Handle ? QColor(Qt::black) : toQColor(colour_);
    p.fillRect(rect(), fill);
    p.setPen(Qt::white);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, hence the -1
    // to keep the right and bottom lines visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The base handler is not called: it would ignore the event, and Qt would then offer the press to
// the surface underneath as well.
void FrameShape::mousePressEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (onMouseDown) onMouseDown(at.x(), at.y(), e->modifiers().testFlag(Qt::ControlModifier));
}

// Qt keeps sending the moves to the shape that was pressed, even outside its bounds, so x and y
// may be negative or larger than the shape.
void FrameShape::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (onMouseMove) onMouseMove(at.x(), at.y(), e->modifiers().testFlag(Qt::ControlModifier));
}

void FrameShape::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (onMouseUp) onMouseUp(at.x(), at.y(), e->modifiers().testFlag(Qt::ControlModifier));
}

// --- Without windows -------------------------------------------------------------

namespace vframe {

namespace {

// Kept on a surface: the far edge first, so that a frame larger than the
// surface still starts on it.
int keptOn(int pos, int size, int surface) {
    // At 90 with size 30 on a surface of 100 the result is 70; with size 120 it is first -20 and
    // then 0.
    if (static_cast<long long>(pos) + size > surface) pos = surface - size;
    return std::max(pos, 0);
}

// Sums of a frame's place and a mouse offset, kept within int.
int add(int a, int b) {
    const long long s = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(s, -1000000000LL, 1000000000LL));
}

// Empty parts keep their comma, so later parameters hold their position: "a", "", "b" gives
// "a,,b". The flag is needed because out is still empty after an empty first part.
std::string join(std::initializer_list<std::string> parts) {
    std::string out;
    bool first = true;
    for (const std::string& p : parts) {
        if (!first) out += ',';
        out += p;
        first = false;
    }
    return out;
}

}  // namespace

Rect moveFrame(Rect frame, int dx, int dy, int sw, int sh) {
    // The size is left alone: left 100, width 50 and dx 60 on a surface 200 wide would end at 210,
    // so left becomes 150.
    frame.left = keptOn(add(frame.left, dx), frame.width, sw);
    frame.top = keptOn(add(frame.top, dy), frame.height, sh);
    return frame;
}

Rect resizeFrame(Rect frame, int hx, int hy, int dx, int dy, int sw, int sh) {
    // The corner limit is applied last, so the frame does not get narrower than kHandle. With left
    // 20, hx 62, dx 10 and sw 75 the handle stops at 67, and the width becomes 67 + 8 - 20 = 55.
    hx = std::max(std::min(add(hx, dx), sw - kHandle), frame.left);
    hy = std::max(std::min(add(hy, dy), sh - kHandle), frame.top);
    frame.width = hx + kHandle - frame.left;
    frame.height = hy + kHandle - frame.top;
    return frame;
}

// The rectangle's old values in p are dropped and r takes their place: p[1] to p[4] for print and
// shape=, p[2] to p[5] otherwise. Those two words are tested before the surface, so their layout
// is the same wherever they are framed. For shape= with p[0] "a.png", p[5] "x" and r 10, 20, 30,
// 40 the parameters are "a.png,10,20,30,40,x".
std::string editorLine(Surface surface, const std::string& word, const std::array<std::string, 9>& p,
                       const std::string& flag, const Rect& r) {
    const std::string L = vstr::intToStr(r.left), T = vstr::intToStr(r.top), W = vstr::intToStr(r.width),
                      H = vstr::intToStr(r.height);
    std::string params;
    if (word == "print") {
        params = join({p[0], L, T, W, H, p[5], p[6], p[7], p[8]});
    } else if (word == "shape=") {
        params = join({p[0], L, T, W, H, p[5]});
    } else if (word == "display" || surface == Surface::Functions || surface == Surface::Panel) {
        // A display line keeps its size, colour and style on whichever surface
        // it is framed.
        params = join({p[0], p[1], L, T, W, H, p[6], p[7], p[8]});
    } else {
        // flag stands where p[6] was. The two texts after it are written together if either is
        // set, so a sound without a picture still comes second, after an empty place.
        params = join({p[0], p[1], L, T, W, H, flag});
        // A link keeps its pressed picture and click sound.
        if (!p[7].empty() || !p[8].empty()) params += "," + p[7] + "," + p[8];
    }
    return "  " + word + " " + params;
}

}  // namespace vframe

// --- The main window ---------------------------------------------------------------

namespace {

// x() and y() count from the parent, so a shape's rectangle is in the coordinates of its surface.
vframe::Rect rectOf(const QWidget* w) { return {w->x(), w->y(), w->width(), w->height()}; }

bool namesPicture(const std::string& p1) {
    return vstr::contains(p1, ".png") || vstr::contains(p1, ".gif") || vstr::contains(p1, ".jpg");
}

}  // namespace

// Builds a frame and a handle for each of the four surfaces and wires their mouse callbacks. The
// surfaces become the Qt parents, so they must exist before this runs, and they delete their
// shapes.
void TForm1::createAreaFrames() {
    using K = FrameShape::Kind;
    struct Pair {
        QWidget* surface;
        FrameShape** frame;
        FrameShape** handle;
        const char* frameName;
        const char* handleName;
        void (TForm1::*down)(FrameShape*, int, int, bool);
        void (TForm1::*up)(FrameShape*, bool);
        void (TForm1::*moveFrame)(int, int, bool);
        void (TForm1::*moveHandle)(int, int, bool);
    };
    // The press and release columns differ by name alone: the Shp1a pair passes on to the Shpfa
    // pair. The move columns differ in earnest, since they choose the shapes and the surface.
    const Pair pairs[] = {
        {Imp, &Shp0a, &Shp0b, "Shp0a", "Shp0b", &TForm1::ShpfaMouseDown, &TForm1::ShpfaMouseUp,
         &TForm1::Shp0aMouseMove, &TForm1::Shp0bMouseMove},
        {Tela, &Shp1a, &Shp1b, "Shp1a", "Shp1b", &TForm1::Shp1aMouseDown, &TForm1::Shp1aMouseUp,
         &TForm1::Shp1aMouseMove, &TForm1::Shp1bMouseMove},
        {TelCmd, &Shpfa, &Shpfb, "Shpfa", "Shpfb", &TForm1::ShpfaMouseDown, &TForm1::ShpfaMouseUp,
         &TForm1::ShpfaMouseMove, &TForm1::ShpfbMouseMove},
        {Tela3, &Shp3a, &Shp3b, "Shp3a", "Shp3b", &TForm1::Shp1aMouseDown, &TForm1::Shp1aMouseUp,
         &TForm1::Shp3aMouseMove, &TForm1::Shp3bMouseMove},
    };
    // The handle is made after its frame and so lies above it; the other way round, the frame
    // would take the presses meant for the handle in its corner.
    for (const Pair& pr : pairs) {
        *pr.frame = new FrameShape(pr.surface, pr.frameName, K::Frame);
        *pr.handle = new FrameShape(pr.surface, pr.handleName, K::Handle);
        for (FrameShape* s : {*pr.frame, *pr.handle}) {
            const auto move = s == *pr.frame ? pr.moveFrame : pr.moveHandle;
            // The callbacks outlive the table, so the member pointer is copied out of the row; a
            // reference to pr would dangle once this method returns.
            s->onMouseDown = [this, s, down = pr.down](int x, int y, bool ctrl) {
                vapp::guarded([&] { (this->*down)(s, x, y, ctrl); });
            };
            s->onMouseMove = [this, move](int x, int y, bool ctrl) {
                vapp::guarded([&] { (this->*move)(x, y, ctrl); });
            };
            s->onMouseUp = [this, s, up = pr.up](int, int, bool ctrl) {
                vapp::guarded([&] { (this->*up)(s, ctrl); });
            };
        }
    }
    ShTxt = new FrameShape(Tela, "ShTxt", K::Swatch);
    ShFnd = new FrameShape(Tela, "ShFnd", K::Swatch);
}

void TForm1::HideAreaFrames(bool screenOnly) {
    // One test stands for the whole set, because createAreaFrames makes the shapes together.
    if (!Shp1a) return;
    for (FrameShape* s : {Shp1a, Shp1b, ShTxt, ShFnd}) s->hide();
    if (screenOnly) return;
    for (FrameShape* s : {Shp0a, Shp0b, Shpfa, Shpfb, Shp3a, Shp3b}) s->hide();
}

// isHidden() reports the shape's own state, so a frame that was shown still counts while its
// surface or window is out of view.
bool TForm1::ScreenFrameShown() const { return Shp1a && !Shp1a->isHidden(); }
bool TForm1::PageFrameShown() const { return Shp3a && !Shp3a->isHidden(); }

// --- Press and release ---------------------------------------------------------------

void TForm1::ShpfaMouseDown(FrameShape*, int x, int y, bool ctrl) {
    // Without Ctrl no drag begins, and the move handlers do nothing. DragX, DragY and DragOn are
    // shared with the panel drag in ImpMouseDown, so one drag runs at a time.
    if (!ctrl) return;
    DragX = x;
    DragY = y;
    DragOn = true;
}

void TForm1::Shp1aMouseDown(FrameShape* shape, int x, int y, bool ctrl) { ShpfaMouseDown(shape, x, y, ctrl); }

void TForm1::Shp1aMouseUp(FrameShape* shape, bool ctrl) { ShpfaMouseUp(shape, ctrl); }

void TForm1::ShpfaMouseUp(FrameShape*, bool ctrl) {
    // Kept before the flag is cleared, since the preview below is drawn for a release that ends a
    // drag.
    const bool dragged = DragOn;
    DragOn = false;
    // Letting go without Ctrl ends the editing: with EditInstr empty, later moves leave the script
    // editor alone.
    if (!ctrl) {
        EditInstr.clear();
        HideAreaFrames();
        return;
    }
    if (dragged && Form2 && Form3) {
        const std::string& p1 = Form3->Prm1;
        const TColor bg = vcolour::fromTextDef(BgColor, clWhite);
        const TColor fg = vcolour::fromTextDef(TextColor, clBlack);
        const QRect old(Form2->AreaLeft, Form2->AreaTop, Form2->AreaWidth, Form2->AreaHeight);
        // Erases the rectangle first shown with the colour under the frame's
        // corner, and sets the surface's font and fill for the text.
        auto prepare = [&](Bitmap& b, const QWidget* frame) {
            Canvas& c = b.canvas();
            c.BrushClear = false;
            // Sampled from the bitmap, which does not hold the dashed outline; the frame widget
            // paints that itself. The brush turns to the text's background after the erasing.
            c.BrushColor = c.pixel(frame->x(), frame->y());
            if (old.width() > 0 && old.height() > 0)
                c.fillRect(old.left(), old.top(), old.left() + old.width(), old.top() + old.height());
            c.Font = makeFont(FontName, FontSize, fg, FontBold, FontItalic, FontUnderline);
            c.BrushColor = bg;
        };
        auto drawPicture = [&](Bitmap& b, const QWidget* frame) {
            // A picture that is not there draws nothing.
            if (!vpath::isInside(ImageDir, p1) || !vpath::fileExists(ImageDir + p1)) return;
            // Cleared first, so a load that yields nothing leaves the buffer empty and the test
            // below stops, instead of drawing the picture of an earlier load.
            BufShp->bitmap().clear();
            LoadImage(p1, BufShp);
            const Bitmap& pic = BufShp->bitmap();
            if (pic.empty() || frame->width() <= 0 || frame->height() <= 0) return;
            // Stretched into the frame; magenta stays transparent.
            Bitmap scaled;
            // The fast transformation does not blend neighbouring pixels. Smoothing would mix
            // magenta into the edges, and those tints would no longer match the transparent
            // colour.
            scaled.setImage(pic.image().scaled(frame->width(), frame->height(), Qt::IgnoreAspectRatio,
                                               Qt::FastTransformation));
            scaled.Transparent = true;
            scaled.TransparentColor = clMagenta;
            b.canvas().draw(frame->x(), frame->y(), scaled);
        };
        // shape= is drawn straight into the bitmap of Tela, whatever the display mode; display
        // goes to the surface its second parameter names. Other words, such as print, get no
        // preview.
        if (EditInstr == "shape=" && !Tela->bitmap().empty()) {
            prepare(Tela->bitmap(), Shp1a);
            if (namesPicture(p1))
                drawPicture(Tela->bitmap(), Shp1a);
            else
                Tela->bitmap().canvas().textOut(Shp1a->x(), Shp1a->y(), p1);
            Tela->update();
        } else if (EditInstr == "display") {
            // The surface the line names, and the frame that lies on it.
            const std::string& where = Form3->Prm2;
            // Stays null when no branch below fits, for example "tel" in a mode other than "1" or
            // "3"; nothing is drawn then.
            Bitmap* target = nullptr;
            QWidget* frame = nullptr;
            Picture* shown = nullptr;
            if (where == "tel" && Modelo == "1") {
                target = ScreenBmp.get();
                frame = Shp1a;
                shown = Tela;
            } else if (where == "tel" && Modelo == "3") {
                target = &TelMod3;
                frame = Shp3a;
                shown = Tela3;
            } else if (where == "fnc") {
                target = PanelBmp.get();
                frame = Shpfa;
                shown = TelCmd;
            } else if (where == "pan") {
                // The panel has no separate buffer: the target is the bitmap of Imp itself, so the
                // copy at the end is skipped and a repaint is enough.
                target = &Imp->bitmap();
                frame = Shp0a;
                shown = Imp;
            }
            if (target && !target->empty()) {
                prepare(*target, frame);
                if (namesPicture(p1))
                    drawPicture(*target, frame);
                else
                    PrintTextGraphic(p1, Form3->Prm8, Form3->Prm9, BgColor, frame->x(), frame->y(), frame->width(),
                                     frame->height(), Form3->TxtFontSize, *target);
                // The preview shows at once, on whichever surface it was drawn.
                if (shown != Imp) shown->bitmap() = *target;
                shown->update();
            }
        }
    }
}

// --- Moving and resizing ----------------------------------------------------------------

namespace {

// Made anew for each mouse move, it ties one surface's frame and handle to the shared drag state
// of TForm1. The move methods work out the new rectangle, place() lays out the shapes, and
// rewrite() brings the editor line up to date.
struct FrameMove {
    TForm1& f;
    FrameShape* frame;
    FrameShape* handle;
    vframe::Surface surface;

    void rewrite(const vframe::Rect& r) const {
        // With no instruction being edited the shapes still move, but the script stays as it is.
        if (!Form2 || f.EditInstr.empty()) return;
        Form2->ReplaceEditorLine(Form2->CaretLine,
                                 vframe::editorLine(surface, f.EditInstr, Form2->AreaParams, f.EditFlag, r));
    }

    void place(const vframe::Rect& r) const {
        frame->setGeometry(r.left, r.top, r.width, r.height);
        // The handle sits inside the lower right corner: a frame at 20 with width 100 has it at
        // 112. resizeFrame relies on this when it turns the handle's place back into a width, 112
        // + 8 - 20.
        handle->move(r.left + r.width - vframe::kHandle, r.top + r.height - vframe::kHandle);
        // The swatches are children of Tela, so they follow the screen's frame and no other. They
        // hang off its right edge, the second 10 pixels further right and down.
        if (surface == vframe::Surface::Screen) {
            f.ShTxt->move(r.left + r.width, r.top);
            f.ShFnd->move(r.left + r.width + 10, r.top + 10);
        }
        rewrite(r);
    }

    void moveFrame(int x, int y, bool ctrl) const {
        // Releasing Ctrl in the middle of a drag pauses it; pressing Ctrl again before the button
        // is let go resumes it.
        if (!ctrl || !f.DragOn) return;
        const QWidget* s = frame->parentWidget();
        // x and y are relative to the frame, which moves along, so the anchor is not updated.
        // Pressed at 5 and moved to 9, the frame goes 4 to the right and the mouse is at 5 in it
        // again.
        place(vframe::moveFrame(rectOf(frame), x - f.DragX, y - f.DragY, s->width(), s->height()));
    }

    void moveHandle(int x, int y, bool ctrl) const {
        if (!ctrl || !f.DragOn) return;
        const QWidget* s = frame->parentWidget();
        // Here the offsets are relative to the handle, and place() moves it under the mouse in the
        // same way; the frame's upper left corner stays put.
        place(vframe::resizeFrame(rectOf(frame), handle->x(), handle->y(), x - f.DragX, y - f.DragY, s->width(),
                                  s->height()));
    }
};

}  // namespace

// The surface named here must be the one the two shapes lie on: it decides the layout of the
// editor line and whether the swatches move.
void TForm1::Shp1aMouseMove(int x, int y, bool ctrl) {
    FrameMove{*this, Shp1a, Shp1b, vframe::Surface::Screen}.moveFrame(x, y, ctrl);
}
// Page gives the same line layout as Screen, but leaves the swatches where they are.
void TForm1::Shp3aMouseMove(int x, int y, bool ctrl) {
    FrameMove{*this, Shp3a, Shp3b, vframe::Surface::Page}.moveFrame(x, y, ctrl);
}
// Functions and Panel keep p[6] to p[8] for words other than print and shape=, where the screen
// and the page write the flag.
void TForm1::ShpfaMouseMove(int x, int y, bool ctrl) {
    FrameMove{*this, Shpfa, Shpfb, vframe::Surface::Functions}.moveFrame(x, y, ctrl);
}
void TForm1::Shp0aMouseMove(int x, int y, bool ctrl) {
    FrameMove{*this, Shp0a, Shp0b, vframe::Surface::Panel}.moveFrame(x, y, ctrl);
}
void TForm1::Shp1bMouseMove(int x, int y, bool ctrl) {
    FrameMove{*this, Shp1a, Shp1b, vframe::Surface::Screen}.moveHandle(x, y, ctrl);
}
void TForm1::Shp3bMouseMove(int x, int y, bool ctrl) {
    FrameMove{*this, Shp3a, Shp3b, vframe::Surface::Page}.moveHandle(x, y, ctrl);
}
void TForm1::ShpfbMouseMove(int x, int y, bool ctrl) {
    FrameMove{*this, Shpfa, Shpfb, vframe::Surface::Functions}.moveHandle(x, y, ctrl);
}
void TForm1::Shp0bMouseMove(int x, int y, bool ctrl) {
    FrameMove{*this, Shp0a, Shp0b, vframe::Surface::Panel}.moveHandle(x, y, ctrl);
}
