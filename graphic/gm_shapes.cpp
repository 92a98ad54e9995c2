// Free drawing on the graphic mode's buffer: big pixels, lines from the pen
// position, ellipse and rectangle outlines, filled rectangles, and the shared
// colours moved through registers.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/errors.h"
#include "common/strutil.h"
#include "graphic/gm_words.h"
#include "interpreter/form3.h"
#include "player/form1.h"

using Flow = TForm17::Flow;

namespace {

// The fallback is a colour text, not a converted value, so a script's colour and a shared setting
// go through the same conversion.
TColor colourOr(const std::string& p, const std::string& def) { return vcolour::fromText(p.empty() ? def : p); }

// A pen as wide as this already covers anything a buffer can show.
constexpr int kMaxPen = 1 << 16;

// A pen of the colour and width: one pixel wide lines leave out their last
// point, wider ones end round.
QPen shapePen(TColor colour, int width) {
    QPen pen(toQColor(colour));
    // Qt accepts no negative pen width, and it draws width 0 as a line one pixel wide. A PixelSize
    // of 0 therefore still gives thin lines, while PutBigPixel draws nothing for it.
    width = std::clamp(width, 0, kMaxPen);
    pen.setWidth(width);
    pen.setCapStyle(width <= 1 ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Two opposite corners in buffer pixels. They may come in any order until ordered() has run, and
// the x2 column and y2 row lie just outside the shape.
struct Box {
    int x1, y1, x2, y2;
};

}  // namespace

// Draws a square of n by n points starting at x, y. Each point is scaled by itself and cut to a
// whole pixel. At scale 1 with PixelSize 3, x 10 fills the columns 10, 11 and 12.
void TForm17::PutBigPixel(int x, int y, TColor colour) {
    const double n = std::trunc(static_cast<double>(PixelSize) * Scale);
    // This must come before the ranges are worked out, because they divide by Scale.
    if (n <= 0 || Buf.empty() || Scale <= 0) return;
    const QRgb c = toQRgb(colour);
    const long long W = Buf.width(), H = Buf.height();
    // Only offsets whose points can land on the buffer are visited.
    auto range = [&](long long v, long long size, long long& lo, long long& hi) {
        // Solves 0 <= (v + i) * Scale < size for i, with some margin for rounding; the loops still
        // test each pixel exactly. With v -100, size 640 and scale 1 the offsets run from 98 to
        // 741 at most, so a pixel of size 1000 takes 643 steps and not 1000.
        const double from = -1.0 / Scale - static_cast<double>(v) - 1.0;
        const double to = static_cast<double>(size) / Scale - static_cast<double>(v) + 1.0;
        lo = static_cast<long long>(std::max(0.0, std::floor(from)));
        hi = static_cast<long long>(std::min(n, std::ceil(to)));
    };
    long long i0, i1, j0, j1;
    range(x, W, i0, i1);
    range(y, H, j0, j1);
    QImage& img = Buf.image();
    for (long long j = j0; j < j1; ++j) {
        // The cast cuts towards zero, so a position between -1 and 0 lands on row 0. That is why
        // the range begins 1 / Scale before the edge.
        const long long py = static_cast<long long>(static_cast<double>(y + j) * Scale);
        if (py < 0 || py >= H) continue;
        // Writing QRgb values straight into the row needs an image with 32 bits per pixel.
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(py)));
        for (long long i = i0; i < i1; ++i) {
            const long long px = static_cast<long long>(static_cast<double>(x + i) * Scale);
            if (px >= 0 && px < W) line[px] = c;
        }
    }
}

Flow TForm17::DoDefPixel() {
    // Kept in script units. PutBigPixel uses it as the side of the square, DoLineTo and
    // drawOutline as the pen width, and each scales it itself.
    PixelSize = NumEF(Form3->RegValueOf(Param[0]), "1", 1);
    return Flow::Done;
}

Flow TForm17::DoPixel() {
    const int x = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    const int y = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    const TColor colour = colourOr(Form3->RegValueOf(Param[2]), Form1->TextColor);
    // The pen position is kept twice: PenX and PenY in script units, and the canvas pen in scaled
    // pixels. Both must move together, or the next line would start somewhere else.
    PenX = x;
    PenY = y;
    PutBigPixel(x, y, colour);
    Buf.canvas().moveTo(Scaled(x), Scaled(y));
    return Flow::Done;
}

Flow TForm17::DoMoveTo() {
    PenX = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    PenY = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    Buf.canvas().moveTo(Scaled(PenX), Scaled(PenY));
    return Flow::Done;
}

// Draws from the canvas pen, where the last pixel, move or line left it, to the given point, which
// then becomes the new start. Several calls in a row thus make a connected path.
Flow TForm17::DoLineTo() {
    const int x = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    const int y = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    const TColor colour = colourOr(Form3->RegValueOf(Param[2]), Form1->TextColor);
    PenX = x;
    PenY = y;
    Canvas& c = Buf.canvas();
    const int tx = Scaled(x), ty = Scaled(y);
    const int width = Scaled(PixelSize);
    c.PenWidth = std::clamp(width, 0, kMaxPen);
    // A QPainter cannot work on an empty image. The pen width and position still change, so the
    // drawing state stays the same as with a real buffer.
    if (!Buf.empty()) {
        QPainter p(&Buf.image());
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(shapePen(colour, width));
        p.drawLine(gmpix::reach(c.PenX), gmpix::reach(c.PenY), gmpix::reach(tx), gmpix::reach(ty));
    }
    // Must stay after the drawing, which reads the old position as its starting point.
    c.moveTo(tx, ty);
    return Flow::Done;
}

namespace {

// The corners of "elipse", "rect" and "paint", scaled, left/top first.
Box shapeBox(const TForm17& f, const std::array<std::string, 9>& param) {
    auto v = [&](size_t k, const char* e, int fb) {
        return gmpix::reach(f.Scaled(TForm17::NumEF(Form3->RegValueOf(param[k]), e, fb)));
    };
    // The third and fourth values are the opposite corner, not a size. The order is left as the
    // script gave it: drawOutline sorts the corners, while DoPaint depends on seeing them
    // unsorted.
    Box b{v(0, "0", 0), v(1, "0", 0), v(2, "50", 50), v(3, "50", 50)};
    return b;
}

// Each axis is swapped by itself: (50, 10) to (0, 60) becomes (0, 10) to (50, 60).
Box ordered(Box b) {
    if (b.x2 < b.x1) std::swap(b.x1, b.x2);
    if (b.y2 < b.y1) std::swap(b.y1, b.y2);
    return b;
}

}  // namespace

// An outline of the box in the register's colour, at the scaled pen width.
namespace {
// Holds all that the ellipse and the rectangle share; the caller's draw gets a ready painter and
// the rectangle to outline.
template <typename Draw>
void drawOutline(TForm17& f, bool setsBrush, Draw draw) {
    const Box b = ordered(shapeBox(f, f.Param));
    const TColor colour = colourOr(Form3->RegValueOf(f.Param[4]), Form1->TextColor);
    const int width = f.Scaled(f.PixelSize);
    // Pen and brush are set before the size test, so even a box too small to draw leaves them
    // changed for later drawing.
    f.Buf.canvas().PenWidth = std::clamp(width, 0, kMaxPen);
    if (setsBrush) f.Buf.canvas().BrushColor = vcolour::fromText(Form1->BgColor);
    if (f.Buf.empty() || b.x2 - b.x1 < 1 || b.y2 - b.y1 < 1) return;
    QPainter p(&f.Buf.image());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(shapePen(colour, width));
    p.setBrush(Qt::NoBrush);
    // With a pen one pixel wide, Qt's outline of a QRect reaches one pixel past its width and
    // height. Taking 1 off keeps the box's far edges out: 0 to 50 gives a width of 49 and covers
    // the pixels 0 to 49.
    draw(p, QRect(b.x1, b.y1, b.x2 - b.x1 - 1, b.y2 - b.y1 - 1));
}
}  // namespace

Flow TForm17::DoEllipse() {
    drawOutline(*this, false, [](QPainter& p, const QRect& r) { p.drawEllipse(r); });
    return Flow::Done;
}

Flow TForm17::DoRect() {
    drawOutline(*this, true, [](QPainter& p, const QRect& r) { p.drawRect(r); });
    return Flow::Done;
}

// Fills without a pen, so PixelSize has no effect here and the canvas's pen and brush are left
// alone.
Flow TForm17::DoPaint() {
    const Box b = shapeBox(*this, Param);
    const TColor colour = colourOr(Form3->RegValueOf(Param[4]), Form1->TextColor);
    // Right and bottom edges excluded; corners the wrong way round fill nothing.
    gmpix::fill(Buf, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1, colour);
    return Flow::Done;
}

namespace {

// The shared colour setting named by a script's word, nullptr for another word.
std::string* colourSetting(const std::string& which) {
    // Returns the address of the setting itself, so that DoPutRgb can write through it and
    // DoGetRgb can read it. Two of the settings answer to a second word.
    if (which == "txt" || which == "ink") return &Form1->TextColor;
    if (which == "fnd" || which == "paper") return &Form1->BgColor;
    if (which == "lnk") return &Form1->LinkColor;
    if (which == "vzk") return &Form1->VLinkColor;
    return nullptr;
}

}  // namespace

Flow TForm17::DoGetRgb() {
    const int r = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    const std::string which = Form3->RegValueOf(Param[1]);
    if (r > Form1->RegisterCount) return Flow::Done;
    if (which.empty()) {
        // With no setting named the register gets a middle grey: 8421504 is 808080 in hexadecimal,
        // the same value DoPutRgb falls back to.
        at(Form1->Registers, r) = "8421504";
        return Flow::Done;
    }
    const std::string* setting = colourSetting(which);
    if (!setting) return Flow::Done;
    // RRGGBB read as it stands, with no swap of the bytes.
    const int value = vstr::toInt("$" + *setting);
    // The register receives decimal text: a setting of "FF0000" arrives as "16711680", which
    // DoPutRgb turns back into the same colour.
    at(Form1->Registers, r) = vstr::intToStr(value);
    return Flow::Done;
}

// The way back from a register to a shared colour. An empty word names no setting here, so nothing
// changes. The canvases keep their present brush and font colours until something reads the
// setting again.
Flow TForm17::DoPutRgb() {
    const int r = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    const std::string which = Form3->RegValueOf(Param[1]);
    if (r > Form1->RegisterCount) return Flow::Done;
    const int value = vstr::toIntDef(at(Form1->Registers, r), 0x808080);
    std::string* setting = colourSetting(which);
    if (!setting) return Flow::Done;
    char text[16];
    // Padded to six digits, as the settings are written: 255 becomes "0000FF". A 32-bit value
    // needs at most eight digits, so the text has room.
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(value));
    *setting = text;
    return Flow::Done;
}

void registerGmShapeWords(GmWordTable& t) {
    for (const char* w : {"defpixel", "defpixel="}) t.add(w, &TForm17::DoDefPixel);
    for (const char* w : {"pixel", "pixel="}) t.add(w, &TForm17::DoPixel);
    for (const char* w : {"lineto", "lineto="}) t.add(w, &TForm17::DoLineTo);
    for (const char* w : {"moveto", "moveto="}) t.add(w, &TForm17::DoMoveTo);
    for (const char* w : {"elipse", "elipse="}) t.add(w, &TForm17::DoEllipse);
    for (const char* w : {"rect", "rect="}) t.add(w, &TForm17::DoRect);
    for (const char* w : {"paint", "paint="}) t.add(w, &TForm17::DoPaint);
    // One list holds both instructions, and the start of the word picks the method; a new word
    // here must begin with "get" to read a colour.
    for (const char* w : {"getrgb=", "putrgb=", "getrgb", "putrgb"})
        t.add(w, std::string(w).rfind("get", 0) == 0 ? &TForm17::DoGetRgb : &TForm17::DoPutRgb);
}
