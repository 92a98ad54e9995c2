// The floating window instruction "janela=" ("window=", "jan=", "win="): defines
// one of the three floating windows from a picture, shows, hides, moves, locks
// and styles it, draws texts and pictures with hot areas on its surface, copies
// the surface to the window and starts and stops its timer script.
#include <cmath>

#include "common/colour.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "player/floating.h"
#include "player/form1.h"
#include "player/form10.h"

namespace {

// A number of the instruction times the zoom, truncated toward zero; an empty
// text or one that is not a whole number counts as 0.
int scaled(const std::string& text, double zoom) {
    // For example, "15" at zoom 1.5 is 22.5 and becomes 22, and "-15" becomes -22.
    const double v = std::trunc(vstr::toIntDef(text, 0) * zoom);
    // Far beyond any screen: kept within what the arithmetic below can add.
    return static_cast<int>(std::clamp(v, -1.0e8, 1.0e8));
}

// A window size from a script: within what a surface may allocate.
int windowSide(int v) {
    // A negative side becomes 0, which defineWindow accepts as an empty window and skips when
    // copying pictures; only a side that is too large raises the error.
    if (v < 0) return 0;
    if (v > vscreen::kMaxSide) throw EConvertError(W("Tamanho de janela fora de faixa: ") + vstr::intToStr(v));
    return v;
}

// The screen position rule of the definition and of "align".
QPoint screenPlace(int x, int y) {
    TForm1& f = *Form1;
    // In this mode the offsets count from the lower left corner of PanMon, so y = 0 lies at its
    // bottom edge and a negative y moves up over it.
    if (f.Modelo == "4" && Form10 && Form10->PanMon) {
        QWidget* pm = Form10->PanMon;
        return {pm->x() + x, pm->y() + pm->height() + y};
    }
    // Vertically the base is the form's bottom less the top offset of Abok1: with the form at y
    // 100, height 600 and Abok1 at 30, a y of -200 gives 470.
    return {f.x() + f.Abok1->x() + x, f.y() + f.height() - f.Abok1->y() + y};
}

// The match is case-sensitive and may fall anywhere in the text. A name with none of these three
// endings, ".bmp" included, is drawn as text by the link action.
bool isPictureName(const std::string& s) {
    return s.find(".png") != std::string::npos || s.find(".gif") != std::string::npos ||
           s.find(".jpg") != std::string::npos;
}

bool pictureFileExists(const std::string& name) {
    TForm1& f = *Form1;
    return !name.empty() && vpath::isInside(f.ImageDir, name) && vpath::fileExists(f.ImageDir + name);
}

}  // namespace

void registerFloatWords(WordTable& t) {
    t.add("janela=", &TForm3::DoWindow);
    t.add("window=", &TForm3::DoWindow);
    t.add("jan=", &TForm3::DoWindow);
    t.add("win=", &TForm3::DoWindow);
}

// The first parameter picks the window and the second the action. An action that matches no branch
// is taken as a picture name and goes to defineWindow, so the order of the tests decides what can
// be a picture.
TForm3::Flow TForm3::DoWindow() {
    // Every parameter is taken now: the steps below process messages, and a
    // run started meanwhile rewrites the parameter fields.
    std::string p[10];
    // Element 0 stays unused so that the indexes match the parameter numbers.
    for (int k = 1; k <= 9; ++k) p[k] = RegValueOf(Prm(k));
    const std::string& n = p[1];
    const std::string& action = p[2];
    const double zoom = Zoom;
    TForm1& f = *Form1;
    // Any number other than 1, 2 or 3 gives a null window, so each branch has to test w before
    // using it.
    FloatingWindow* w = (n == "1" || n == "2" || n == "3") ? floatingWindow(n[0] - '0') : nullptr;

    if (action == "on") {
        if (w) w->ShowWindow();
    } else if (action == "off") {
        if (w) {
            w->hide();
            w->StopTimers();
        }
    } else if (action == "foco" || action == "top") {
        if (w && w->isVisible()) w->raise();
        vapp::processMessages();
    } else if (action == "travar" || action == "lock") {
        if (w) w->Locked = true;
    } else if (action == "destravar" || action == "unlock") {
        if (w) w->Locked = false;
    } else if (action == "ontop" || action == "notopo") {
        if (w) {
            // Qt hides a window when its flags change, so visibility is read first and the window
            // shown again only if it was showing.
            const bool shown = w->isVisible();
            w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            if (shown) w->show();
        }
    } else if (action == "align") {
        if (w) w->move(screenPlace(scaled(p[3], zoom), scaled(p[4], zoom)));
    } else if (action == "sty" || action == "style") {
        // Empty parameters fall back to the player's own font and colours; the lower-case "biu"
        // stands for no bold, italic or underline.
        if (p[3].empty()) p[3] = f.FontName;
        if (p[4].empty()) p[4] = vstr::intToStr(f.FontSize);
        if (p[5].empty()) p[5] = f.TextColor;
        if (p[6].empty()) p[6] = f.BgColor;
        if (p[7].empty()) p[7] = "biu";
        if (!w) return Flow::Done;
        Canvas& c = w->Surface.canvas();
        c.Font.Name = p[3];
        // The size goes back to text because scaled() reads text: 12 at zoom 1.5 gives 18.
        c.Font.Size = scaled(vstr::intToStr(vstr::toInt(p[4])), zoom);
        c.Font.Color = vcolour::fromText(p[5]);
        c.BrushClear = false;
        if (p[6] == "*")
            c.BrushClear = true;
        else
            c.BrushColor = vcolour::fromText(p[6]);
        // Each capital counts only at its own position: "BiU" is bold and underlined, while "U"
        // alone sets nothing.
        c.Font.Bold = p[7].size() > 0 && p[7][0] == 'B';
        c.Font.Italic = p[7].size() > 1 && p[7][1] == 'I';
        c.Font.Underline = p[7].size() > 2 && p[7][2] == 'U';
    } else if (action == "zrk") {
        if (w) w->ClearLinks();
    } else if (action == "refresh") {
        // The drawing actions change only Surface; this copy makes their result visible. An empty
        // surface leaves the shown picture as it is.
        if (w && !w->Surface.empty()) {
            w->Imp->bitmap() = w->Surface;
            w->Imp->update();
        }
        vapp::processMessages();
    } else if (action == "timeon") {
        if (w) {
            w->TimerScript = p[3];
            // An interval that is not a number keeps the timer's previous one.
            if (const auto ms = vstr::tryToInt(p[4])) w->RealTime.setInterval(*ms);
            w->RealTime.setEnabled(true);
        }
        vapp::processMessages();
    } else if (action == "timeoff") {
        if (w) w->RealTime.setEnabled(false);
        vapp::processMessages();
    } else if (action == "clear") {
        if (!w) return Flow::Done;
        const int x = scaled(p[3], zoom), y = scaled(p[4], zoom);
        int cw = scaled(p[5], zoom), ch = scaled(p[6], zoom);
        Bitmap& s = w->Surface;
        // Zero means the full side of the surface, not what remains after x or y.
        if (cw == 0) cw = s.width();
        if (ch == 0) ch = s.height();
        const TColor colour = vcolour::fromText(p[7].empty() ? f.BgColor : p[7]);
        Canvas& c = s.canvas();
        // The brush is saved and put back so that the background chosen with "sty" still holds for
        // later texts.
        const TColor brush = c.BrushColor;
        const bool clear = c.BrushClear;
        c.BrushClear = false;
        c.BrushColor = colour;
        // fillRect takes the right and bottom edges, not a size. The sums fit an int because
        // scaled() limits its results to 1.0e8.
        c.fillRect(x, y, x + cw, y + ch);
        c.BrushColor = brush;
        c.BrushClear = clear;
    } else if (action == "lnk" || action == "link" || action == "tic" || action == "prt") {
        if (!w) return Flow::Done;
        const int x = scaled(p[5], zoom), y = scaled(p[6], zoom);
        int aw = scaled(p[7], zoom), ah = scaled(p[8], zoom);
        if (p[9].empty()) p[9] = "1";
        Bitmap& s = w->Surface;
        if (isPictureName(p[3])) {
            // A picture that is not there ends the instruction, so no hot area is added either.
            if (!pictureFileExists(p[3])) return Flow::Done;
            Bitmap pic;
            Form1->LoadImageFrom(f.ImageDir, p[3], pic);
            if (aw == 0) aw = static_cast<int>(std::trunc(pic.width() * zoom));
            if (ah == 0) ah = static_cast<int>(std::trunc(pic.height() * zoom));
            // A size that cannot be drawn skips only the drawing; the hot area below is still
            // recorded.
            if (!pic.empty() && vscreen::drawableSize(aw, ah))
                s.canvas().copyRect(x, y, aw, ah, pic, 0, 0, pic.width(), pic.height());
        } else {
            // The text is measured in the surface's current font, with no further zoom. A width or
            // height given in the instruction changes only the hot area, not the drawn text.
            if (aw == 0) aw = s.canvas().textWidth(p[3]);
            if (ah == 0) ah = s.canvas().textHeight(p[3]);
            if (!s.empty()) s.canvas().textOut(x, y, p[3]);
        }
        // Without a target the text or picture is just drawn. With one, the area goes into the
        // link table on Form1, in a slot taken from this window's own range.
        if (!p[4].empty()) {
            TLink area;
            area.Content = p[3];
            area.Link = f.ResolveMoveWord(p[4]);
            area.X = x;
            area.Y = y;
            area.Width = aw;
            area.Height = ah;
            area.CursorIdx = vstr::toInt(p[9]);
            area.Active = true;
            f.Links[TakeLinkSlot(w->NextLink(), w->Range)] = area;
        }
    } else {
        defineWindow(p, w);
    }
    return Flow::Done;
}

// Works in two stages: picture and sizes are settled first, and only then is the window changed.
// The picture is drawn twice, into Imp for display and into Surface as the base for later drawing.
void TForm3::defineWindow(std::string (&p)[10], FloatingWindow* w) {
    TForm1& f = *Form1;
    const double zoom = Zoom;
    // The picture holder: the file's picture, or a blank 300 x 200.
    Bitmap holder;
    if (pictureFileExists(p[2])) Form1->LoadImageFrom(f.ImageDir, p[2], holder);
    // Covers both a name without a file and a picture that loaded empty.
    if (holder.empty()) {
        prepareSurface(holder, 300, 200, vcolour::fromTextDef(f.BgColor, clWhite), FontSpec());
    }
    const QPoint at = screenPlace(scaled(p[3], zoom), scaled(p[4], zoom));
    const auto side = [zoom](const std::string& text, int own) {
        // A side that is not a number takes the picture's own: 300 at zoom 1.5 gives 450. A given
        // "0" stays 0.
        const auto v = vstr::tryToInt(text);
        const double d = std::trunc(v ? *v * zoom : own * zoom);
        // Clamping comes before the cast because converting a double outside the int range is
        // undefined.
        return windowSide(static_cast<int>(std::clamp(d, -1.0, 1.0e8)));
    };
    const int width = side(p[5], holder.width());
    const int height = side(p[6], holder.height());
    // The sizes are already checked here, so one out of range raises its error even when no window
    // was chosen.
    if (!w) return;
    // Two sides can each be allowed and still make too large a surface. The product is taken in 64
    // bits, since 50000 x 50000 would already overflow an int.
    if (static_cast<long long>(width) * height > vscreen::kMaxPixels)
        throw EConvertError(W("Tamanho de janela fora de faixa: ") + vstr::intToStr(width) + "x" +
                            vstr::intToStr(height));
    // Both are only ever switched on here; an empty parameter leaves the window's present setting.
    const bool reshape = !p[7].empty(), lock = !p[8].empty();

    w->setGeometry(at.x(), at.y(), width, height);
    w->Pan->setGeometry(0, 0, width, height);
    w->Imp->setGeometry(0, 0, width, height);
    Bitmap& pic = w->Imp->bitmap();
    pic.setSize(width, height);
    pic.pixelFormat = PixelFormat::pf24bit;
    vapp::processMessages();
    if (width > 0 && height > 0) pic.canvas().copyRect(0, 0, width, height, holder, 0, 0, holder.width(), holder.height());
    w->Imp->update();
    if (reshape) w->Reshape = true;
    vapp::processMessages();

    Bitmap& s = w->Surface;
    // Starting from the surface's present font carries over bold, italic and underline from an
    // earlier "sty"; name, size and colour are reset.
    FontSpec font = s.canvas().Font;
    font.Name = f.FontName;
    font.Size = f.FontSize;
    font.Color = vcolour::fromTextDef(f.TextColor, clBlack);
    const TColor bg = vcolour::fromTextDef(f.BgColor, clWhite);
    prepareSurface(s, width, height, bg, font);
    s.canvas().BrushClear = false;
    vapp::processMessages();
    // With the same picture in Surface, a later "refresh" shows it together with what was drawn
    // since.
    if (width > 0 && height > 0) s.canvas().copyRect(0, 0, width, height, holder, 0, 0, holder.width(), holder.height());
    vapp::processMessages();
    // A new definition cancels "ontop", with the same hide and show again around the flag change.
    if (w->windowFlags() & Qt::WindowStaysOnTopHint) {
        const bool shown = w->isVisible();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (shown) w->show();
    }
    vapp::processMessages();
    if (lock) w->Locked = true;
    // The hot areas belonged to the former contents and would otherwise still answer over the new
    // picture.
    w->ClearLinks();
}
