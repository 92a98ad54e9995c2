// Screen refresh and back buffers: drawing a buffer onto its screen and back,
// scrolling and mirroring it, JPEG snapshots; ending the program; the memo
// panel's text, margins and scroll bar; the Monitor's frame colour, the
// functions panel's colours and the settings of the graphic text writers.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/colour.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "interpreter/host.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/jpeg.h"
#include "player/form1.h"
#include "player/form10.h"
#include "player/form1f.h"

using vscreen::modeBuffer;
using vscreen::num;

// The bitmap that drawing goes to in the current mode, which a refresh then shows. The pointer is
// borrowed, not owned. It is null in mode 2, and in mode 4 while Form10 does not exist, so callers
// must test it.
Bitmap* vscreen::modeBuffer() {
    TForm1& f = *Form1;
    if (f.Modelo == "1") return f.ScreenBmp.get();
    if (f.Modelo == "3") return &f.TelMod3;
    if (f.Modelo == "4" && Form10) return &Form10->Surface;
    return nullptr;
}

namespace {

// The visible screen of the current display mode.
Picture* modeScreen() {
    TForm1& f = *Form1;
    if (f.Modelo == "1") return f.Tela;
    if (f.Modelo == "3") return f.Tela3;
    if (f.Modelo == "4" && Form10) return Form10->Monitor;
    // With no screen for the mode, ScrollArea falls back to the size of its target bitmap.
    return nullptr;
}

// Scroll and flip also change the map, but only while its tab is the active one. A missing Abok1
// counts as not shown.
bool mapShown() { return Form1->Abok1 && Form1->Abok1->activePage() == "Mapa"; }

// White takes the place of a BgColor that cannot be read as a colour, so a scroll always has a
// fill colour.
TColor backgroundColour() { return vcolour::fromTextDef(Form1->BgColor, clWhite); }

// Makes the picture's pixels 32 bits wide so rows can be moved as words.
QImage& pixels32(Bitmap& b) {
    // This is the bitmap's own image, so writing through the returned reference changes the
    // bitmap. An image in either 32-bit format is left as it is; anything else is converted in
    // place.
    QImage& img = b.image();
    if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32)
        img = img.convertToFormat(QImage::Format_RGB32);
    return img;
}

// A register named by a parameter (index form), the default when empty or bad.
int regNumber(const std::string& p, int dflt) {
    return p.empty() ? dflt : vstr::toIntDef(p, dflt);
}

}  // namespace

// Where words sharing a handler must behave differently, the handler looks at Cmd: DoScroll
// compares it with rollon and DoPanelColour with fncfnd=. Renaming one of these words means
// changing that comparison too.
void registerRefreshWords(WordTable& t) {
    t.add("refresh", &TForm3::DoRefresh);
    for (const char* w : {"savebuf", "putbuf", "teltobuf"}) t.add(w, &TForm3::DoSaveBuf);
    t.add("scroll", &TForm3::DoScroll);
    t.add("rollon", &TForm3::DoScroll);
    t.add("flip", &TForm3::DoFlip);
    t.add("encerrar", &TForm3::DoTerminate);
    t.add("terminate", &TForm3::DoTerminate);
    t.add("getxy", &TForm3::DoGetXY);
    t.add("memo", &TForm3::DoMemo);
    t.add("memo=", &TForm3::DoMemo);
    t.add("margem", &TForm3::DoMargin);
    t.add("margem=", &TForm3::DoMargin);
    // With or without the plus sign these words add to the memo. Only the forms with an equals
    // sign replace it.
    for (const char* w : {"texto", "texto+", "text", "text+", "txt", "txt+"}) t.add(w, &TForm3::DoMemoText);
    for (const char* w : {"texto=", "text=", "txt="}) t.add(w, &TForm3::DoMemoTextSet);
    t.add("scrollbar", &TForm3::DoScrollBar);
    t.add("scrollbar=", &TForm3::DoScrollBar);
    t.add("borda4=", &TForm3::DoMonitorBorder);
    t.add("border4=", &TForm3::DoMonitorBorder);
    t.add("fncfnd=", &TForm3::DoPanelColour);
    t.add("fnctxt=", &TForm3::DoPanelColour);
    t.add("entrelinha", &TForm3::DoLineSpacing);
    t.add("entrelinha=", &TForm3::DoLineSpacing);
    t.add("poslink", &TForm3::DoLinkOffset);
    t.add("poslink=", &TForm3::DoLinkOffset);
    for (const char* w : {"szelink", "szelink=", "sizelink=", "linksize="}) t.add(w, &TForm3::DoLinkSize);
}

// --- Routines shared with other instructions ---------------------------------

void TForm3::ScrollArea(const std::string& Direction, int X, int Y, int Width, int Height, int Step,
                        Bitmap& Target) {
    // Shifts the pixels of an area by Step and fills the strip left open with the background
    // colour. When ScrollWrap is set, scrolling up instead puts the rows pushed out at the top
    // back in at the bottom.
    TForm1& f = *Form1;
    const bool up = Direction == "up", down = Direction == "down", left = Direction == "left",
               right = Direction == "right";
    const TColor bg = backgroundColour();
    Target.canvas().BrushColor = bg;
    Target.canvas().BrushClear = false;
    // An unknown direction moves nothing, though the target's brush has already taken the
    // background colour.
    if (!(up || down || left || right)) return;

    const bool monitor = f.Modelo == "4";
    const Picture* screen = modeScreen();
    const int screenW = screen ? screen->width() : Target.width();
    const int screenH = screen ? screen->height() : Target.height();
    // 0 stands for the full screen size. This is noted before zooming, because the screen size is
    // already in real pixels and must not be scaled a second time.
    const bool wFromScreen = Width == 0, hFromScreen = Height == 0;
    // The default step is one and a half times the font size in whole numbers: 15 gives 15 + 7 =
    // 22. In mode 4 the zoom is applied after this.
    if (Step == 0) Step = f.FontSize + f.FontSize / 2;
    if (monitor) {
        X = vscreen::zoomed(X, Zoom);
        Y = vscreen::zoomed(Y, Zoom);
        Step = vscreen::zoomed(Step, Zoom);
        if (!wFromScreen) Width = vscreen::zoomed(Width, Zoom);
        if (!hFromScreen) Height = vscreen::zoomed(Height, Zoom);
    }
    if (wFromScreen) Width = screenW;
    if (hFromScreen) Height = screenH;
    if (Target.empty() || Step <= 0) return;

    // The area clipped to the bitmap, in 64 bits so far-off numbers cannot overflow.
    const long long x1 = std::max<long long>(X, 0), y1 = std::max<long long>(Y, 0);
    // The far edge uses the unclipped X, so a part hanging off the left shortens the area: X -10
    // with Width 50 covers columns 0 to 39, which makes aw 40.
    const long long x2 = std::min<long long>(static_cast<long long>(X) + Width, Target.width());
    const long long y2 = std::min<long long>(static_cast<long long>(Y) + Height, Target.height());
    if (x1 >= x2 || y1 >= y2) return;
    const int ax = static_cast<int>(x1), ay = static_cast<int>(y1);
    const int aw = static_cast<int>(x2 - x1), ah = static_cast<int>(y2 - y1);

    // Must come before row() is used, since that steps through the image in 32-bit pixels and
    // would misread any other format.
    QImage& img = pixels32(Target);
    const QRgb fill = toQRgb(bg);
    // Takes a line number of the whole bitmap and points at the left edge of the area on it.
    auto row = [&img, ax](int y) { return reinterpret_cast<QRgb*>(img.scanLine(y)) + ax; };

    if (up || down) {
        // A step larger than the area is cut to its height. No row is then left to move, and the
        // fill covers everything.
        const int s = std::min(Step, ah);
        std::vector<QRgb> saved;
        // The top rows are saved before the move below overwrites them.
        if (up && ScrollWrap) {
            saved.resize(static_cast<size_t>(s) * static_cast<size_t>(aw));
            for (int r = 0; r < s; ++r)
                std::memcpy(&saved[static_cast<size_t>(r) * aw], row(ay + r), sizeof(QRgb) * aw);
        }
        if (up) {
            // Goes from the top down, so each row is read before it is overwritten. With ah 100
            // and s 20, rows 20 to 99 move to 0 to 79 and rows 80 to 99 are filled.
            for (int r = 0; r + s < ah; ++r) std::memcpy(row(ay + r), row(ay + r + s), sizeof(QRgb) * aw);
            for (int r = ah - s; r < ah; ++r) std::fill_n(row(ay + r), aw, fill);
            if (!saved.empty())
                for (int r = 0; r < s; ++r)
                    std::memcpy(row(ay + ah - s + r), &saved[static_cast<size_t>(r) * aw], sizeof(QRgb) * aw);
        } else {
            // Scrolling down needs the opposite order. From the top, the first rows would
            // overwrite rows still to be copied and repeat themselves down the area.
            for (int r = ah - 1; r - s >= 0; --r) std::memcpy(row(ay + r), row(ay + r - s), sizeof(QRgb) * aw);
            for (int r = 0; r < s; ++r) std::fill_n(row(ay + r), aw, fill);
        }
    } else {
        const int s = std::min(Step, aw);
        for (int r = 0; r < ah; ++r) {
            QRgb* p = row(ay + r);
            if (left) {
                // Source and target overlap within the same row, which memmove allows and memcpy
                // does not. Moves between different rows have no such overlap.
                std::memmove(p, p + s, sizeof(QRgb) * (aw - s));
                std::fill_n(p + aw - s, s, fill);
            } else {
                std::memmove(p + s, p, sizeof(QRgb) * (aw - s));
                std::fill_n(p, s, fill);
            }
        }
    }
}

// Replaces the image with a mirrored copy of the same size: horizontal swaps left and right,
// vertical swaps top and bottom. Any other word leaves it unchanged.
void TForm3::FlipBitmap(const std::string& Direction, Bitmap& Target) {
    if (Target.empty()) return;
    if (Direction == "horizontal")
        Target.image() = Target.image().mirrored(true, false);
    else if (Direction == "vertical")
        Target.image() = Target.image().mirrored(false, true);
}

void TForm3::DrawBigPixel(int X, int Y, Bitmap& Target, TColor Colour) {
    const int n = vscreen::zoomed(PixelSize, Zoom);
    // The negated comparison turns away a NaN Zoom as well as zero and negative ones.
    if (n <= 0 || Target.empty() || !(Zoom > 0)) return;
    QImage& img = pixels32(Target);
    // A solid n x n block from the scaled point, clipped to the picture.
    auto span = [n](int v, double zoom, int size, int& lo, int& hi) {
        // The limits are applied while the value is still a double, because casting one outside
        // the int range is undefined. With v 3, zoom 2.5 and n 5 the span runs from 7 to 12, or
        // from 7 to 10 on a picture 10 wide.
        const double start = std::trunc(static_cast<double>(v) * zoom);
        lo = static_cast<int>(std::clamp(start, 0.0, static_cast<double>(size)));
        hi = static_cast<int>(std::clamp(start + n, 0.0, static_cast<double>(size)));
    };
    int x0, x1, y0, y1;
    span(X, Zoom, img.width(), x0, x1);
    span(Y, Zoom, img.height(), y0, y1);
    const QRgb c = toQRgb(Colour);
    // A block wholly outside the picture has equal limits, so the loop or the fill does nothing.
    for (int y = y0; y < y1; ++y) std::fill_n(reinterpret_cast<QRgb*>(img.scanLine(y)) + x0, x1 - x0, c);
}

// --- Buffers and screens -----------------------------------------------------

TForm3::Flow TForm3::DoRefresh() {
    // Brings a back buffer to its visible control. fnc and the two button words act in any mode;
    // otherwise the display mode decides. Mode 2 has no buffer to show, so only waiting messages
    // are processed.
    TForm1& f = *Form1;
    const std::string p1 = RegValueOf(Prm1);
    if (p1 == "fnc") {
        f.TelCmd->bitmap() = *f.PanelBmp;
        f.TelCmd->update();
    } else if (p1 == "btfim" || p1 == "btedc") {
        Picture* button = p1 == "btfim" ? f.btFim : f.btEdic;
        // The button's hint, with U- in front, serves as the file name of its picture.
        f.LoadImage("U-" + (p1 == "btfim" ? f.btFimHint : f.btEdicHint), button);
        button->update();
        return Flow::Done;
    } else if (f.Modelo == "1") {
        Bitmap& shown = f.Tela->bitmap();
        // An empty picture offers no area to draw on, so it takes a full copy of the buffer.
        // Otherwise the buffer is drawn over it and its size stays the same.
        if (shown.empty())
            shown = *f.ScreenBmp;
        else
            shown.canvas().draw(0, 0, *f.ScreenBmp);
        f.Tela->update();
    } else if (f.Modelo == "3") {
        f.Tela3->bitmap() = f.TelMod3;
        f.Tela3->update();
    } else if (f.Modelo == "4") {
        f.PresentMonitor();
    }
    vapp::processMessages();
    return Flow::Done;
}

// The reverse of DoRefresh: the visible screen goes back into the buffer. Modes 1 and 4 draw onto
// the existing buffer and skip an empty screen, while mode 3 takes over the whole bitmap, size
// included.
TForm3::Flow TForm3::DoSaveBuf() {
    TForm1& f = *Form1;
    if (f.Modelo == "1") {
        const Bitmap& shown = f.Tela->bitmap();
        if (!shown.empty()) f.ScreenBmp->canvas().draw(0, 0, shown);
    } else if (f.Modelo == "3") {
        f.TelMod3 = f.Tela3->bitmap();
    } else if (f.Modelo == "4" && Form10) {
        const Bitmap& shown = Form10->Monitor->bitmap();
        if (!shown.empty()) Form10->Surface.canvas().draw(0, 0, shown);
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoScroll() {
    CountInstruction();
    // Set anew on each run, so a plain scroll after a rollon does not wrap.
    ScrollWrap = Cmd == "rollon";
    std::string dir = RegValueOf(Prm1);
    if (dir.empty()) dir = "up";
    std::string p[5] = {RegValueOf(Prm2), RegValueOf(Prm3), RegValueOf(Prm4), RegValueOf(Prm5), RegValueOf(Prm6)};
    int v[5];
    // In order: X, Y, Width, Height and Step. A missing number becomes 0, which ScrollArea reads
    // as full size or the default step.
    for (int k = 0; k < 5; ++k) v[k] = num(p[k], 0);
    TraceLine += dir;
    for (int k = 0; k < 5; ++k) TraceLine += "," + vstr::intToStr(v[k]);
    if (Bitmap* b = modeBuffer()) ScrollArea(dir, v[0], v[1], v[2], v[3], v[4], *b);
    if (mapShown()) {
        // The map picture is itself on screen and is updated at once, whereas the mode's buffer
        // stays unseen until a refresh.
        ScrollArea(dir, v[0], v[1], v[2], v[3], v[4], Form1->MapJog->bitmap());
        Form1->MapJog->update();
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoFlip() {
    CountInstruction();
    std::string dir = RegValueOf(Prm1);
    if (dir.empty()) dir = "horizontal";
    TraceLine += dir;
    // No display buffer means no flip, but the map below is still mirrored when its tab is open.
    if (Bitmap* b = modeBuffer()) FlipBitmap(dir, *b);
    if (mapShown()) {
        FlipBitmap(dir, Form1->MapJog->bitmap());
        Form1->MapJog->update();
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoTerminate() {
    std::string p1 = RegValueOf(Prm1);
    // Counts pauses, not seconds: the default makes ten calls of sleep(500). Messages are
    // processed after each one, so the window keeps responding and a termination ends the wait
    // early.
    int n = num(p1, 10);
    vapp::processMessages();
    while (n > 0 && !vapp::terminated()) {
        vhost::hooks().sleep(500);
        --n;
        vapp::processMessages();
    }
    TForm1& f = *Form1;
    // The Monitor's picture is copied to the main screen before Form10 is hidden, so the last
    // picture remains visible in the main window. The copy is left out if either bitmap is empty
    // or the size is out of range.
    if (Form10 && f.Tela) {
        Bitmap& shown = f.Tela->bitmap();
        if (!shown.empty() && !Form10->Monitor->bitmap().empty() &&
            vscreen::drawableSize(f.MonitorWidth, f.MonitorHeight))
            shown.canvas().copyRect(0, 0, f.MonitorWidth, f.MonitorHeight, Form10->Monitor->bitmap(), 0, 0,
                                    Form10->Monitor->bitmap().width(), Form10->Monitor->bitmap().height());
        Form10->hide();
    }
    if (f.Abok1 && f.Abok1->count() > 0) f.Abok1->setCurrentIndex(0);
    if (Form1F) Form1F->hide();
    f.show();
    // The program closes once control is back in the main loop; waits and the
    // runner stop at once.
    vapp::terminate();
    return Flow::Done;
}

TForm3::Flow TForm3::DoGetXY() {
    // The registers are to be written, so their indexes are needed here rather than their values.
    // A missing or unreadable index means register 0.
    const int rx = regNumber(RegIndexOf(Prm1), 0), ry = regNumber(RegIndexOf(Prm2), 0);
    TForm1& f = *Form1;
    at(f.Registers, rx) = vstr::intToStr(f.ElemClickX);
    at(f.Registers, ry) = vstr::intToStr(f.ElemClickY);
    return Flow::Done;
}

// --- The memo panel ------------------------------------------------------------

TForm3::Flow TForm3::DoMemo() {
    TForm1& f = *Form1;
    // Every parameter is taken before messages are processed: a nested run
    // replaces the shared parameter fields.
    const std::string p1 = Prm1;
    if (p1 == "off") {
        if (f.moSbx) f.moSbx->hide();
        return Flow::Done;
    }
    std::string p2 = RegValueOf(Prm2), p3 = RegValueOf(Prm3), p4 = RegValueOf(Prm4), p5 = RegValueOf(Prm5),
                p6 = RegValueOf(Prm6), p9 = RegValueOf(Prm9);
    std::string p7 = RegValueOf(Prm7), p8 = RegValueOf(Prm8);
    // A copy rather than a reference, so the mode stays the same through this method even if a
    // nested run changes Modelo.
    const std::string mode = f.Modelo;

    std::string text = p1;
    // $ gathers the current text into one string. Mode 1 splits Msgz and also stores the lines in
    // Memo3; mode 4 reads the lines already in Memo3.
    if (p1 == "$") {
        text.clear();
        if (mode == "1") {
            vapp::processMessages();
            const Lines lines = vlines::split(Msgz);
            f.Memo3 = lines;
            for (const std::string& line : lines) {
                // In mode 1 every line, even an empty one, is followed by a space and the byte
                // 0xA7, which keeps the line ends recognisable in the joined text. Mode 4 skips
                // empty lines and adds no mark.
                text += vstr::trim(line) + " \xA7";
                text += ' ';
            }
        } else if (mode == "4") {
            for (const std::string& line : f.Memo3) {
                const std::string t = vstr::trim(line);
                if (t.empty()) continue;
                text += t;
                text += ' ';
            }
        }
        text = vstr::trim(text);
    }

    const bool monitor = mode == "4";
    if (mode != "1" && !(monitor && Form10)) return Flow::Done;
    const int x = num(p2, 0), y = num(p3, 0);
    // Without a size the panel covers the monitor area in mode 4 and the tab control in mode 1. A
    // size that cannot be read counts as missing.
    const int defaultW = monitor ? f.MonitorWidth : f.Abok1->width();
    const int defaultH = monitor ? f.MonitorHeight : f.Abok1->height();
    const int w = p4.empty() ? defaultW : vstr::toIntDef(p4, defaultW);
    const int h = p5.empty() ? defaultH : vstr::toIntDef(p5, defaultH);
    const int lineHeight = num(p6, 0);
    if (p7.empty()) p7 = f.TextColor;
    if (p8.empty()) p8 = f.BgColor;
    // Both forms carry their own set of memo widgets, and RenderMemo works on whichever set it is
    // given.
    if (monitor)
        RenderMemo(text, x, y, w, h, lineHeight, p7, p8, p9, Form10->moSbx, Form10->moImg, Form10->moFnd,
                   Form10->moLb0, Form10->moLb1);
    else
        RenderMemo(text, x, y, w, h, lineHeight, p7, p8, p9, f.moSbx, f.moImg, f.moFnd, f.moLb0, f.moLb1);
    // An input box the text placed takes the keys.
    if (f.InputReg && f.InputReg->isVisible()) f.InputReg->setFocus();
    return Flow::Done;
}

// The order is T, L, R, B. A parameter left out sets its margin to 0 instead of keeping the old
// value.
TForm3::Flow TForm3::DoMargin() {
    TForm1& f = *Form1;
    std::string p[4] = {RegValueOf(Prm1), RegValueOf(Prm2), RegValueOf(Prm3), RegValueOf(Prm4)};
    f.MargemT = num(p[0], 0);
    f.MargemL = num(p[1], 0);
    f.MargemR = num(p[2], 0);
    f.MargemB = num(p[3], 0);
    return Flow::Done;
}

TForm3::Flow TForm3::DoMemoText() {
    Lines& memo = Form1->Memo3;
    const std::string p1 = RegValueOf(Prm1);
    // Text joins the last line with nothing in between: ab followed by cd gives abcd. Line breaks
    // within the parameter are not split here, as they are in DoMemoTextSet.
    if (memo.empty())
        memo.push_back(p1);
    else
        memo.back() += p1;
    return Flow::Done;
}

TForm3::Flow TForm3::DoMemoTextSet() {
    Form1->Memo3 = vlines::split(RegValueOf(Prm1));
    return Flow::Done;
}

TForm3::Flow TForm3::DoScrollBar() {
    const std::string p1 = RegValueOf(Prm1), p2 = RegValueOf(Prm2);
    // An empty MemoScrollBar stands for on. Any other word leaves the setting alone, so the width
    // can be changed by itself.
    if (p1 == "on")
        MemoScrollBar.clear();
    else if (p1 == "off" || p1 == "auto")
        MemoScrollBar = p1;
    if (!p2.empty()) {
        // A track wider than any screen is as good as none.
        const int w = vstr::toIntDef(p2, 10);
        MemoScrollWidth = std::clamp(w, 0, vscreen::kMaxSide);
    }
    return Flow::Done;
}

// --- Colours and text settings ------------------------------------------------

TForm3::Flow TForm3::DoMonitorBorder() {
    std::string p1 = RegValueOf(Prm1);
    if (p1.empty()) p1 = Form1->BgColor;
    const TColor c = vcolour::fromText(p1);
    // Kept even when Form10 does not exist; only the recolouring of its two frame widgets depends
    // on the form.
    MonitorFrameColor = c;
    if (Form10) {
        setWidgetColor(Form10->ShpTop, c);
        setWidgetColor(Form10->ShpBot, c);
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoPanelColour() {
    CountInstruction();
    TForm1& f = *Form1;
    // One handler serves both words: fncfnd= sets the fill colour and fnctxt= the text colour,
    // each with its own settings line as the default.
    const bool fill = Cmd == "fncfnd=";
    const int line = fill ? SL::FuncColor : SL::TextColor;
    std::string p1 = RegValueOf(Prm1);
    if (p1.empty()) p1 = f.Setting(line);
    TraceLine += p1;
    TColor c;
    // fromText throws on text that is not a colour. The configured colour is then used, while the
    // trace keeps what the script gave.
    try {
        c = vcolour::fromText(p1);
    } catch (const EConvertError&) {
        c = vcolour::fromText(f.Setting(line));
    }
    if (fill) {
        // Buffer and visible panel get the same colour, so later drawing matches on either one.
        f.PanelBmp->canvas().BrushColor = c;
        f.TelCmd->bitmap().canvas().BrushColor = c;
        setWidgetColor(f.Abok2, c);
    } else {
        f.PanelBmp->canvas().Font.Color = c;
        f.TelCmd->bitmap().canvas().Font.Color = c;
        // The palette is changed on a copy and then set again. Both roles are needed, because Qt
        // widgets take their text colour from one or the other depending on their kind.
        QPalette pal = f.Abok2->palette();
        pal.setColor(QPalette::WindowText, toQColor(c));
        pal.setColor(QPalette::Text, toQColor(c));
        f.Abok2->setPalette(pal);
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoLineSpacing() {
    CountInstruction();
    std::string p1 = RegValueOf(Prm1);
    // Negative spacing is allowed, within the same limit in both directions. The trace shows the
    // parameter as given, not the limited value.
    Form1->LineSpacing = std::clamp(num(p1, 0), -vscreen::kMaxSide, vscreen::kMaxSide);
    TraceLine += p1;
    return Flow::Done;
}

TForm3::Flow TForm3::DoLinkOffset() {
    CountInstruction();
    std::string p1 = RegValueOf(Prm1);
    Form1->TextUnderlineOffset = std::clamp(num(p1, 0), -vscreen::kMaxSide, vscreen::kMaxSide);
    TraceLine += p1;
    return Flow::Done;
}

TForm3::Flow TForm3::DoLinkSize() {
    CountInstruction();
    std::string p1 = RegValueOf(Prm1);
    // Unlike the link offset, a width cannot be negative: -3 becomes 0, and a missing value
    // becomes 1.
    Form1->TextPenWidth = std::clamp(num(p1, 1), 0, vscreen::kMaxSide);
    TraceLine += p1;
    return Flow::Done;
}
