// Drawing into the back buffer of the display mode: plot cells, big pixels,
// lines, ellipse and rectangle outlines, filled rectangles, reading a pixel's
// colour, a picture drawn as plot cells, and the operating system's version.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/colour.h"
#include "common/errors.h"
#include "common/strutil.h"
#include "interpreter/host.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "player/form1.h"

namespace {

// A number parameter: dflt when empty, bad when not a number.
int number(const std::string& p, int dflt, int bad) { return p.empty() ? dflt : vstr::toIntDef(p, bad); }

// Places far off a surface are brought near it before any arithmetic: nothing
// out there shows, and no sum overflows.
constexpr long long kReach = 1 << 24;
// Within this reach the cast to int loses nothing, and two results added together stay far inside
// the range of int.
int nearby(long long v) { return static_cast<int>(std::clamp(v, -kReach, kReach)); }

// A coordinate or size handed to the canvas: scaled by the zoom in mode "4".
int scaled(long long v) {
    // The value is limited before the product and again after it, and the fraction is cut toward
    // zero: at zoom 1.5, 5 becomes 7 and -5 becomes -7.
    const double z = Form1->Modelo == "4" ? Form3->Zoom : 1.0;
    return nearby(static_cast<long long>(std::clamp(std::trunc(static_cast<double>(nearby(v)) * z),
                                                    -static_cast<double>(kReach), static_cast<double>(kReach))));
}

// Fills the rectangle [x1, x2) x [y1, y2) of the picture with a colour.
void fillCell(Bitmap& b, long long x1, long long y1, long long x2, long long y2, TColor colour) {
    // A reference, so a conversion below changes the bitmap's own image. The fill writes whole
    // QRgb values into the scan lines and therefore needs four bytes per pixel.
    QImage& img = b.image();
    if (img.isNull()) return;
    if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32)
        img = img.convertToFormat(QImage::Format_RGB32);
    // Clipping comes before the casts and pointer sums below, which rely on bounds inside the
    // picture: a cell from -5 to 5 fills columns 0 to 4.
    x1 = std::max(x1, 0LL), y1 = std::max(y1, 0LL);
    x2 = std::min<long long>(x2, img.width()), y2 = std::min<long long>(y2, img.height());
    if (x1 >= x2 || y1 >= y2) return;
    const QRgb c = toQRgb(colour);
    for (long long y = y1; y < y2; ++y)
        std::fill(reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(y))) + x1,
                  reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(y))) + x2, c);
}

// Expects text already resolved by RegValueOf; an empty one means the current text colour.
std::string colourParam(const std::string& p) { return p.empty() ? Form1->TextColor : p; }

// A point in parameters 1 and 2, each 0 when left out or not a number.
struct Point {
    int x, y;
};
Point pointParams(const TForm3& f) { return {number(f.RegValueOf(f.Prm1), 0, 0), number(f.RegValueOf(f.Prm2), 0, 0)}; }

// Two corners in parameters 1 to 4; the second is at 50,50 when left out.
struct Corners {
    int x1, y1, x2, y2;
};
// A second corner that is not a number also falls back to 50, while a bad first corner falls back
// to 0.
Corners cornerParams(const TForm3& f) {
    return {number(f.RegValueOf(f.Prm1), 0, 0), number(f.RegValueOf(f.Prm2), 0, 0),
            number(f.RegValueOf(f.Prm3), 50, 50), number(f.RegValueOf(f.Prm4), 50, 50)};
}

}  // namespace

// Spellings with and without "=" share a handler. DoPlot and DoOutline each serve two instructions
// and tell them apart by the start of Cmd.
void registerDrawingWords(WordTable& t) {
    t.add("winver", &TForm3::DoWinVer);
    t.add("winver=", &TForm3::DoWinVer);
    t.add("defplot", &TForm3::DoDefPlot);
    t.add("defplot=", &TForm3::DoDefPlot);
    for (const char* w : {"plot", "plot=", "unplot=", "unplot"}) t.add(w, &TForm3::DoPlot);
    t.add("defpixel", &TForm3::DoDefPixel);
    t.add("defpixel=", &TForm3::DoDefPixel);
    t.add("pixel", &TForm3::DoPixel);
    t.add("pixel=", &TForm3::DoPixel);
    for (const char* w : {"getpixel", "getpixel=", "getpix="}) t.add(w, &TForm3::DoGetPixel);
    t.add("lineto", &TForm3::DoLineTo);
    t.add("lineto=", &TForm3::DoLineTo);
    t.add("moveto", &TForm3::DoMoveTo);
    t.add("moveto=", &TForm3::DoMoveTo);
    t.add("scanplot", &TForm3::DoScanPlot);
    for (const char* w : {"elipse", "elipse=", "rect", "rect="}) t.add(w, &TForm3::DoOutline);
    t.add("paint", &TForm3::DoPaint);
    t.add("paint=", &TForm3::DoPaint);
}

TForm3::Flow TForm3::DoWinVer() {
    const std::string p1 = RegIndexOf(Prm1);
    std::string& r = at(Form1->Registers, number(p1, 0, 0));
    const std::string name = Form1->GetWindowsVersion();
    // Stays when none of the names below is found. They are looked for anywhere in the text, so
    // "Windows 8.1" gives "8".
    r = "?";
    if (vstr::contains(name, "Windows 10")) r = "10";
    if (vstr::contains(name, "Windows 8")) r = "8";
    if (vstr::contains(name, "Windows 7")) r = "7";
    if (vstr::contains(name, "Windows XP")) r = "XP";
    return Flow::Done;
}

// Sets the cell size, before any zoom, by which DoPlot and DoScanPlot multiply their columns and
// rows. A size left out or not a number is 5.
TForm3::Flow TForm3::DoDefPlot() {
    PlotW = number(RegValueOf(Prm1), 5, 5);
    PlotH = number(RegValueOf(Prm2), 5, 5);
    return Flow::Done;
}

TForm3::Flow TForm3::DoPlot() {
    // Left out, a place is 0, but text that is not a number gives 5: with cells 5 wide, a bad
    // column starts at x 25.
    const int col = number(RegValueOf(Prm1), 0, 5);
    const int row = number(RegValueOf(Prm2), 0, 5);
    std::string colour = RegValueOf(Prm3);
    // A colour given in the script wins for both words; without one, "unplot" erases with the
    // background colour and "plot" uses the text colour.
    if (colour.empty()) colour = Cmd.compare(0, 2, "un") == 0 ? Form1->BgColor : Form1->TextColor;
    Bitmap* b = vscreen::modeBuffer();
    if (!b) return Flow::Done;
    Canvas& c = b->canvas();
    const TColor fill = vcolour::fromText(colour);
    // The product is taken in 64 bits and then scaled. Column 3 with cells 5 wide covers x 15 to
    // 20, or 30 to 40 in mode "4" at zoom 2.
    const int x = scaled(static_cast<long long>(col) * PlotW), y = scaled(static_cast<long long>(row) * PlotH);
    const int w = scaled(PlotW), h = scaled(PlotH);
    const TColor saved = c.BrushColor;
    c.BrushClear = false;
    c.BrushColor = fill;
    c.fillRect(x, y, nearby(static_cast<long long>(x) + w), nearby(static_cast<long long>(y) + h));
    c.BrushColor = saved;
    return Flow::Done;
}

TForm3::Flow TForm3::DoDefPixel() {
    // Empty gives 5, but text that is not a number gives 1. The size also serves as the pen width
    // of DoLineTo and DoOutline.
    PixelSize = number(RegValueOf(Prm1), 5, 1);
    return Flow::Done;
}

TForm3::Flow TForm3::DoPixel() {
    const auto [x, y] = pointParams(*this);
    const std::string colour = colourParam(RegValueOf(Prm3));
    Bitmap* b = vscreen::modeBuffer();
    if (!b) return Flow::Done;
    DrawBigPixel(x, y, *b, vcolour::fromText(colour));
    return Flow::Done;
}

// Leaves one of three kinds of text in the register: "-1" when there is no picture to read,
// "FFFFFFFF" for a point outside it, otherwise six hexadecimal digits.
TForm3::Flow TForm3::DoGetPixel() {
    TForm1& f = *Form1;
    const int reg = number(RegIndexOf(Prm1), 0, 0);
    const int x = number(RegValueOf(Prm2), 0, 0), y = number(RegValueOf(Prm3), 0, 0);
    const std::string source = RegValueOf(Prm4);
    std::string& r = at(f.Registers, reg);
    // Written before the source is examined, so that every early return below leaves this answer
    // behind.
    r = "-1";
    const Bitmap* b = nullptr;
    if (source.empty()) {
        // Without a source the screen buffer is read, and only in mode "1"; in other modes the
        // answer stays "-1".
        if (f.Modelo == "1") b = f.ScreenBmp.get();
    } else if (vscreen::isPictureName(source)) {
        if (!vscreen::pictureExists(source)) return Flow::Done;
        f.BufShp->clearPicture();
        f.LoadImage(source, f.BufShp);
        b = &f.BufShp->bitmap();
    } else if (source == "tel") {
        b = &f.Tela->bitmap();
    } else if (source == "fnc") {
        b = &f.TelCmd->bitmap();
    } else if (source == "pan") {
        b = &f.Imp->bitmap();
    }
    if (!b) return Flow::Done;
    // Loading a picture processed messages: the register is found again.
    std::string& out = at(f.Registers, reg);
    // Tested before the pixel is read; an empty bitmap has no inside at all.
    const bool inside = x >= 0 && y >= 0 && x < b->width() && y < b->height();
    char buf[16];
    // The width 6 is a minimum, so the outside value prints as eight digits and cannot be confused
    // with white, "FFFFFF". Red is the low byte of a TColor: pure red reads "0000FF".
    std::snprintf(buf, sizeof buf, "%06X",
                  inside ? static_cast<unsigned>(b->canvas().pixel(x, y)) & 0xFFFFFFu : 0xFFFFFFFFu);
    out = buf;
    return Flow::Done;
}

// Draws from the canvas's current position, which DoMoveTo sets, to the given point.
TForm3::Flow TForm3::DoLineTo() {
    const auto [x, y] = pointParams(*this);
    const std::string colour = colourParam(RegValueOf(Prm3));
    Bitmap* b = vscreen::modeBuffer();
    if (!b) return Flow::Done;
    Canvas& c = b->canvas();
    const TColor pen = vcolour::fromText(colour);
    const TColor saved = c.PenColor;
    c.PenColor = pen;
    // A negative size becomes 0, and a huge one is held to the largest side.
    c.PenWidth = std::clamp(scaled(PixelSize), 0, vscreen::kMaxSide);
    c.lineTo(scaled(x), scaled(y));
    c.PenColor = saved;
    return Flow::Done;
}

TForm3::Flow TForm3::DoMoveTo() {
    const auto [x, y] = pointParams(*this);
    // The place is scaled as it is set, with the zoom of that moment.
    if (Bitmap* b = vscreen::modeBuffer()) b->canvas().moveTo(scaled(x), scaled(y));
    return Flow::Done;
}

// Enlarges a picture into the screen buffer: each of its pixels becomes one plot cell, with its
// top left cell at the given column and row.
TForm3::Flow TForm3::DoScanPlot() {
    TForm1& f = *Form1;
    const std::string file = RegValueOf(Prm1);
    const int col = number(RegValueOf(Prm2), 0, 0), row = number(RegValueOf(Prm3), 0, 0);
    const std::string step = RegValueOf(Prm4);
    const int delay = number(RegValueOf(Prm5), 5, 5);
    if (file.empty() || !vscreen::pictureExists(file)) return Flow::Done;
    f.BufShp->clearPicture();
    f.LoadImage(file, f.BufShp);
    // Drawing needs mode "1", but the picture is loaded into BufShp in any mode. The test follows
    // the load because loading processes messages.
    if (f.Modelo != "1") return Flow::Done;
    // A copy: a run started during a wait may load another picture.
    const Bitmap pic = f.BufShp->bitmap();
    // Case matters here: "on" shows the screen after each cell, "ON" after each row. With any
    // other text the cells only reach the buffer and nothing is shown from here.
    const bool perCell = step == "on", perRow = step == "ON";
    // Copies the buffer to the visible picture and repaints at once, so the new cells are seen
    // before the sleep; messages are handled after it.
    auto show = [&f](int ms) {
        f.Tela->bitmap() = *f.ScreenBmp;
        f.Tela->update();
        f.Tela->repaint();
        vhost::hooks().sleep(ms);
        vapp::processMessages();
    };
    const QImage& img = pic.image();
    // The program's end is noticed between rows only, so a row that has begun is finished with all
    // its waits.
    for (int r = 0; r < img.height() && !vapp::terminated(); ++r) {
        for (int c = 0; c < img.width(); ++c) {
            const TColor colour = fromQRgb(img.pixel(c, r));
            // With start column 2 and cells 5 wide, picture column 3 covers x 25 up to, but not
            // including, 30. fillCell cuts off what falls outside the buffer.
            const long long x = (static_cast<long long>(col) + c) * PlotW;
            const long long y = (static_cast<long long>(row) + r) * PlotH;
            // The screen buffer is looked up each time: a wait may have resized it.
            fillCell(*f.ScreenBmp, x, y, x + PlotW, y + PlotH, colour);
            if (perCell) show(delay);
        }
        // A row waits ten times the cell delay, 50 ms by default; a delay whose product would
        // overflow int waits INT32_MAX instead.
        if (perRow) show(delay > INT32_MAX / 10 ? INT32_MAX : delay * 10);
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoOutline() {
    const auto [x1, y1, x2, y2] = cornerParams(*this);
    const std::string colour = colourParam(RegValueOf(Prm5));
    Bitmap* b = vscreen::modeBuffer();
    if (!b) return Flow::Done;
    Canvas& c = b->canvas();
    const TColor pen = vcolour::fromText(colour);
    const TColor savedPen = c.PenColor;
    const bool savedClear = c.BrushClear;
    c.PenColor = pen;
    c.PenWidth = std::clamp(scaled(PixelSize), 0, vscreen::kMaxSide);
    // Matches "rect" and "rect="; the other words registered for this handler draw an ellipse.
    const bool rect = Cmd.compare(0, 4, "rect") == 0;
    if (rect) c.BrushColor = vcolour::fromTextDef(Form1->BgColor, clWhite);
    // With a clear brush only the outline is drawn and the inside keeps its pixels.
    c.BrushClear = true;
    if (rect)
        c.rectangle(scaled(x1), scaled(y1), scaled(x2), scaled(y2));
    else
        c.ellipse(scaled(x1), scaled(y1), scaled(x2), scaled(y2));
    // The canvas belongs to the buffer and outlives this call, so later drawing finds the earlier
    // pen colour and brush clearness.
    c.PenColor = savedPen;
    c.BrushClear = savedClear;
    return Flow::Done;
}

// Writes pixels directly through fillCell and leaves pen and brush alone. With no corners given it
// fills 50 by 50 pixels from 0,0, or 100 by 100 in mode "4" at zoom 2.
TForm3::Flow TForm3::DoPaint() {
    const auto [x1, y1, x2, y2] = cornerParams(*this);
    const std::string colour = colourParam(RegValueOf(Prm5));
    Bitmap* b = vscreen::modeBuffer();
    if (!b) return Flow::Done;
    // Right and bottom edges excluded; corners the wrong way round fill nothing.
    fillCell(*b, scaled(x1), scaled(y1), scaled(x2), scaled(y2), vcolour::fromText(colour));
    return Flow::Done;
}
