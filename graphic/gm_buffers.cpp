// Composing frames: copies and swaps between the drawing and background
// buffers, backdrops, frame strips with their pixel hit test, scrolling and
// mirroring the buffer, and the frame-rate counter. All on scanlines.
#include <algorithm>

#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "graphic/gm_words.h"
#include "interpreter/form3.h"
#include "platform/controls.h"
#include "player/form1.h"

using Flow = TForm17::Flow;

namespace gmfile {

// Looks for the extension anywhere in the text and with its case kept, so "A.PNG" is not a picture
// name. DoFrame leans on this test to tell a strip to load from a frame number to draw.
bool isPictureName(const std::string& s) {
    for (const char* ext : {".png", ".gif", ".jpg", ".bmp"})
        if (s.find(ext) != std::string::npos) return true;
    return false;
}

// A name that vpath::isInside refuses is never looked up on disk; the callers treat it like a
// missing file and do nothing.
bool existsInAdventure(const std::string& name) {
    return !name.empty() && vpath::isInside(Form1->AdvDir, name) && vpath::fileExists(Form1->AdvDir + name);
}

}  // namespace gmfile

namespace {

// A strip's frame count: the frame size divides by it.
void checkFrameCount(int frames) {
    // Raised by hand, because an integer division by zero in C++ is undefined and throws nothing
    // that a script run could catch.
    if (frames == 0) throw EDivByZero();
    if (frames < 0) throw EListError("Invalid frame count (" + vstr::intToStr(frames) + ")");
}

}  // namespace

namespace {

struct Rect {
    int x, y, w, h;
};

}  // namespace

// The rectangle of "copybuffer", "copybakbuf" and "swapbuf" given in p1 .. p4, scaled.
static Rect bufferRect(TForm17& f) {
    std::string p[4];
    for (int k = 0; k < 4; ++k) p[k] = Form3->RegValueOf(f.Param[static_cast<size_t>(k)]);
    // Defaults are filled in before scaling: with ScreenWidth 760 and Scale 1.5 an empty p3 gives
    // a width of 1140. An empty p4 takes ScreenHeight in the same way.
    return {f.Scaled(vstr::toIntDef(p[0], 0)), f.Scaled(TForm17::NumEF(p[1], "0", 0)),
            f.Scaled(p[2].empty() ? f.ScreenWidth : vstr::toIntDef(p[2], f.ScreenWidth)),
            f.Scaled(p[3].empty() ? f.ScreenHeight : vstr::toIntDef(p[3], f.ScreenHeight))};
}

Flow TForm17::DoCopyBuffer() {
    // The test looks at p1 as written, before any register lookup. A p1 that turns empty only
    // after the lookup goes on to bufferRect, where its x becomes 0.
    if (Param[0].empty()) {
        gmpix::copySame(Bak, Buf, 0, 0, Buf.width(), Buf.height());
        return Flow::Done;
    }
    const Rect r = bufferRect(*this);
    gmpix::copySame(Bak, Buf, r.x, r.y, r.w, r.h);
    return Flow::Done;
}

Flow TForm17::DoCopyBakBuf() {
    if (Param[0].empty()) {
        gmpix::copySame(Buf, Bak, 0, 0, Bak.width(), Bak.height());
        return Flow::Done;
    }
    const Rect r = bufferRect(*this);
    gmpix::copySame(Buf, Bak, r.x, r.y, r.w, r.h);
    return Flow::Done;
}

Flow TForm17::DoSwapBuf() {
    if (Param[0].empty()) {
        gmpix::swapRect(Buf, Bak, 0, 0, ScreenWidth, ScreenHeight);
        return Flow::Done;
    }
    const Rect r = bufferRect(*this);
    gmpix::swapRect(Buf, Bak, r.x, r.y, r.w, r.h);
    return Flow::Done;
}

Flow TForm17::DoBackdrop() {
    std::string p[7];
    for (int k = 0; k < 7; ++k) p[k] = Form3->RegValueOf(Param[static_cast<size_t>(k)]);
    // A name that fails either test ends the line here, so the backdrop loaded before stays in
    // BufFnd.
    if (!gmfile::isPictureName(p[0]) || !gmfile::existsInAdventure(p[0])) return Flow::Done;
    if (p[0] != BackdropFile) {
        LoadPictureToImage(p[0], BufFnd);
        // Set only after the load: if that raises an error, the old name stays and the next line
        // with this file tries again.
        BackdropFile = p[0];
    }
    // An empty position is 0 but an unreadable one is 1, while an empty or unreadable size is 100
    // either way.
    const int x = NumEF(p[1], "0", 1), y = NumEF(p[2], "0", 1);
    const int w = NumEF(p[3], "100", 100), h = NumEF(p[4], "100", 100);
    const int sx = NumEF(p[5], "0", 0), sy = NumEF(p[6], "0", 0);
    // Only the target is scaled, the source stays in picture pixels: at Scale 2 a 100 x 100 part
    // drawn at 10, 20 fills 200 x 200 pixels at 20, 40.
    gmpix::drawPart(Buf, Scaled(x), Scaled(y), Scaled(w), Scaled(h), BufFnd->bitmap(), sx, sy, w, h, false);
    return Flow::Done;
}

// Works in two forms. A picture name loads and measures a strip; other text is a frame number
// drawn with those measures. The loading form has to run first: StripFrames starts at 0, which
// refuses every frame number.
Flow TForm17::DoFrame() {
    std::string p[5];
    for (int k = 0; k < 5; ++k) p[k] = Form3->RegValueOf(Param[static_cast<size_t>(k)]);
    if (p[0].empty()) return Flow::Done;
    if (gmfile::isPictureName(p[0])) {
        if (!gmfile::existsInAdventure(p[0])) return Flow::Done;
        // Checked before anything changes: the strip loaded before stays usable.
        const int frames = NumEF(p[1], "1", 1);
        checkFrameCount(frames);
        if (p[0] != StripFile) {
            StripFile = p[0];
            LoadPictureToImage(p[0], BufFrm);
        }
        StripFrames = frames;
        // Only "v", "V" and "vertical" stack the frames downwards; other text, empty included,
        // means side by side. DoHitTest reads the same letter.
        StripDir.assign(1, p[2] == "v" || p[2] == "V" || p[2] == "vertical" ? 'V' : 'H');
        const Bitmap& strip = BufFrm->bitmap();
        // The division drops the remainder: a strip 100 pixels wide with 3 frames gives frames of
        // 33, and its last column belongs to no frame.
        StripFrameW = StripDir == "H" ? strip.width() / frames : strip.width();
        StripFrameH = StripDir == "H" ? strip.height() : strip.height() / frames;
        return Flow::Done;
    }
    // Text that is not a number counts as frame 0, so it draws the first frame once a strip is
    // loaded.
    const int f = vstr::toIntDef(p[0], 0);
    if (f < 0 || f >= StripFrames) return Flow::Done;
    const int x = NumEF(p[1], "0", 0), y = NumEF(p[2], "0", 0);
    const int w = NumEF(p[3], "", StripFrameW), h = NumEF(p[4], "", StripFrameH);
    // Frame 3 of a horizontal strip with frames 32 wide starts at sx 96 and sy 0. The products are
    // 64-bit until gmpix::reach brings them back to int.
    const long long sx = StripDir == "H" ? static_cast<long long>(f) * StripFrameW : 0;
    const long long sy = StripDir == "V" ? static_cast<long long>(f) * StripFrameH : 0;
    gmpix::drawPart(Buf, x, y, w, h, BufFrm->bitmap(), gmpix::reach(sx), gmpix::reach(sy), StripFrameW, StripFrameH,
                    true);
    return Flow::Done;
}

// Maps a point to the strip pixel drawn there and jumps when it is not magenta. p1 and p2 are the
// point, p3 the frame, p4 and p5 where the frame stands. Point 110, 50 with frame 2 at 100, 40 and
// horizontal frames 32 wide reads strip pixel 10 + 64 = 74, 10.
Flow TForm17::DoHitTest() {
    int v[5];
    for (int k = 0; k < 5; ++k) v[k] = NumEF(Form3->RegValueOf(Param[static_cast<size_t>(k)]), "0", 0);
    const std::string label = Form3->RegValueOf(Param[5]);
    // Widened before subtracting, since two script numbers of opposite sign can differ by more
    // than an int holds.
    long long lx = static_cast<long long>(v[0]) - v[3];
    long long ly = static_cast<long long>(v[1]) - v[4];
    if (StripDir == "H") lx += static_cast<long long>(v[2]) * StripFrameW;
    if (StripDir == "V") ly += static_cast<long long>(v[2]) * StripFrameH;
    const Bitmap& strip = BufFrm->bitmap();
    // A point off the strip has no colour at all, which counts as a hit.
    bool hit = true;
    if (lx >= 0 && ly >= 0 && lx < strip.width() && ly < strip.height())
        hit = strip.canvas().pixel(static_cast<int>(lx), static_cast<int>(ly)) != clMagenta;
    if (label.empty() || !hit) return Flow::Done;
    return jumpTo(label);
}

void TForm17::ScrollRegion(const std::string& direction, int X, int Y, int W, int H, int distance, Bitmap& target) {
    const TColor bg = vcolour::fromText(Form1->BgColor);
    // The brush of the target changes even when an unknown direction or an empty rectangle makes
    // the method return without moving anything.
    target.canvas().BrushColor = bg;
    target.canvas().BrushClear = false;
    const bool vertical = direction == "up" || direction == "down";
    if (!vertical && direction != "left" && direction != "right") return;
    // Must stay ahead of the clamp below, as std::clamp is undefined when its upper bound is under
    // the lower one.
    if (W <= 0 || H <= 0) return;
    // The uncovered strip never reaches outside the rectangle.
    const int d = std::clamp(distance, 0, vertical ? H : W);
    // In each direction the move comes before the fill, because the strip to be filled still holds
    // pixels that the move needs. With H 100 and d 20, rows 20 to 99 go to rows 0 to 79, then rows
    // 80 to 99 get the background colour.
    if (direction == "up") {
        gmpix::moveRect(target, X, Y + d, W, H - d, X, Y);
        gmpix::fill(target, X, Y + H - d, W, d, bg);
    } else if (direction == "down") {
        gmpix::moveRect(target, X, Y, W, H - d, X, Y + d);
        gmpix::fill(target, X, Y, W, d, bg);
    } else if (direction == "left") {
        gmpix::moveRect(target, X + d, Y, W - d, H, X, Y);
        gmpix::fill(target, X + W - d, Y, d, H, bg);
    } else {
        gmpix::moveRect(target, X, Y, W - d, H, X + d, Y);
        gmpix::fill(target, X, Y, d, H, bg);
    }
}

Flow TForm17::DoScroll() {
    std::string p[6];
    for (int k = 0; k < 6; ++k) p[k] = Form3->RegValueOf(Param[static_cast<size_t>(k)]);
    const std::string direction = p[0].empty() ? std::string("up") : p[0];
    const int x = gmpix::reach(Scaled(NumEF(p[1], "0", 0)));
    const int y = gmpix::reach(Scaled(NumEF(p[2], "0", 0)));
    int w = gmpix::reach(Scaled(NumEF(p[3], "", ScreenWidth)));
    int h = gmpix::reach(Scaled(NumEF(p[4], "", ScreenHeight)));
    // Catches a written 0 as well as a size that scales down to 0; empty or unreadable sizes
    // already became the full screen above.
    if (w == 0) w = gmpix::reach(Scaled(ScreenWidth));
    if (h == 0) h = gmpix::reach(Scaled(ScreenHeight));
    int d = NumEF(p[5], "0", 0);
    // No distance means one text line: FontSize 12 at Scale 1.5 gives 6 x 1.5 + 12 = 21 pixels. A
    // distance given by the script is used unscaled.
    if (d == 0) {
        const double line = static_cast<double>(Form1->FontSize / 2) * Scale + Form1->FontSize;
        // Clamped while still a double, because converting one outside the int range is undefined.
        d = static_cast<int>(std::clamp(line, -2147483648.0, 2147483647.0));
    }
    ScrollRegion(direction, x, y, w, h, d, Buf);
    return Flow::Done;
}

Flow TForm17::DoFlip() {
    std::string d = Form3->RegValueOf(Param[0]);
    if (d.empty()) d = "horizontal";
    if (d == "horizontal" || d == "H" || d == "hrz")
        gmpix::flipHorizontal(Buf);
    else if (d == "vertical" || d == "V" || d == "vrt")
        gmpix::flipVertical(Buf);
    return Flow::Done;
}

Flow TForm17::DoFrameRate() {
    const std::string p1 = Form3->RegValueOf(Param[0]);
    if (p1 == "off") {
        FRate.setEnabled(false);
        return Flow::Done;
    }
    const int r = NumEF(p1, "0", 0);
    // A register outside the list stops the counter, so FRateTimer finds in FrameReg an index that
    // was checked here.
    if (r < 0 || r >= Form1->RegisterCount) {
        FRate.setEnabled(false);
        return Flow::Done;
    }
    FrameReg = r;
    FrameCount = 0;
    FRate.setEnabled(true);
    return Flow::Done;
}

// Hands over the frames counted since the last tick and starts again at 0, so the register holds a
// count per FRate interval and not a running total.
void TForm17::FRateTimer() {
    at(Form1->Registers, FrameReg) = vstr::intToStr(FrameCount);
    FrameCount = 0;
}

// The spellings with and without "=" are separate entries that share one handler, so a new word
// needs each of its forms added.
void registerGmBufferWords(GmWordTable& t) {
    for (const char* w : {"copybuffer", "buftobak"}) t.add(w, &TForm17::DoCopyBuffer);
    for (const char* w : {"copybakbuf", "baktobuf"}) t.add(w, &TForm17::DoCopyBakBuf);
    t.add("swapbuf", &TForm17::DoSwapBuf);
    for (const char* w : {"fundo", "fundo="}) t.add(w, &TForm17::DoBackdrop);
    for (const char* w : {"frame", "frame="}) t.add(w, &TForm17::DoFrame);
    for (const char* w : {"bateu?", "iftransp="}) t.add(w, &TForm17::DoHitTest);
    t.add("scroll", &TForm17::DoScroll);
    t.add("flip", &TForm17::DoFlip);
    for (const char* w : {"framerate", "framerate="}) t.add(w, &TForm17::DoFrameRate);
}
