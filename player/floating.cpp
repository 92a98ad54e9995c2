/*
 * Turns mouse and timer events into window moves, link actions and script lines for three windows
 * that share the main window's link table, hover slot and line counter. A mouse move finds the hot
 * area, and a later press acts on the slot found. Drawing goes to Surface first; after a run
 * presentFloatingWindows copies it to Imp and then cuts the shape. Most methods use Form1
 * unchecked, so the main window must exist before events arrive.
 */
#include "player/floating.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <utility>

#include "common/paths.h"
#include "common/strutil.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/form14.h"
#include "player/form15.h"
#include "player/form16.h"

FloatingWindow::FloatingWindow(const char* name, int number, LinkRange range, int intervalMs)
    : Form(name), Number(number), Range(range), RealTime(intervalMs, true) {
    Pan = new QWidget(this);
    Pan->setObjectName("Pan");
    Imp = new Picture(Pan, "Imp");
    Imp->setMouseTracking(true);
    Imp->onMouseDown = [this](int x, int y, int button) { ImpMouseDown(x, y, button); };
    Imp->onMouseMove = [this](int x, int y) { ImpMouseMove(x, y); };
    Imp->onMouseUp = [this](int, int, int) { ImpMouseUp(); };
    RealTime.onTimer = [this] { RealTimeTimer(); };
    vapp::guarded([this] { FormCreate(); });
}

FloatingWindow::~FloatingWindow() {
    RealTime.setEnabled(false);
    // Qt stacks override cursors for the whole application, so a window destroyed during a drag
    // must take its own one off.
    if (overrideCursor_) QGuiApplication::restoreOverrideCursor();
}

void FloatingWindow::FormCreate() {
    Locked = false;
    Reshape = false;
    RealTime.setEnabled(false);
    ClearLinks();
}

// Returns a reference so that ClearLinks can assign through it. Any Number other than 1 or 2
// selects the third counter.
int& FloatingWindow::NextLink() {
    TForm1& f = *Form1;
    return Number == 1 ? f.NextLinkJn1 : Number == 2 ? f.NextLinkJn2 : f.NextLinkJn3;
}

void FloatingWindow::ClearLinks() {
    if (!Form1) return;
    // Both ends belong to the range: 120 to 139 covers twenty slots.
    for (int s = Range.First; s <= Range.Last; ++s) Form1->Links[s].Active = 0;
    NextLink() = Range.First;
}

void FloatingWindow::ShowWindow() {
    // One changed key is enough: a new drawing may still be only in Surface, since
    // presentFloatingWindows passes over hidden windows.
    if (ShapeEmpty && (Imp->bitmap().image().cacheKey() != emptyCutPicture_ ||
                       Surface.image().cacheKey() != emptyCutSurface_))
        ShapeEmpty = false;
    if (!ShapeEmpty) show();
}

void FloatingWindow::StopTimers() { RealTime.setEnabled(false); }

void FloatingWindow::ImpMouseDown(int x, int y, int) {
    DragX = x;
    DragY = y;
    Pressed = true;
    // A second button pressed during a drag must not push another cursor, because the release
    // takes off just one.
    if (!overrideCursor_) {
        QGuiApplication::setOverrideCursor(TForm1::CursorFromIndex(4));  // multiple drag
        overrideCursor_ = true;
    }
    TForm1& f = *Form1;
    // Only an area of this window acts; the click acts on the press.
    if (f.HoverLink < 0 || !Range.contains(f.HoverLink)) return;
    // A copy, so the text stays valid whatever the script does to the slot.
    const std::string link = f.Links[f.HoverLink].Link;
    if (link.empty()) return;
    if (IsWebLink(link, f.WebPrefix)) {
        if (IsBrowserAddress(link)) f.OpenDocument(link, "");
        // A web link ends here even when it is not opened, so it never reaches RunLink as a script
        // name.
        return;
    }
    RunLink(link);
}

void FloatingWindow::RunLink(const std::string& link) {
    vapp::processMessages();
    Form1->RunScript(link, -1);
    vapp::processMessages();
}

void FloatingWindow::ImpMouseMove(int x, int y) {
    if (Pressed) {
        // The coordinates are relative to the picture, which moves with the window, so the anchor
        // stays fixed: pressed at 10 and now at 15, the window moves by 5 and the mouse is at 10
        // again.
        const int dx = x - DragX, dy = y - DragY;
        if (dx != 0 || dy != 0) move(this->x() + dx, this->y() + dy);
    }
    TForm1& f = *Form1;
    f.HoverLink = -1;
    Imp->setCursor(Qt::ArrowCursor);
    const int s = HitTestLinks(f.Links, Range, x, y);
    if (s < 0) return;
    f.HoverLink = s;
    Imp->setCursor(TForm1::CursorFromIndex(static_cast<unsigned char>(f.Links[s].CursorIdx)));
}

void FloatingWindow::ImpMouseUp() {
    Pressed = false;
    if (overrideCursor_) {
        QGuiApplication::restoreOverrideCursor();
        overrideCursor_ = false;
    }
}

void FloatingWindow::RunOwnLines(const std::string& name, Lines& lines) {
    TForm1& f = *Form1;
    const std::string file = name + ".scp";
    if (name.empty() || !vpath::isInside(f.AdvDir, file) || !vpath::fileExists(f.AdvDir + file)) return;
    const int saved = f.ScriptLine;
    // Read from disk on each call, and before the counter changes, so a failing load leaves the
    // main run's line as it was.
    lines = vlines::load(f.AdvDir + file);
    f.ScriptLine = 0;
    // The main run's line counter comes back however the lines end.
    struct Restore {
        int& line;
        int saved;
        ~Restore() { line = saved; }
    } restore{f.ScriptLine, saved};
    while (f.ScriptLine >= 0 && f.ScriptLine < static_cast<int>(lines.size()) && !vapp::terminated()) {
        Form3->Linha = lines[static_cast<size_t>(f.ScriptLine)];
        Form3->LabelLines = &lines;
        Form3->Exec();
        ++f.ScriptLine;
        vapp::keepResponsive();
    }
    Form3->LabelLines = nullptr;
}

void FloatingWindow::RealTimeTimer() {
    if (!Form1 || !Form3) return;
    RunOwnLines(TimerScript, TimerLines);
    vapp::processMessages();
}

void FloatingWindow::ShapeToPicture() {
    const QImage& pic = Imp->bitmap().image();
    const int w = pic.width(), h = pic.height();
    if (w <= 0 || h <= 0) return;
    resize(w, h);
    Pan->resize(w, h);
    Imp->resize(w, h);
    // One bit per pixel: set where the picture is not the transparent colour.
    QImage mask(w, h, QImage::Format_MonoLSB);
    // White for 0 and black for 1 is QBitmap's convention; the set bits become the region that
    // setMask keeps.
    mask.setColorCount(2);
    mask.setColor(0, qRgb(255, 255, 255));
    mask.setColor(1, qRgb(0, 0, 0));
    mask.fill(0);
    const QRgb transparent = qRgb(255, 0, 255);
    bool any = false;
    for (int y = 0; y < h; ++y) {
        // Pixels are read as 32-bit values, so the picture must have a 32-bit format.
        const QRgb* src = reinterpret_cast<const QRgb*>(pic.constScanLine(y));
        uchar* dst = mask.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // The alpha byte is left out of the comparison, so magenta counts as transparent
            // whatever its alpha.
            if ((src[x] & 0x00FFFFFF) == (transparent & 0x00FFFFFF)) continue;
            // The lowest bit is the leftmost pixel: x = 10 sets bit 2 of byte 1.
            dst[x >> 3] |= static_cast<uchar>(1u << (x & 7));
            any = true;
        }
    }
    ShapeEmpty = !any;
    if (!any) {
        // No pixel is left to show or to click. The shape of an earlier
        // picture goes too: a new picture brings the window back whole.
        emptyCutPicture_ = pic.cacheKey();
        emptyCutSurface_ = Surface.image().cacheKey();
        clearMask();
        hide();
        return;
    }
    setMask(QRegion(QBitmap::fromImage(mask)));
}

FloatingWindow* floatingWindow(int number) {
    switch (number) {
        case 1: return Form14;
        case 2: return Form15;
        case 3: return Form16;
        default: return nullptr;
    }
}

void presentFloatingWindows() {
    for (int n = 1; n <= 3; ++n) {
        FloatingWindow* w = floatingWindow(n);
        // A hidden window keeps its Reshape request and its drawing for a later call that finds it
        // visible.
        if (!w || !w->isVisible()) continue;
        if (!w->Surface.empty()) {
            w->Imp->bitmap() = w->Surface;
            w->Imp->update();
        }
        // Comes after the copy, so the cut follows the new drawing and not the previous picture.
        if (w->Reshape) w->ShapeToPicture();
        w->Reshape = false;
    }
}

void moveLockedFloatingWindows(int dx, int dy) {
    for (int n = 1; n <= 3; ++n) {
        FloatingWindow* w = floatingWindow(n);
        if (w && w->isVisible() && w->Locked) w->move(w->x() + dx, w->y() + dy);
    }
}
