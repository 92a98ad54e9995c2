// The graphic mode's game instructions: the plot grid, pixels and shapes, the
// input box and mouse, buffers and scrolling, tile maps and sprites, and a
// small game played with simulated keys.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <tuple>

#include "common/errors.h"
#include "common/lines.h"
#include "common/text.h"
#include "graphic/form17.h"
#include "graphic/gm_words.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "player/form1.h"
#include "tests/support.h"

namespace {

// TColor keeps red in the low byte, while scripts and Form1's colour strings write RRGGBB. So the
// script text FF0000 must come back as kRed (0x0000FF), and 0000FF as kBlue.
constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kInk = 0x000000, kPaper = 0xFFFFFF;

// A test calls open and then start to enter the mode, and afterwards drives it with line, which
// works on whatever state earlier lines left behind. The shortcut is run, which opens an adventure
// if needed and executes a whole script. Pixels and grid cells are read back from Form17,
// registers from Form1.
class GameTest : public ProgramTest {
protected:
    // Writes the scripts to disk as an adventure and loads it. The settings are assigned after
    // LoadAdventure, so they replace whatever loading left in them. A test that needs other
    // colours sets them between open and start, as ColoursThroughRegisters does.
    void open(std::vector<std::pair<std::string, std::string>> scripts) {
        vtest::AdventureSpec advSpec;
        advSpec.scripts = std::move(scripts);
        vtest::writeAdventure(programDir(), advSpec);
        Form1->LoadAdventure(advSpec.name);
        Form1->BgColor = "FFFFFF";
        Form1->TextColor = "000000";
        Form1->LinkColor = "0000FF";
        Form1->VLinkColor = "0000FF";
        Form1->FontSize = 12;
        Form3->Cmd = "msg+";
        // Keeps a later run from opening its own adventure over this one. Since run then skips
        // start as well, a test that calls open must call start itself.
        opened = true;
    }
    // Runs text as the mode's script, in the adventure open (one is opened the
    // first time), from the shared colours of the fixture.
    void run(const std::string& text) {
        if (!opened) {
            open({{"g", "fim"}});
            start();
        }
        // A script run earlier in the same test may have changed the colours, so both are put back
        // before they are applied to the buffer. The grid, the pixels and the pen size are not
        // reset here, which is why table tests put clearplot or clearbuf in front of each script.
        Form1->BgColor = "FFFFFF";
        Form1->TextColor = "000000";
        Form17->ApplyDefaultsToBuf();
        Form17->SetLines(vlines::split(text));
        // The run before left the index where its script stopped, so it has to go back to the
        // first of the new lines.
        Form17->LineIndex = 0;
        Form17->RunScript();
    }
    bool opened = false;
    // The 760 x 420 size fixes the limits used throughout: the last buffer column is 759 and the
    // last row 419.
    void start(const std::string& script = "g") { Form17->StartMode(script, "0", "0", "760", "420"); }
    // One line run by the mode's interpreter, outside any script.
    void line(const std::string& l) {
        // ExecLine takes its text from Form3->Linha. An exception it throws reaches the caller, so
        // a test can wrap line in EXPECT_THROW.
        Form3->Linha = l;
        Form17->ExecLine();
    }
    std::string reg(int n) const { return Form1->Registers.at(static_cast<size_t>(n)); }
    TColor bufAt(int x, int y) const { return Form17->Buf.canvas().pixel(x, y); }
    int cell(int x, int y) const { return Form17->GridCell(x, y); }
    // A picture of w x h pixels coloured by colour(x, y), saved as BMP.
    void writePicture(const std::string& name, int w, int h, const std::function<TColor(int, int)>& colour) {
        Bitmap b(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b.canvas().setPixel(x, y, colour(x, y));
        // The name is appended to AdvDir without a separator, so AdvDir has to end with one, and
        // open has to come first for the picture to land in the test's adventure.
        b.saveToFile(Form1->AdvDir + name);
    }
    // Frames of fw pixels side by side, frame f filled with colours[f], with a
    // transparent column at the right of each frame.
    void writeStrip(const std::string& name, int fw, int h, const std::vector<TColor>& colours) {
        // Integer division picks the frame and the remainder finds its last column. With fw 50, x
        // = 148 lies in frame 2 and takes its colour, while x = 149 has remainder 49 and becomes
        // clMagenta, the transparent colour.
        writePicture(name, fw * static_cast<int>(colours.size()), h,
                     [&](int x, int) { return x % fw == fw - 1 ? clMagenta : colours[static_cast<size_t>(x / fw)]; });
    }
};

// --- Plot grid ----------------------------------------------------------------------

TEST_F(GameTest, GridWritesAtTheEdgesAndOutside) {
    // One script with the grid cells and registers expected after it. Either list may be empty
    // when the case is only about the other.
    struct Case {
        const char* script;
        std::vector<std::tuple<int, int, int>> cells;  // x, y, value
        std::vector<std::pair<int, std::string>> regs;
    };
    // The grid has columns 0 to 189 and rows 0 to 104, and plot stores 255. A setplot value above
    // 255 is stored as 0, not cut to its low byte. The lineplot command starts one cell right of
    // the plotxy place, writes 255 for any character but 0, and moves down a row for the next
    // call: after plotxy= 3,1 the text 1X01 fills cells 4, 5 and 7 of row 1, and the next lineplot
    // starts at (4, 2). What passes column 189 is dropped.
    const std::vector<Case> cases = {
        {"plot= 2,3\ngetplot= 7,2,3", {{2, 3, 255}}, {{7, "255"}}},
        {"plot= 189,104\nplot= 0,0\nunplot= 0,0", {{189, 104, 255}, {0, 0, 0}}, {}},
        // Past the last column or row nothing is stored, not even in the next row.
        {"plot= 190,0\nplot= 0,105\nplot= -1,0\nplot= 0,-1", {{0, 1, 0}, {189, 0, 0}, {0, 0, 0}}, {}},
        {"setplot= 1,1,300\nsetplot= 1,2,7\nsetplot= 190,0,9\nsetplot= -1,5,9", {{1, 1, 0}, {1, 2, 7}, {0, 1, 0}, {189, 4, 0}},
         {}},
        {"setplot= 1,1,7\nifplot= 1,1,7,hit\nreg= 1,miss\nfim\n:hit\nreg= 1,hit", {}, {{1, "hit"}}},
        {"ifplot= 190,0,0,hit\nifplot= 0,0,256,hit\nreg= 1,miss\nfim\n:hit\nreg= 1,hit", {}, {{1, "miss"}}},
        // Outside the grid, and the highest register, getplot writes nothing.
        {"reg= 7,x\ngetplot= 7,190,0\nreg= 250,y\ngetplot= 250,0,0\ngetplot= 8,189,104", {}, {{7, "x"}, {250, "y"}, {8, "0"}}},
        {"plotxy= 3,1\nlineplot 1X01\nlineplot 1", {{4, 1, 255}, {5, 1, 255}, {6, 1, 0}, {7, 1, 255}, {3, 1, 0}, {4, 2, 255}}, {}},
        {"plotxy= 187,0\nlineplot 11111", {{188, 0, 255}, {189, 0, 255}, {0, 1, 0}, {1, 1, 0}}, {}},
        {"plot= 9,9\nclearplot\nlineplot 1", {{9, 9, 0}, {1, 0, 255}}, {}},
        {"plot= 5,5\nclearbuf box,000000,0,0,10,10", {{5, 5, 255}}, {}},
        {"plot= 5,5\nclearbuf", {{5, 5, 0}}, {}},
        {"plot= 5,5\ndefplot= 8,8", {{5, 5, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The leading clearplot empties the grid and returns the lineplot place to (0, 0).
        // Registers carry over from case to case, so a script that expects one to stay unchanged
        // gives it a value first.
        run(std::string("clearplot\n") + c.script);
        for (const auto& [x, y, v] : c.cells) EXPECT_EQ(cell(x, y), v) << x << "," << y;
        for (const auto& [n, v] : c.regs) EXPECT_EQ(reg(n), v) << "register " << n;
    }
    // Places outside the grid have to be ignored quietly, not reported as errors.
    EXPECT_TRUE(errors.empty());
}

TEST_F(GameTest, PlotPaintsCellsAndDefplotSetsTheirSize) {
    run("defplot= 5,5\nplot= 2,3\nunplot= 3,3\nunplot= 4,3,0000FF\nplot= 189,0,00FF00");
    // With 5 x 5 cells, cell (2, 3) covers pixels 10 to 14 across and 15 to 19 down. These two
    // points are its opposite corners.
    EXPECT_EQ(bufAt(10, 15), kInk);
    EXPECT_EQ(bufAt(14, 19), kInk);
    EXPECT_EQ(bufAt(15, 15), kPaper);  // the background colour of unplot
    EXPECT_EQ(bufAt(9, 15), kPaper);
    // An unplot with a colour paints the cell in that colour, here from pixel 20 on, yet still
    // records 0 in the grid.
    EXPECT_EQ(bufAt(20, 15), kBlue);
    EXPECT_EQ(cell(4, 3), 0);
    // Column 189 lies beyond a 760 pixel screen: clipped, still recorded.
    EXPECT_EQ(cell(189, 0), 255);
    struct Size {
        const char* line;
        int w, h;
    };
    // The word alone gives 5 x 4. In the second line the width 2 ends up as 4, and so does the
    // height that is not a number. The tile bitmap has to follow the cell width each time.
    for (const Size& s : {Size{"defplot", 5, 4}, Size{"defplot= 2,abc", 4, 4}, Size{"defplot= 8,8", 8, 8}}) {
        line(s.line);
        EXPECT_EQ(Form17->CellW, s.w) << s.line;
        EXPECT_EQ(Form17->CellH, s.h) << s.line;
        EXPECT_EQ(Form17->TMtls->bitmap().width(), s.w);
    }
    // A cell size that would allocate a huge tile picture is refused.
    EXPECT_THROW(line("defplot= 100000,8"), EListError);
    // The size from the last loop turn is still there, so the refusal has to come before the cell
    // size is changed.
    EXPECT_EQ(Form17->CellW, 8);
    EXPECT_THROW(line("plot= 1,1,zzz"), EConvertError);
}

TEST_F(GameTest, ScaledPlotAndScanplot) {
    open({{"g", "clearbuf"}});
    start();
    // Half the starting width of 760, so modo= 4 works at scale 0.5. A 5 pixel cell shrinks to
    // 2.5, and cell (2, 3) starts at 5 across and 7.5 down, which paints from pixel (5, 7) and
    // leaves (7, 9) alone.
    Form17->resize(380, 420);
    line("modo= 4");
    line("defplot= 5,5");
    line("plot= 2,3");
    EXPECT_EQ(bufAt(5, 7), kInk);
    EXPECT_EQ(bufAt(6, 8), kInk);
    EXPECT_EQ(bufAt(7, 9), kPaper);
    // A picture at a cell: the place is not scaled, the size is.
    writePicture("dot.bmp", 20, 20, [](int, int) { return kGreen; });
    // The place is 2 x 5 = 10 and 3 x 5 = 15 in full pixels, while the 20 pixel picture shrinks to
    // 10. It therefore covers 10 to 19 across and 15 to 24 down.
    line("putplot= 2,3,dot.bmp");
    EXPECT_EQ(bufAt(10, 15), kGreen);
    EXPECT_EQ(bufAt(19, 24), kGreen);
    EXPECT_EQ(bufAt(20, 25), kPaper);
    // The place of scanplot is scaled into cells: 10 x 0.5 starts at cell 5.
    writePicture("one.bmp", 1, 1, [](int, int) { return kRed; });
    line("clearplot");
    line("scanplot one.bmp,10,10");
    EXPECT_EQ(cell(5, 5), 255);
    EXPECT_EQ(cell(10, 10), 0);
    // Back to unscaled drawing, where picture pixel (x, y) goes to cell (10 + x, 10 + y).
    line("modo= 1");
    // A 3 x 2 picture whose first pixel has the background colour.
    writePicture("scan.bmp", 3, 2, [](int x, int y) { return x == 0 && y == 0 ? kPaper : (x == 1 ? kRed : kGreen); });
    line("clearplot");
    line("scanplot scan.bmp,10,10");
    // A pixel in the background colour counts as empty and its cell stays 0. The others record 255
    // and paint the cell in their own colour: picture pixel (1, 0) becomes cell (11, 10), whose
    // corner is at (55, 50).
    EXPECT_EQ(cell(10, 10), 0);
    EXPECT_EQ(cell(11, 10), 255);
    EXPECT_EQ(cell(12, 11), 255);
    EXPECT_EQ(cell(13, 10), 0);
    EXPECT_EQ(bufAt(55, 50), kRed);
    EXPECT_EQ(bufAt(60, 55), kGreen);
    line("scanplot ../scan.bmp,0,0");
    EXPECT_EQ(cell(0, 0), 0);
}

// --- Pixels and shapes ------------------------------------------------------------------

TEST_F(GameTest, PixelsLinesAndShapeEndPoints) {
    struct Case {
        const char* script;
        std::vector<std::tuple<int, int, TColor>> pixels;
    };
    // Right and bottom edges are exclusive: rect= 10,10,50,30 ends at column 49 and row 29, and
    // its corners may come in either order, whereas paint draws nothing when they are reversed.
    // With defpixel= 3 a pixel grows right and down from its point, 10 to 12, but a line is
    // centred on its path, 19 to 21 for row 20. The word elipse alone uses the box 0,0,50,50. In
    // the last case the extreme numbers must neither overflow nor disturb the square already
    // painted.
    const std::vector<Case> cases = {
        {"defpixel= 3\npixel= 10,20,00FF00", {{10, 20, kGreen}, {12, 22, kGreen}, {13, 20, kPaper}, {10, 23, kPaper}}},
        // A line leaves out its last point.
        {"moveto= 10,10\nlineto= 20,10", {{10, 10, kInk}, {19, 10, kInk}, {20, 10, kPaper}, {9, 10, kPaper}}},
        {"pixel= 10,20\nlineto= 10,30,0000FF", {{10, 20, kBlue}, {10, 29, kBlue}, {10, 30, kPaper}}},
        {"defpixel= 3\nmoveto= 10,20\nlineto= 30,20", {{20, 19, kInk}, {20, 21, kInk}, {20, 23, kPaper}}},
        {"defpixel= 0\npixel= 10,10,0000FF", {{10, 10, kPaper}}},
        {"rect= 10,10,50,30,0000FF",
         {{10, 10, kBlue}, {49, 10, kBlue}, {10, 29, kBlue}, {49, 29, kBlue}, {50, 10, kPaper}, {10, 30, kPaper}, {30, 20, kPaper}}},
        {"rect= 50,30,10,10,0000FF", {{10, 10, kBlue}, {49, 29, kBlue}}},
        {"elipse= 10,10,50,30,0000FF", {{10, 20, kBlue}, {49, 20, kBlue}, {30, 10, kBlue}, {30, 29, kBlue}, {9, 20, kPaper},
                                       {50, 20, kPaper}, {30, 20, kPaper}, {11, 11, kPaper}}},
        {"elipse", {{0, 25, kInk}, {49, 25, kInk}, {25, 0, kInk}, {25, 49, kInk}, {50, 25, kPaper}}},
        {"paint= 0,0,10,10,FF0000", {{0, 0, kRed}, {9, 9, kRed}, {10, 9, kPaper}, {9, 10, kPaper}}},
        {"paint= 10,10,0,0,FF0000", {{5, 5, kPaper}}},
        {"paint= -5,-5,3,3,FF0000\npaint= 2147483647,0,-2147483648,9", {{0, 0, kRed}, {2, 2, kRed}, {3, 3, kPaper}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The pen size outlives a run, so each case starts again from size 1 on white.
        run(std::string("clearbuf FFFFFF\ndefpixel= 1\n") + c.script);
        for (const auto& [x, y, colour] : c.pixels) EXPECT_EQ(bufAt(x, y), colour) << x << "," << y;
    }
    EXPECT_TRUE(errors.empty());
    run("clearbuf FFFFFF\ndefpixel= 3\npixel= 10,20");
    // The form and the canvas each keep a pen place, and the two have to agree. Drawing a block of
    // 3 leaves it at the given corner, not behind the block.
    EXPECT_EQ(Form17->PenX, 10);
    EXPECT_EQ(Form17->Buf.canvas().PenX, 10);
    EXPECT_EQ(Form17->Buf.canvas().PenY, 20);
}

TEST_F(GameTest, BigPixelsAreSpreadByTheScale) {
    open({{"g", "clearbuf FFFFFF"}});
    start();
    // Set directly instead of through modo=, so the window size plays no part. The place 10,20
    // becomes (20, 40), and size 1 becomes two points each way, which leaves column 21 unpainted
    // between 20 and 22.
    Form17->Scale = 2.0;
    line("defpixel= 1");
    line("pixel= 10,20,0000FF");
    // n = 2 points, Scale pixels apart.
    for (auto [x, y] : {std::pair{20, 40}, {22, 40}, {20, 42}, {22, 42}}) EXPECT_EQ(bufAt(x, y), kBlue) << x << "," << y;
    EXPECT_EQ(bufAt(21, 40), kPaper);
    // A huge big pixel far off the buffer costs no time and draws nothing.
    line("defpixel= 2000000000");
    line("pixel= -2000000000,-2000000000,FF0000");
    Form17->Scale = 1.0;
    // The block starts far up and to the left but is big enough to reach back over the buffer, so
    // this pixel turns red.
    EXPECT_EQ(bufAt(700, 400), kRed);
}

TEST_F(GameTest, ColoursThroughRegisters) {
    open({{"g", "fim"}});
    // Changed between open and start, so the mode starts with this text colour in place of the
    // black set by open.
    Form1->TextColor = "FF0000";
    start();
    line("getrgb= 5,txt");
    // Registers hold the RRGGBB number in decimal, not the TColor value: FF0000 is 16711680.
    EXPECT_EQ(reg(5), "16711680");
    line("getrgb= 6");
    // Without a colour name the answer is the grey 808080, in decimal 8421504.
    EXPECT_EQ(reg(6), "8421504");
    line("reg= 7,255");
    line("putrgb= 7,fnd");
    // The number is written back as six hex digits, so 255 becomes 0000FF with its leading zeros.
    EXPECT_EQ(Form1->BgColor, "0000FF");
    line("reg= 7,abc");
    line("putrgb= 7,paper");
    // A register that holds no number gives the grey 808080. The words fnd and paper both address
    // the background colour.
    EXPECT_EQ(Form1->BgColor, "808080");
    line("putrgb= 7,xyz");
    EXPECT_EQ(Form1->BgColor, "808080");
    line("reg= 8,x");
    line("getrgb= 8,other");
    // An unknown colour name leaves the register untouched, while a register number below 0 or a
    // stored colour that is not hex throws.
    EXPECT_EQ(reg(8), "x");
    EXPECT_THROW(line("getrgb= -1,txt"), EListError);
    Form1->LinkColor = "nope";
    EXPECT_THROW(line("getrgb= 5,lnk"), EConvertError);
}

// --- Buffers, scrolling and frames -------------------------------------------------------

TEST_F(GameTest, ScrollInFourDirectionsWithTheFill) {
    struct Case {
        const char* line;
        std::pair<int, int> moved;      // where the marker at (100, 100) went
        std::pair<int, int> filled;     // a point of the uncovered strip
        std::pair<int, int> untouched;  // outside the rectangle
    };
    // The numbers after the direction are left, top, width, height and distance, so the rectangle
    // covers 50 to 249 both ways. Scrolling up by 10 moves the marker from row 100 to 90 and
    // uncovers rows 240 to 249, where row 245 is sampled. Row 255 or 40 lies outside and has to
    // stay green.
    const std::vector<Case> cases = {
        {"scroll up,50,50,200,200,10", {100, 90}, {120, 245}, {120, 40}},
        {"scroll down,50,50,200,200,10", {100, 110}, {120, 55}, {120, 255}},
        {"scroll left,50,50,200,200,10", {90, 100}, {245, 120}, {40, 120}},
        {"scroll right,50,50,200,200,10", {110, 100}, {55, 120}, {255, 120}},
        // A distance beyond the rectangle clears only the rectangle.
        {"scroll up,50,50,200,200,500", {-1, -1}, {100, 100}, {120, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The background turns red only after the buffer is green, so red can come from nothing
        // but the scroll's fill. The marker is a single pixel, as paint leaves out its right and
        // bottom edges.
        run(std::string("clearbuf 00FF00\ncorfnd= FF0000\npaint= 100,100,101,101,0000FF\n") + c.line);
        // A negative place means that the marker was scrolled out and there is nothing to look
        // for.
        if (c.moved.first >= 0) {
            EXPECT_EQ(bufAt(c.moved.first, c.moved.second), kBlue);
        }
        EXPECT_EQ(bufAt(c.filled.first, c.filled.second), kRed);
        EXPECT_EQ(bufAt(c.untouched.first, c.untouched.second), kGreen);
        EXPECT_EQ(Form17->Buf.canvas().BrushColor, kRed);
    }
    // With size 12 the word alone moves the whole buffer up one line of 18 pixels.
    run("clearbuf 00FF00\npaint= 100,100,101,101,0000FF\nscroll");
    // Row 401 is the last one that received moved pixels: 420 - 18 = 402 is where the uncovered
    // strip begins, filled with the white that run has restored.
    EXPECT_EQ(bufAt(100, 82), kBlue);
    EXPECT_EQ(bufAt(100, 401), kGreen);
    EXPECT_EQ(bufAt(100, 402), kPaper);
    // The unknown direction must do nothing. In the second scroll a width and height of 0 stand
    // for the whole buffer, so the marker moves from 100 to 95 and columns 755 to 759 are filled.
    run("clearbuf 00FF00\npaint= 100,100,101,101,0000FF\nscroll sideways,0,0,0,0,5\nscroll left,0,0,0,0,5");
    EXPECT_EQ(bufAt(95, 100), kBlue);
    EXPECT_EQ(bufAt(755, 10), kPaper);
}

TEST_F(GameTest, CopiesSwapsAndMirrors) {
    // The green buffer is saved to the back buffer, then the front one is made red. Copying back
    // the 50 x 50 rectangle at (10, 10) restores green up to pixel 59 only.
    run("clearbuf 00FF00\ncopybuffer\nclearbuf FF0000\ncopybakbuf 10,10,50,50");
    EXPECT_EQ(bufAt(10, 10), kGreen);
    EXPECT_EQ(bufAt(59, 59), kGreen);
    EXPECT_EQ(bufAt(60, 60), kRed);
    run("clearbuf 00FF00\ncopybuffer\nclearbuf FF0000\nswapbuf 10,10,50,50");
    EXPECT_EQ(bufAt(10, 10), kGreen);
    EXPECT_EQ(bufAt(60, 60), kRed);
    // Unlike the copy, a swap changes both buffers: the red taken from the rectangle now lies in
    // Bak, and Bak outside the rectangle is still green.
    EXPECT_EQ(Form17->Bak.canvas().pixel(10, 10), kRed);
    EXPECT_EQ(Form17->Bak.canvas().pixel(60, 60), kGreen);
    // Without a rectangle the whole buffers change places, so the small square left by the earlier
    // swap shows up inverted.
    line("swapbuf");
    EXPECT_EQ(bufAt(60, 60), kGreen);
    EXPECT_EQ(bufAt(10, 10), kRed);
    // The word alone mirrors left to right, taking column 0 to 759. V mirrors top to bottom, and
    // any other word leaves the buffer as it is.
    run("clearbuf 00FF00\npaint= 0,0,1,1,0000FF\nflip");
    EXPECT_EQ(bufAt(759, 0), kBlue);
    line("flip V");
    EXPECT_EQ(bufAt(759, 419), kBlue);
    line("flip sideways");
    EXPECT_EQ(bufAt(759, 419), kBlue);
}

TEST_F(GameTest, BackdropsAndFrameStripsWithTheHitTest) {
    open({{"g", "fim"}});
    writePicture("sky.bmp", 1000, 420, [](int x, int) { return x < 100 ? kRed : kGreen; });
    writeStrip("hero.bmp", 50, 50, {kRed, kGreen, kBlue, 0x00FFFF});
    writePicture("tall.bmp", 50, 200, [](int, int y) { return y < 100 ? kRed : kGreen; });
    start();
    line("clearbuf FFFFFF");
    line("fundo= sky.bmp,0,0,760,420");
    EXPECT_EQ(bufAt(50, 50), kRed);
    // The last number shifts the picture: column 50 of the buffer now shows picture column 150,
    // which is past the red part.
    line("fundo= sky.bmp,0,0,760,420,100");
    EXPECT_EQ(bufAt(50, 50), kGreen);
    EXPECT_EQ(Form17->BackdropFile, "sky.bmp");
    line("clearbuf FFFFFF");
    // Coordinates that are not numbers count as 1, so the picture starts at (1, 1) and pixel (0,
    // 0) stays white.
    line("fundo= sky.bmp,a,b,10,10");
    EXPECT_EQ(bufAt(0, 0), kPaper);
    EXPECT_EQ(bufAt(1, 1), kRed);

    // With a file name the command loads a strip, with a number first it draws a frame. The 200
    // pixel picture split in 4 gives frames 50 wide.
    line("frame= hero.bmp,4");
    EXPECT_EQ(Form17->StripFrameW, 50);
    EXPECT_EQ(Form17->StripFrameH, 50);
    line("clearbuf FFFFFF");
    line("frame= 2,100,80");
    EXPECT_EQ(bufAt(100, 80), kBlue);
    EXPECT_EQ(bufAt(148, 129), kBlue);
    EXPECT_EQ(bufAt(149, 80), kPaper);  // the transparent column
    EXPECT_EQ(bufAt(150, 80), kPaper);
    // The two extra numbers stretch the frame to 100 x 100, so it now reaches (190, 170), which
    // its natural size would not.
    line("frame= 2,100,80,100,100");
    EXPECT_EQ(bufAt(190, 170), kBlue);
    line("clearbuf FFFFFF");
    // Frames are numbered from 0, so 4 is one past the end of this strip. It and -1 draw nothing
    // and raise nothing.
    line("frame= 4,0,0");
    line("frame= -1,0,0");
    EXPECT_EQ(bufAt(10, 10), kPaper);

    // The first line is replaced for each check. If it jumps, the script ends with hit, otherwise
    // it runs on into miss and stops at fim.
    Form17->SetLines({"bateu? 120,90,0,100,80,hit", "reg= 1,miss", "fim", ":hit", "reg= 1,hit"});
    auto hitTest = [&](const std::string& l) {
        // Cleared so that the result of the check before cannot pass for a new one.
        Form1->Registers[1].clear();
        Form17->Lines[0] = l;
        Form17->LineIndex = 0;
        Form17->RunScript();
        return reg(1);
    };
    // The numbers are the point, the frame and the place where the frame stands. Point (120, 90)
    // against (100, 80) is pixel (20, 10) of frame 0, which is opaque. In the next check 149 is
    // pixel 49, the transparent column.
    EXPECT_EQ(hitTest("bateu? 120,90,0,100,80,hit"), "hit");
    EXPECT_EQ(hitTest("bateu? 149,90,0,100,80,hit"), "miss");  // a transparent pixel
    EXPECT_EQ(hitTest("iftransp= 500,500,0,100,80,hit"), "hit");  // off the strip
    // With no label to go to, even a hit falls through to the next line.
    EXPECT_EQ(hitTest("bateu? 120,90,0,100,80"), "miss");

    // A strip of no frames is refused and the strip before stays usable.
    EXPECT_THROW(line("frame= tall.bmp,0"), EDivByZero);
    EXPECT_EQ(Form17->StripFile, "hero.bmp");
    EXPECT_EQ(Form17->StripFrames, 4);
    // Frames stacked downwards: the height 200 is split in 4 and the width is kept. Frame 2 then
    // starts at row 100, the first green row.
    line("frame= tall.bmp,4,vertical");
    EXPECT_EQ(Form17->StripFrameW, 50);
    EXPECT_EQ(Form17->StripFrameH, 50);
    line("clearbuf FFFFFF");
    line("frame= 2,0,0");
    EXPECT_EQ(bufAt(10, 10), kGreen);
}

TEST_F(GameTest, FrameRateCountsRefreshesPerTick) {
    run("framerate= 30\nrefresh\nrefresh\nrefresh\nreg= 1,#0");
    // The run's end stops the counter.
    EXPECT_FALSE(Form17->FRate.enabled());
    // The remaining steps go through line, since the end of a script run would stop the counter
    // before it could be looked at.
    open({{"g", "fim"}});
    start();
    line("framerate= 30");
    EXPECT_TRUE(Form17->FRate.enabled());
    line("refresh");
    line("refresh");
    // Ticking by hand avoids waiting for real time. The tick stores the refreshes since the last
    // one in the register named by framerate=, here 30, and starts counting from 0 again.
    Form17->FRate.tick();
    EXPECT_EQ(reg(30), "2");
    EXPECT_EQ(Form17->FrameCount, 0);
    // Register 250 is not accepted, and asking for it also stops the counter that was running.
    line("framerate= 250");
    EXPECT_FALSE(Form17->FRate.enabled());
    line("framerate= 31");
    line("framerate= off");
    EXPECT_FALSE(Form17->FRate.enabled());
}

// --- Tile maps -----------------------------------------------------------------------------

TEST_F(GameTest, TileMapCellsInTheGrid) {
    open({{"g", "fim"}});
    // Each cell is two hex digits, so 0001020300 is one row of five tiles: 0, 1, 2, 3 and 0.
    vtest::writeFile(Form1->AdvDir + "level1.tlm", "0001020300\r\n0101010101\r\n");
    vtest::writeFile(Form1->AdvDir + "hex.tlm", "ffFF\n");
    vtest::writeFile(Form1->AdvDir + "bad.tlm", "0101\n01zz\n");
    vtest::writeFile(Form1->AdvDir + "short.tlm", "0101\n01\n");
    vtest::writeFile(Form1->AdvDir + "short1.tlm", "0101\n011\n");  // one character short
    vtest::writeFile(Form1->AdvDir + "empty.tlm", "");
    // Tiles 16 x 16 in one row: tile n has the colour of column n.
    const std::vector<TColor> colours = {kInk, kRed, kGreen, kBlue, 0x00FFFF};
    writePicture("tiles.bmp", 80, 16, [&](int x, int y) { return y == 0 && x % 16 == 0 ? clMagenta : colours[static_cast<size_t>(x / 16)]; });
    start();
    line("defplot= 16,16");
    line("tilemap");
    EXPECT_EQ(Form17->SG2.Rows, 0);
    line("tilemap= 0,0");  // no map yet: nothing drawn
    line("tilemap= level1.tlm,tiles.bmp");
    EXPECT_EQ(Form17->SG2.Cols, 5);
    EXPECT_EQ(Form17->SG2.Rows, 2);
    EXPECT_EQ(Form17->TileSetFile, "tiles.bmp");
    // These values sit where the map's first row holds 0. They survive the drawing below, because
    // a map cell of 0 neither draws nor writes to the grid.
    line("setplot= 0,0,9");
    line("setplot= 4,0,8");
    // The box form wipes the pixels but keeps the grid, whereas a plain clearbuf would also erase
    // the two values just set.
    line("clearbuf box,FFFFFF,0,0,760,420");
    line("tilemap= 0,0");
    // Only whole cells count: 760 / 16 is 47.5 and 420 / 16 is 26.25.
    EXPECT_EQ(Form17->MapCols, 47);
    EXPECT_EQ(Form17->MapRows, 26);
    const std::vector<std::tuple<int, int, int>> cells = {{0, 0, 9}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 0, 8},
                                                          {0, 1, 1}, {4, 1, 1}, {5, 1, 0}};
    for (const auto& [x, y, v] : cells) EXPECT_EQ(cell(x, y), v) << x << "," << y;
    EXPECT_EQ(bufAt(20, 5), kRed);     // tile 1 at cell (1, 0)
    EXPECT_EQ(bufAt(16, 0), kPaper);   // its transparent pixel
    EXPECT_EQ(bufAt(40, 5), kGreen);
    EXPECT_EQ(bufAt(5, 5), kPaper);    // tile 0 is not drawn
    // Shifted one map column to the right, at grid cell (10, 5).
    line("tilemap= 10,5,47,26,0,1");
    // The last two numbers are the map's starting row and column, so this cell shows map cell (1,
    // 0), which is tile 1. Cell (13, 5) gets map column 4, a 0, and cell (14, 6) lies past the
    // five columns.
    EXPECT_EQ(cell(10, 5), 1);
    EXPECT_EQ(cell(11, 5), 2);
    EXPECT_EQ(cell(12, 5), 3);
    EXPECT_EQ(cell(13, 5), 0);
    EXPECT_EQ(cell(13, 6), 1);
    EXPECT_EQ(cell(14, 6), 0);
    line("tilemap= hex.tlm");
    // Digits are read in either case, and ff is the highest value a cell can hold.
    EXPECT_EQ(Form17->SG2.at(0, 0), 255);
    EXPECT_EQ(Form17->SG2.at(1, 0), 255);
    EXPECT_EQ(Form17->MapFile, "hex.tlm");
    // A map that does not parse leaves the map before it whole.
    for (const char* bad : {"tilemap= bad.tlm", "tilemap= short.tlm", "tilemap= short1.tlm", "tilemap= empty.tlm"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(line(bad), EConvertError);
        EXPECT_EQ(Form17->SG2.Cols, 2);
        EXPECT_EQ(Form17->MapFile, "hex.tlm");
    }
    // Outside the adventure folder or missing: nothing at all.
    line("tilemap= ../level1.tlm");
    line("tilemap= missing.tlm,tiles.bmp");
    EXPECT_EQ(Form17->MapFile, "hex.tlm");
}

TEST_F(GameTest, SingleTilesAndTileGroups) {
    open({{"g", "fim"}});
    const std::vector<TColor> colours = {kInk, kRed, kGreen, kBlue, 0x00FFFF, 0xFFFF00};
    writePicture("tiles.bmp", 96, 16, [&](int x, int y) { return y == 0 && x % 16 == 0 ? clMagenta : colours[static_cast<size_t>(x / 16)]; });
    start();
    line("defplot= 16,16");
    // An empty map name loads the tile picture alone.
    line("tilemap= ,tiles.bmp");
    line("clearbuf FFFFFF");
    line("tile= 3,2,5");
    EXPECT_EQ(cell(3, 2), 5);
    EXPECT_EQ(bufAt(50, 34), 0xFFFF00);
    EXPECT_EQ(bufAt(48, 32), kPaper);  // drawn with transparency
    EXPECT_EQ(Form17->MapX, 3);
    line("tile= 3,2,0");
    EXPECT_EQ(cell(3, 2), 0);
    // Drawn on its own, tile 0 is painted like any other, while a map skips it.
    EXPECT_EQ(bufAt(50, 34), kInk);
    // After the first tile come groups of column offset, row offset and tile. Here 1|0|4 and 2|0|4
    // put tile 4 one and two cells right of (1, 1). A closing bar, as in the next tiles= line, is
    // allowed.
    line("tiles= 1,1,4,1|0|4|2|0|4");
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(cell(x, 1), 4) << x;
    EXPECT_EQ(bufAt(16, 16), clMagenta);  // copied without transparency
    line("tiles= 1,5,4,1|0|4|");
    EXPECT_EQ(cell(2, 5), 4);
    line("tiles= 1,7,4");
    EXPECT_EQ(cell(1, 7), 4);
    EXPECT_EQ(cell(2, 7), 0);
    // The complete groups before a bad one are placed.
    EXPECT_THROW(line("tiles= 1,9,4,1|0|4|2|0"), EConvertError);
    EXPECT_EQ(cell(2, 9), 4);
    EXPECT_EQ(cell(3, 9), 0);
    EXPECT_THROW(line("tiles= 1,9,4,1|x|4"), EConvertError);
    // Beyond the tile set, outside the grid or the buffer: nothing reaches outside.
    line("clearbuf box,FFFFFF,0,0,760,420");
    line("tile= 0,0,300");
    // The grid keeps the low byte, 300 & 0xFF = 44, where setplot would store 0. The picture has
    // only six tiles, so nothing is painted.
    EXPECT_EQ(cell(0, 0), 300 & 0xFF);
    EXPECT_EQ(bufAt(5, 5), kPaper);
    line("tile= 190,0,3");
    line("tile= -1,0,3");
    line("tile= 2147483647,2147483647,-2147483648");
    // Cell (0, 1) is where column 190 would land if the grid were indexed by position alone,
    // without a check of the column.
    EXPECT_EQ(cell(0, 1), 0);
    EXPECT_EQ(cell(189, 0), 0);
    EXPECT_TRUE(errors.empty());
}

// --- Sprites ----------------------------------------------------------------------------------

TEST_F(GameTest, SpriteFrameSteppingAndZoom) {
    open({{"g", "fim"}});
    const std::vector<TColor> colours = {kRed, kGreen, kBlue, 0x00FFFF};
    writeStrip("hero.bmp", 32, 32, colours);
    start();
    line("loadsprite hero,hero.bmp,4");
    // The pointer is kept for the whole test, across later loadsprite lines for the same name.
    // Reloading a sprite therefore has to update its record in place.
    const TSprite* s = Form17->FindSprite("hero");
    ASSERT_NE(s, nullptr);
    // Until it is given a place the sprite stands at -1, -1, and its box takes the frame size, 128
    // / 4 = 32 wide.
    EXPECT_EQ(std::tie(s->X, s->Y, s->BoxX, s->BoxY, s->BoxWidth, s->BoxHeight), std::make_tuple(-1, -1, 0, 0, 32, 32));
    EXPECT_DOUBLE_EQ(s->Zoom, 1.0);
    struct Step {
        const char* line;
        TColor drawn;  // colour at the sprite's place after the line
        int next;      // frame drawn next
    };
    // A draw shows the current frame and then steps on, going back to 0 after frame 3. A frame
    // given in the line is shown at once, and the stepping continues from it.
    const std::vector<Step> steps = {
        {"sprite hero,100,50", kRed, 1}, {"sprite hero", kGreen, 2}, {"sprite hero", kBlue, 3},
        {"sprite hero", 0x00FFFF, 0},    {"sprite hero", kRed, 1},   {"sprite hero,100,50,3", 0x00FFFF, 0},
        {"sprite hero,100,50,9", kPaper, 0},  // off the strip: nothing drawn, wraps to 0
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.line);
        line("clearbuf FFFFFF");
        line(st.line);
        EXPECT_EQ(bufAt(110, 60), st.drawn);
        EXPECT_EQ(bufAt(131, 60), kPaper);  // the transparent column
        EXPECT_EQ(s->Frame, st.next);
    }
    EXPECT_EQ(std::tie(s->X, s->Y), std::make_tuple(100, 50));
    // Three draws per frame.
    line("loadsprite hero,hero.bmp,4,,,,,3");
    for (int draw = 0; draw < 7; ++draw) {
        EXPECT_EQ(s->Frame, draw / 3) << draw;
        line("sprite hero,0,0");
    }
    // Zoom 2 draws frame 2 at 64 x 64.
    line("clearbuf FFFFFF");
    line("sprite hero,100,50,2,2");
    EXPECT_EQ(bufAt(100, 50), kBlue);
    // The doubled frame covers 100 to 163 across. Its transparent column 31 becomes 162 and 163,
    // so 161 is the last opaque column, and 113 is the last row.
    EXPECT_EQ(bufAt(161, 113), kBlue);
    EXPECT_EQ(bufAt(164, 50), kPaper);
    EXPECT_EQ(bufAt(100, 114), kPaper);
    line("sprite hero,100,50,0,abc");
    // A zoom that is not a number counts as 1.
    EXPECT_DOUBLE_EQ(s->Zoom, 1.0);
    line("sprite hero,100,50,0,0.5");
    EXPECT_DOUBLE_EQ(s->Zoom, 0.5);
    line("sprite nobody,1,1");
    line("loadsprite hero,hero.bmp,4,10,20");
    // The two numbers after the frame count set the sprite's place and the corner of its box
    // alike.
    EXPECT_EQ(std::tie(s->X, s->Y, s->BoxX, s->BoxY), std::make_tuple(10, 20, 10, 20));
    EXPECT_TRUE(errors.empty());
}

TEST_F(GameTest, SpritesWithoutFramesAreRefused) {
    open({{"g", "fim"}});
    writeStrip("hero.bmp", 32, 32, {kRed, kGreen});
    writeStrip("spt3.gif.bmp", 32, 32, {kRed});
    start();
    line("loadsprite a,hero.bmp,2");
    line("loadsprite b,missing.bmp,2");
    // A new name without a picture gets a record with no frames.
    ASSERT_NE(Form17->FindSprite("b"), nullptr);
    EXPECT_THROW(line("sprite b,0,0"), EDivByZero);
    EXPECT_THROW(line("loadsprite a,hero.bmp,0"), EDivByZero);
    // The refused reload must not have touched the record, which still has the two frames of its
    // first load.
    EXPECT_EQ(Form17->FindSprite("a")->Frames, 2);
    EXPECT_THROW(line("loadsprite c,hero.bmp,-2"), EListError);
    // A negative frame count throws before any record is made for the new name.
    EXPECT_EQ(Form17->FindSprite("c"), nullptr);
    // Empty name and file: the next number, and a file of that name.
    line("loadsprite");
    EXPECT_NE(Form17->FindSprite("spt3"), nullptr);
    EXPECT_EQ(Form17->FindSprite("spt3")->FileName, "");
    line("loadsprite ../../x,../hero.bmp,1");
    // The odd name is taken as it stands, but a file outside the adventure folder is not accepted
    // and leaves FileName empty.
    EXPECT_EQ(Form17->FindSprite("../../x")->FileName, "");
}

TEST_F(GameTest, SpriteBoxesCollideWhenTheyTouch) {
    open({{"g", "fim"}});
    writeStrip("hero.bmp", 32, 32, {kRed});
    start();
    line("loadsprite hero,hero.bmp,1");
    line("loadsprite enemy,hero.bmp,1");
    Form17->SetLines({"", "reg= 1,miss", "fim", ":bump", "reg= 1,bump"});
    auto collide = [&](const std::string& setUp) {
        // Drawing a sprite is what sets its place and zoom, so both are drawn before collsprite
        // compares them. The hero stands at (100, 50) in each case.
        for (const std::string& l : {std::string("sprite hero,100,50"), setUp}) line(l);
        Form1->Registers[1].clear();
        Form17->Lines[0] = "collsprite hero,enemy,bump";
        Form17->LineIndex = 0;
        Form17->RunScript();
        return reg(1);
    };
    struct Case {
        const char* enemy;
        const char* result;
    };
    // Boxes that share an edge collide. The hero spans 100 to 132, so an enemy at 132 bumps and
    // one at 133 misses; from the left 68 + 32 = 100 bumps and 67 + 32 = 99 misses. Zoom counts
    // too: at 1.5 the enemy is 48 wide and 52 + 48 = 100 just touches, which 52 + 32 would not.
    for (const Case& c : {Case{"sprite enemy,132,50", "bump"}, Case{"sprite enemy,133,50", "miss"},
                          Case{"sprite enemy,110,60", "bump"}, Case{"sprite enemy,100,82", "bump"},
                          Case{"sprite enemy,100,83", "miss"}, Case{"sprite enemy,67,17", "miss"},
                          Case{"sprite enemy,68,18", "bump"}, Case{"sprite enemy,52,50,0,1.5", "bump"},
                          Case{"sprite enemy,51,50,0,0.5", "miss"}}) {
        SCOPED_TRACE(c.enemy);
        EXPECT_EQ(collide(c.enemy), c.result);
    }
}

// --- Input and mouse ---------------------------------------------------------------------------

TEST_F(GameTest, TheInputBoxStoresTypedTextAndRunsItsTarget) {
    open({{"g", "reg= 12,old\ninput= 12,100,50\nfim\n:fim\nreg= 13,label"}, {"nivel2", "param= 14,prm"}});
    start();
    QLineEdit* box = Form17->InputReg;
    ASSERT_TRUE(box->isVisible());
    // The line gives no size, so the box gets 100 x 30.
    EXPECT_EQ(box->geometry(), QRect(100, 50, 100, 30));
    EXPECT_EQ(box->text(), "old");
    // The box opens with the register's old text, which has to go or it would stay in front of the
    // typed letters.
    box->clear();
    QTest::keyClicks(box, "abc");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(reg(12), "abc");
    EXPECT_FALSE(box->isVisible());
    // Without a target, Return only stores the text and hides the box. The lines after :fim are
    // not run.
    EXPECT_EQ(reg(13), "");

    // The sixth field is the target. The script itself stops at the plain fim, and only the key
    // press goes on at the label :fim.
    Form17->SetLines({"input= 12,0,0,,,:fim", "fim", ":fim", "reg= 13,label"});
    Form17->LineIndex = 0;
    Form17->RunScript();
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_EQ(reg(13), "label");

    // A target without a colon names another script. The part after & sets Prm before that script
    // runs, since its param= line copies the value into register 14.
    line("input= 12,0,0,,,nivel2&Prm=5");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Form1->Prm, "5");
    EXPECT_EQ(reg(14), "5");

    line("input= 12");
    line("input= off");
    EXPECT_FALSE(box->isVisible());
    EXPECT_THROW(line("input= 251"), EListError);
    EXPECT_TRUE(errors.empty());
}

TEST_F(GameTest, UpperCaseInputByTheCodePage) {
    EXPECT_EQ(gminput::upper1252('a'), 'A');
    // Plain arithmetic on letter codes does not cover these: in code page 1252 ÿ, œ, š and ž have
    // capitals at no fixed distance, and ÷ lies among the accented letters but must stay
    // unchanged, as must ß.
    const std::string lower = W("éçãõñüÿœšž÷ß1");
    const std::string upper = W("ÉÇÃÕÑÜŸŒŠŽ÷ß1");
    for (size_t i = 0; i < lower.size(); ++i) EXPECT_EQ(gminput::upper1252(lower[i]), upper[i]) << i;

    // The style field turns a trait on by its capital letter: Biu is bold without italic. The
    // closing up makes typed letters capitals, and inptdef= has to come before the input= that
    // uses it.
    open({{"g", "inptdef= ,,,,1,Biu,up\ninput= 3,10,10,200,30"}});
    start();
    QLineEdit* box = Form17->InputReg;
    box->clear();
    QTest::keyClicks(box, "ab");
    // A key whose text lies outside ASCII, as the window system sends it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("é"));
    QApplication::sendEvent(box, &press);
    EXPECT_EQ(box->text(), QString::fromUtf8("ABÉ"));
    EXPECT_TRUE(box->font().bold());
    EXPECT_FALSE(box->font().italic());
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(reg(3), W("ABÉ"));
    line("inptdef= ,,,,,,");
    // The empty last field switches the capitals off again.
    EXPECT_FALSE(Form17->UpperInput);
    EXPECT_THROW(line("inptdef= ,zz"), EConvertError);
}

TEST_F(GameTest, KeysAndMouse) {
    open({{"g", "getmouse.x 20\ngetmouse.y 21\ninkey 22"}});
    // Set before the mode starts, so this also checks that starting does not lose the last key.
    // Key code 37 is reported by name as Left.
    Form1->LastKey = 37;
    start();
    EXPECT_EQ(reg(20), "0");
    EXPECT_EQ(reg(21), "0");
    EXPECT_EQ(reg(22), "Left");
    Form17->LastPressX = 7;
    line("getmouse.x 20");
    EXPECT_EQ(reg(20), "7");
    line("reg= 20,x");
    line("getmouse.x 251");
    // The mouse words ignore a register that does not exist, while inkey throws for one.
    EXPECT_EQ(reg(20), "x");
    EXPECT_THROW(line("inkey -1"), EListError);
    // The cursor against the main window's corner.
    QCursor::setPos(Form1->x() + 30, Form1->y() + 40);
    // Some window systems do not let a program move the cursor, so the values are checked only if
    // it really went there.
    if (QCursor::pos() == QPoint(Form1->x() + 30, Form1->y() + 40)) {
        line("getmouse 20,21");
        EXPECT_EQ(reg(20), "30");
        EXPECT_EQ(reg(21), "40");
    }
    QCursor::setPos(Form1->x() - 5, Form1->y() + 40);
    if (QCursor::pos().x() == Form1->x() - 5) {
        line("getmouse 20,21");
        // Left of the window both registers become -1, even though the vertical place on its own
        // would be valid.
        EXPECT_EQ(reg(20), "-1");
        EXPECT_EQ(reg(21), "-1");
    }
    EXPECT_THROW(line("getmouse 20,9999"), EListError);
}

// --- A small game ---------------------------------------------------------------------------------

// A hero moved over a walled tile map by the arrow keys; walls are tile 1 in the grid.
const char* const kGame = R"(defplot= 16,16
clearbuf 000000
tilemap= level.tlm,tiles.bmp
tilemap= 0,0
copybuffer
loadsprite hero,hero.bmp,4
reg= 10,1
reg= 11,1
reg= 30,0
:frame
copybakbuf
reg= 12,#10
reg* 12,16
reg= 13,#11
reg* 13,16
sprite hero,#12,#13
refresh
reg= 40,wait
stop 1
reg= 40,busy
ifreg= 1,Esc,quit
reg= 20,#10
reg= 21,#11
ifreg= 1,Right,right
ifreg= 1,Left,left
ifreg= 1,Up,up
ifreg= 1,Down,down
goto release
:right
inc 20
goto try
:left
dec 20
goto try
:up
dec 21
goto try
:down
inc 21
:try
ifplot= #20,#21,1,release
reg= 10,#20
reg= 11,#21
inc 30
:release
reg= 40,up
pausa 1
inkey 2
ifreg# 2,,release
goto frame
:quit
reg= 40,done
)";

TEST_F(GameTest, ASmallGamePlayedWithTheArrowKeys) {
    open({{"g", kGame}});
    // Six columns by five rows, walled all round, with one inner wall at cell (4, 2).
    vtest::writeFile(Form1->AdvDir + "level.tlm",
                     "010101010101\r\n010000000001\r\n010000000101\r\n010000000001\r\n010101010101\r\n");
    writePicture("tiles.bmp", 32, 16, [](int x, int) { return x < 16 ? kInk : 0x808080; });
    writeStrip("hero.bmp", 16, 16, {kRed, kGreen, kBlue, 0x00FFFF});
    // Up is blocked by the wall above, Right twice, Down, Right into a wall, Down.
    const std::vector<Qt::Key> keys = {Qt::Key_Up, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down,
                                       Qt::Key_Right, Qt::Key_Down, Qt::Key_Escape};
    size_t next = 0;
    bool held = false;
    QTimer driver;
    driver.setInterval(2);
    // Plays the keys in step with register 40: a press is sent only in state wait, the release
    // only in up or done. The held flag keeps a key from being sent twice while the state has not
    // yet changed, and next moves on only after the release, which the script's own loop needs to
    // continue.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        const std::string state = Form1->Registers[40];
        if (!held && state == "wait" && next < keys.size()) {
            QTest::keyPress(Form17, keys[next]);
            held = true;
        } else if (held && (state == "up" || state == "done")) {
            QTest::keyRelease(Form17, keys[next]);
            held = false;
            ++next;
        }
    });
    // Both timers have to run before start, which returns only when the game has ended. They fire
    // while the script waits for keys and pauses.
    driver.start();
    // Never hangs the suite.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { vapp::terminate(); });
    limit.start(20000);
    start();
    driver.stop();
    limit.stop();
    // Clears the flag that the time limit may have set, so later tests do not find the program
    // terminated.
    vapp::resetTerminated();
    EXPECT_EQ(reg(40), "done");
    EXPECT_EQ(reg(10), "3");
    EXPECT_EQ(reg(11), "3");
    EXPECT_EQ(reg(30), "4");
    // Drawing the hero must leave the wall he ran into in the grid.
    EXPECT_EQ(cell(4, 2), 1);
    // The hero stands at cell (3, 3) over the floor.
    const TColor hero = bufAt(50, 50);
    EXPECT_TRUE(hero == kRed || hero == kGreen || hero == kBlue || hero == 0x00FFFF) << hero;
    EXPECT_EQ(bufAt(63, 50), kInk);  // its transparent column shows the floor
    EXPECT_EQ(bufAt(5, 5), 0x808080);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
