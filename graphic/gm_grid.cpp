// The plot grid of the graphic mode: 190 x 105 byte cells used as a level map,
// a collision map or a coarse picture. Nothing is ever stored outside the grid;
// the drawing of a cell outside it is clipped by the buffer.
#include <algorithm>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/strutil.h"
#include "graphic/gm_words.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "player/form1.h"

using Flow = TForm17::Flow;

namespace {

// Cell sides that "defplot" accepts: its tile picture is allocated at once.
constexpr int kMaxCellSide = 1024;

// The fallback is colour text too, so given and default colours go through the same parser.
TColor colourOr(const std::string& p, const std::string& def) { return vcolour::fromText(p.empty() ? def : p); }

}  // namespace

// Cells lie row by row: with 190 columns, x = 3 and y = 2 give index 2 * 190 + 3 = 383. The result
// -1 marks a place outside the grid and cannot be mistaken for a stored byte, which is 0 to 255.
// Callers test for it before they use the value.
int TForm17::GridCell(long long x, long long y) const {
    if (x < 0 || y < 0 || x >= GridCols || y >= GridRows) return -1;
    return PlotGrid[static_cast<size_t>(y * GridCols + x)];
}

// A place outside the grid is ignored without an error, so drawing words may run over the edge.
// Only the low eight bits are kept: 256 would be stored as 0, which is why DoSetPlot checks its
// range first.
void TForm17::SetGridCell(long long x, long long y, int v) {
    if (x < 0 || y < 0 || x >= GridCols || y >= GridRows) return;
    PlotGrid[static_cast<size_t>(y * GridCols + x)] = static_cast<unsigned char>(v & 0xFF);
}

// The cursor goes back to the origin with the cells, so a following "lineplot" begins in row 0,
// with its first character in column 1.
Flow TForm17::DoClearPlot() {
    ClearGrid();
    PlotX = 0;
    PlotY = 0;
    return Flow::Done;
}

Flow TForm17::DoDefPlot() {
    // Sides below 4 are raised to 4: a width of 2 gives cells 4 wide.
    const int w = std::max(NumEF(Form3->RegValueOf(Param[0]), "5", 4), 4);
    const int h = std::max(NumEF(Form3->RegValueOf(Param[1]), "4", 4), 4);
    // The check comes before any member changes, so a refused size leaves the old cell size, grid
    // and tile picture in force. A side of exactly 1024 is still accepted.
    if (w > kMaxCellSide || h > kMaxCellSide)
        throw EListError("Invalid cell size (" + vstr::intToStr(w) + " x " + vstr::intToStr(h) + ")");
    CellW = w;
    CellH = h;
    ClearGrid();
    Bitmap& tiles = TMtls->bitmap();
    tiles.setSize(CellW, CellH);
    tiles.pixelFormat = PixelFormat::pf24bit;
    tiles.Transparent = true;
    tiles.TransparentColor = clMagenta;
    tiles.fill(vcolour::fromText(Form1->BgColor));
    return Flow::Done;
}

Flow TForm17::DoPlot() {
    const int x = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    const int y = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    // The word alone decides what the cell stores. A colour in the third parameter changes only
    // the paint: "unplot" with a colour paints that colour and still stores 0.
    const bool set = LineWord == "plot" || LineWord == "plot=";
    const TColor colour = colourOr(Form3->RegValueOf(Param[2]), set ? Form1->TextColor : Form1->BgColor);
    PlotX = x;
    PlotY = y;
    // The products are taken in 64 bits because a large x or y from the script times the cell side
    // can pass the int range. Painting is limited by the buffer and not by the grid, so a cell
    // beyond column 189 may show without being recorded.
    gmpix::fill(Buf, Scaled(static_cast<long long>(x) * CellW), Scaled(static_cast<long long>(y) * CellH),
                Scaled(CellW), Scaled(CellH), colour);
    SetGridCell(x, y, set ? 255 : 0);
    return Flow::Done;
}

Flow TForm17::DoIfPlot() {
    const int x = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    const int y = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    const int v = NumEF(Form3->RegValueOf(Param[2]), "0", 0);
    const std::string label = Form3->RegValueOf(Param[3]);
    const int cell = GridCell(x, y);
    // A place outside the grid matches nothing. Without the range tests, a wanted value of -1
    // would equal the -1 that GridCell returns there.
    if (cell < 0 || v < 0 || v > 255 || cell != v) return Flow::Done;
    return jumpTo(label);
}

Flow TForm17::DoGetPlot() {
    const int r = NumEF(Form3->RegIndexOf(Param[0]), "0", 0);
    const int x = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    const int y = NumEF(Form3->RegValueOf(Param[2]), "0", 0);
    const int cell = GridCell(x, y);
    // The highest register is out of reach here.
    if (cell < 0 || r < 0 || r >= Form1->RegisterCount) return Flow::Done;
    // The value arrives as decimal text. For a place outside the grid the register keeps its old
    // content.
    at(Form1->Registers, r) = vstr::intToStr(cell);
    return Flow::Done;
}

Flow TForm17::DoSetPlot() {
    const int x = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    const int y = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    const int v = NumEF(Form3->RegValueOf(Param[2]), "0", 0);
    // Values outside 0 to 255 are dropped here, since SetGridCell would cut them to a byte. This
    // word paints nothing, so a script can mark cells without changing the picture.
    if (v < 0 || v > 255) return Flow::Done;
    SetGridCell(x, y, v);
    return Flow::Done;
}

// Stamps a picture at a cell's place without recording anything in the grid. Loading goes through
// BufShp, whose former picture is lost, and magenta pixels leave the buffer as it was.
Flow TForm17::DoPutPlot() {
    const int x = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    const int y = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    const std::string file = Form3->RegValueOf(Param[2]);
    if (file.empty() || !gmfile::existsInAdventure(file)) return Flow::Done;
    LoadPictureToImage(file, BufShp);
    const Bitmap& pic = BufShp->bitmap();
    // The place is in unscaled cells, the size is scaled.
    gmpix::drawStretched(Buf, gmpix::reach(static_cast<long long>(x) * CellW),
                         gmpix::reach(static_cast<long long>(y) * CellH), Scaled(pic.width()), Scaled(pic.height()),
                         pic, true);
    return Flow::Done;
}

// The cursor may be set outside the grid: DoLinePlot then draws what the buffer can show and
// stores only the cells that exist.
Flow TForm17::DoPlotXY() {
    PlotX = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    PlotY = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    return Flow::Done;
}

Flow TForm17::DoLinePlot() {
    const std::string pattern = Form3->RegValueOf(Param[0]);
    // Wide copies keep the products with the cell sides below from overflowing an int.
    const long long x0 = PlotX, y0 = PlotY;
    if (pattern.empty()) return Flow::Done;
    const TColor ink = vcolour::fromText(Form1->TextColor);
    for (size_t k = 0; k < pattern.size(); ++k) {
        // Other characters leave their cell as it was, both in the picture and in the grid; they
        // do not clear it. With the cursor at column 10, "1 1" sets columns 11 and 13 and skips
        // 12.
        if (pattern[k] != '1' && pattern[k] != 'X') continue;
        // The first character lands one column right of the cursor.
        const long long col = x0 + static_cast<long long>(k) + 1;
        gmpix::fill(Buf, Scaled(col * CellW), Scaled(y0 * CellH), Scaled(CellW), Scaled(CellH), ink);
        SetGridCell(col, y0, 255);
    }
    // Only the row moves on, so a run of "lineplot" lines stacks into a block with one left edge.
    // An empty pattern returned earlier and does not use up a row.
    PlotY = vnum::add(static_cast<int>(y0), 1);
    return Flow::Done;
}

Flow TForm17::DoScanPlot() {
    const std::string file = Form3->RegValueOf(Param[0]);
    if (file.empty() || !gmfile::existsInAdventure(file)) return Flow::Done;
    LoadPictureToImage(file, BufShp);
    // A copy: clicks handled while the cells show may load other pictures
    // into the work picture.
    const Bitmap pic = BufShp->bitmap();
    const long long x = Scaled(NumEF(Form3->RegValueOf(Param[1]), "0", 0));
    const long long y = Scaled(NumEF(Form3->RegValueOf(Param[2]), "0", 0));
    const std::string mode = Form3->RegValueOf(Param[3]);
    const int delay = NumEF(Form3->RegValueOf(Param[4]), "5", 5);
    const TColor bg = vcolour::fromText(Form1->BgColor);
    // The buffer is not visible by itself: it has to be copied to Tela and repainted. The wait
    // lets events run, so the program may be ending when this returns.
    auto show = [this](int ms) {
        gmpix::copySame(Tela->bitmap(), Buf, 0, 0, Buf.width(), Buf.height());
        Tela->repaint();
        vapp::sleepResponsive(std::max(ms, 0));
    };
    for (int r = 0; r < pic.height() && !vapp::terminated(); ++r) {
        // The pointer stays usable while show() handles events, because it leads into the local
        // copy.
        const QRgb* line = reinterpret_cast<const QRgb*>(pic.image().constScanLine(r));
        for (int c = 0; c < pic.width(); ++c) {
            const TColor colour = fromQRgb(line[c]);
            gmpix::fill(Buf, gmpix::reach((x + c) * CellW), gmpix::reach((y + r) * CellH), CellW, CellH, colour);
            // One pixel becomes one cell. A pixel in the background colour clears its cell and any
            // other colour sets it to 255, so a scan overwrites what the grid held under the
            // picture.
            SetGridCell(x + c, y + r, colour == bg ? 0 : 255);
            if (mode == "on") {
                show(delay);
                if (vapp::terminated()) return Flow::Done;
            }
        }
        // The mode is case-sensitive: "on" shows every cell as it is drawn, "ON" shows each
        // finished row and waits ten times as long. The wait is worked out in 64 bits and capped:
        // a delay of 300000000 would give 3000000000, more than an int holds.
        if (mode == "ON")
            show(static_cast<int>(std::min<long long>(10LL * delay, INT32_MAX)));
        else
            vapp::keepResponsive();  // a large picture shown at once can still be stopped
    }
    return Flow::Done;
}

void registerGmGridWords(GmWordTable& t) {
    for (const char* w : {"clearplot", "clearplots"}) t.add(w, &TForm17::DoClearPlot);
    for (const char* w : {"defplot", "defplot="}) t.add(w, &TForm17::DoDefPlot);
    // DoPlot tells these words apart by LineWord, so a new spelling of "plot" must also be added
    // to its test, or it will erase.
    for (const char* w : {"plot", "plot=", "unplot=", "unplot"}) t.add(w, &TForm17::DoPlot);
    for (const char* w : {"ifplot=", "ifplot"}) t.add(w, &TForm17::DoIfPlot);
    for (const char* w : {"getplot", "getplot=", "gettile", "gettile="}) t.add(w, &TForm17::DoGetPlot);
    for (const char* w : {"setplot", "setplot="}) t.add(w, &TForm17::DoSetPlot);
    for (const char* w : {"putplot", "putplot="}) t.add(w, &TForm17::DoPutPlot);
    for (const char* w : {"plotxy", "plotxy="}) t.add(w, &TForm17::DoPlotXY);
    for (const char* w : {"lineplot", "plotline"}) t.add(w, &TForm17::DoLinePlot);
    t.add("scanplot", &TForm17::DoScanPlot);
}
