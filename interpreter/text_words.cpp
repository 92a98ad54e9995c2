// Text output: clearing the text areas, the screen, its buffer, the panel and
// the functions area; the print position of the scrolling page; word-wrapped
// text boxes; the pictures of the objects at a place; line feeds. Each acts on
// the surface of the current display mode.
#include <QLabel>
#include <cstdlib>

#include "common/colour.h"
#include "common/numbers.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/form10.h"

using vscreen::num;

namespace {

// The rectangle of a clear instruction: Prm2..Prm5 with their defaults.
struct Area {
    // w and h are sizes, not the right and bottom edges; fillArea adds them to the corner.
    int x, y, w, h;
};

// Reads Prm2 to Prm5 as they stand, so callers resolve register references first. The size
// defaults do not depend on the corner: on a surface 640 wide, x = 100 with no width still gives w
// = 640, a right edge of 740.
Area clearArea(TForm3& f, int defaultW, int defaultH) {
    Area a;
    a.x = num(f.Prm2, "0", 0);
    a.y = num(f.Prm3, "0", 0);
    a.w = num(f.Prm4, defaultW);
    a.h = num(f.Prm5, defaultH);
    return a;
}

// Replaces the parameters in place, both ends of the range included. A second call would resolve
// the results once more, so each handler calls it once, before it reads them.
void resolveAll(TForm3& f, int from, int to) {
    for (int k = from; k <= to; ++k) f.Prm(k) = f.RegValueOf(f.Prm(k));
}

// A brush colour makes the brush solid; the text font follows the adventure's.
void setupCanvas(Canvas& c, TColor brush, bool withFont, double zoom = 1.0) {
    // These settings stay on the canvas after the fill, so later drawing on the same canvas starts
    // from this colour and a solid brush.
    c.BrushColor = brush;
    c.BrushClear = false;
    // Without the font the canvas keeps the one it had, and DoPrint later takes its default style
    // from such a font.
    if (!withFont) return;
    TForm1& f = *Form1;
    c.Font.Color = vcolour::fromText(f.TextColor);
    c.Font.Name = f.FontName;
    c.Font.Size = vscreen::zoomed(f.FontSize, zoom);
}

// fillRect takes edges while Area holds a size, hence the two sums.
void fillArea(Canvas& c, const Area& a) {
    c.fillRect(a.x, a.y, vnum::add(a.x, a.w), vnum::add(a.y, a.h));
}

// The style letters of a font with exactly one style.
std::string styleOf(const FontSpec& font) {
    // A capital marks a style that is on. Bold alone gives "Biu"; bold with italic matches none of
    // the tests and stays "biu".
    std::string s = "biu";
    if (font.Bold && !font.Italic && !font.Underline) s[0] = 'B';
    if (!font.Bold && font.Italic && !font.Underline) s[1] = 'I';
    if (!font.Bold && !font.Italic && font.Underline) s[2] = 'U';
    return s;
}

}  // namespace

// Several spellings share one handler. A handler that must tell its spellings apart reads Cmd, as
// DoClearText does.
void registerTextWords(WordTable& t) {
    t.add("cleartxt", &TForm3::DoClearText);
    t.add("clear$", &TForm3::DoClearText);
    t.add("clearpan", &TForm3::DoClearPanel);
    t.add("clearpainel", &TForm3::DoClearPanel);
    for (const char* w : {"cls", "cleartela", "clearscreen"}) t.add(w, &TForm3::DoCls);
    t.add("clearbuf", &TForm3::DoClearBuf);
    t.add("clearbuffer", &TForm3::DoClearBuf);
    for (const char* w : {"clearfunc", "clearfnc", "clearfunc=", "clearfnc="}) t.add(w, &TForm3::DoClearFunc);
    t.add("postxt=", &TForm3::DoPrintPos);
    t.add("postxt", &TForm3::DoPrintPos);
    t.add("lnfeed=", &TForm3::DoLnFeed);
    for (const char* w : {"btxt=", "boxtexto=", "printx", "print", "btxt", "boxtexto", "print="})
        t.add(w, &TForm3::DoPrint);
    for (const char* w : {"dispobj=", "displayobjetos=", "dispobjts=", "showobjs="}) t.add(w, &TForm3::DoShowObjects);
    t.add("linefeed", &TForm3::DoLineFeed);
}

// Empties both stores that the text blocks fill: Memo3, used in modes 3 and 4, and Msgz, used in
// mode 1.
TForm3::Flow TForm3::DoClearText() {
    CountInstruction();
    TForm1& f = *Form1;
    f.Memo3.clear();
    Msgz.clear();
    // Only the spelling "cleartxt" also empties the label on show; after "clear$" the label keeps
    // its text while the collected text is gone.
    if (Cmd == "cleartxt" && f.Modelo == "1") f.Msg->clear();
    return Flow::Done;
}

TForm3::Flow TForm3::DoClearPanel() {
    CountInstruction();
    TForm1& f = *Form1;
    resolveAll(*this, 1, 5);
    // An empty first parameter stands for the adventure's background colour; DoCls and DoClearBuf
    // follow the same rule.
    const TColor colour = vcolour::fromText(Prm1.empty() ? f.BgColor : Prm1);
    const Area a = clearArea(*this, f.Imp->width(), f.Imp->height());
    Canvas& c = f.Imp->bitmap().canvas();
    setupCanvas(c, colour, false);
    fillArea(c, a);
    f.Imp->update();
    return Flow::Done;
}

// Clears what is on show together with the bitmaps behind it, so that old content does not come
// back from a buffer. The print position is not touched: after a clear in mode 3, printing goes on
// at PrintX and PrintY unless the script moves them.
TForm3::Flow TForm3::DoCls() {
    CountInstruction();
    TForm1& f = *Form1;
    resolveAll(*this, 1, 5);
    const TColor colour = vcolour::fromText(Prm1.empty() ? f.BgColor : Prm1);
    if (f.Modelo == "4") {
        // The whole Monitor, whatever rectangle the line gives.
        const Area all{0, 0, MonSurfaceW, MonSurfaceH};
        // The off-screen surface and the visible bitmap get the same fill and the zoomed font,
        // which keeps the two in step.
        for (Bitmap* b : {&Form10->Surface, &Form10->Monitor->bitmap()}) {
            setupCanvas(b->canvas(), colour, true, Zoom);
            fillArea(b->canvas(), all);
        }
        Form10->Monitor->update();
        return Flow::Done;
    }
    const Area a = clearArea(*this, f.Tela->width(), f.Tela->height());
    // Of the three bitmaps filled here only this one takes the text font. In mode 1 DoPrint looks
    // at this font when a line gives no style.
    setupCanvas(f.ScreenBmp->canvas(), colour, true);
    fillArea(f.ScreenBmp->canvas(), a);
    setupCanvas(f.Tela->bitmap().canvas(), colour, false);
    fillArea(f.Tela->bitmap().canvas(), a);
    f.Tela->update();
    // A whole-screen clear clears the whole page, however long it has grown.
    Area page = a;
    // Width and height are tested apart, against the screen's size. With a screen of 640 by 480
    // and a page 2000 high, a plain clear has h = 480 and is stretched to 2000, while a given
    // height of 200 stays 200.
    if (page.w == f.Tela->width()) page.w = f.TelMod3.width();
    if (page.h == f.Tela->height()) page.h = f.TelMod3.height();
    setupCanvas(f.TelMod3.canvas(), colour, false);
    fillArea(f.TelMod3.canvas(), page);
    // Tela3 shows its own bitmap, so the page must be assigned to it after the fill.
    f.Tela3->bitmap() = f.TelMod3;
    f.Tela3->update();
    return Flow::Done;
}

// Fills the off-screen bitmap alone and asks for no repaint; what the player sees stays until the
// buffer is next brought to the screen.
TForm3::Flow TForm3::DoClearBuf() {
    CountInstruction();
    TForm1& f = *Form1;
    resolveAll(*this, 1, 5);
    const TColor colour = vcolour::fromText(Prm1.empty() ? f.BgColor : Prm1);
    if (f.Modelo == "4") {
        Canvas& c = Form10->Surface.canvas();
        setupCanvas(c, colour, false);
        fillArea(c, Area{0, 0, MonSurfaceW, MonSurfaceH});
        return Flow::Done;
    }
    const Area a = clearArea(*this, f.Tela->width(), f.Tela->height());
    setupCanvas(f.ScreenBmp->canvas(), colour, true);
    fillArea(f.ScreenBmp->canvas(), a);
    return Flow::Done;
}

// The fill goes to PanelBmp; the visible TelCmd is touched only when the first parameter is "now".
TForm3::Flow TForm3::DoClearFunc() {
    CountInstruction();
    TForm1& f = *Form1;
    resolveAll(*this, 1, 5);
    // The flag is taken before Prm1 is emptied. "now" sits in the colour's place, so such a line
    // always gets its colour from the FuncColor setting.
    const bool now = Prm1 == "now";
    if (now) Prm1.clear();
    if (Prm1.empty()) Prm1 = f.Setting(SL::FuncColor);
    const TColor colour = vcolour::fromText(Prm1);
    const Area a = clearArea(*this, f.TelCmd->width(), f.TelCmd->height());
    setupCanvas(f.PanelBmp->canvas(), colour, true);
    fillArea(f.PanelBmp->canvas(), a);
    if (now) {
        // Shown before the run ends.
        setupCanvas(f.TelCmd->bitmap().canvas(), colour, true);
        fillArea(f.TelCmd->bitmap().canvas(), a);
        // repaint draws at once where update would wait for the event loop. The pending messages
        // are then handled while this instruction is still running.
        f.TelCmd->repaint();
        vapp::processMessages();
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoPrintPos() {
    CountInstruction();
    TForm1& f = *Form1;
    resolveAll(*this, 1, 2);
    if (f.Modelo != "3") {
        TraceLine += W(" <--- não está no modo 3");
        return Flow::Done;
    }
    // An empty value or "$" keeps that coordinate. With PrintX at 40, an empty first parameter and
    // 200 as the second give 40,200.
    if (Prm1.empty() || Prm1 == "$") Prm1 = vstr::intToStr(f.PrintX);
    if (Prm2.empty() || Prm2 == "$") Prm2 = vstr::intToStr(f.PrintY);
    // Text that is no number moves the coordinate to 0.
    f.PrintX = vstr::toIntDef(Prm1, 0);
    f.PrintY = vstr::toIntDef(Prm2, 0);
    TraceLine += vstr::intToStr(f.PrintX) + "," + vstr::intToStr(f.PrintY);
    return Flow::Done;
}

TForm3::Flow TForm3::DoLnFeed() {
    TForm1& f = *Form1;
    // Outside the scrolling page the word is no instruction.
    if (f.Modelo != "3") return Flow::Done;
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    const int n = num(Prm1, "10", 0);
    const int y = vnum::add(f.PrintY, n);
    // Tested before PrintY is written, so a refused feed leaves the position where it was.
    if (y > vscreen::maxPageHeight()) {
        TraceLine += vscreen::outOfRange();
        return Flow::Done;
    }
    f.PrintY = y;
    // The page only grows here. With a height of 480 and PrintY at 475, a feed of 10 gives 485 and
    // the page becomes 485 high; the visible label then needs both the new bitmap and the new
    // size.
    if (f.TelMod3.height() < f.PrintY) {
        f.TelMod3.setHeight(f.PrintY);
        f.Tela3->bitmap() = f.TelMod3;
        f.Tela3->resize(f.TelMod3.width(), f.TelMod3.height());
        f.Tela3->update();
    }
    return Flow::Done;
}

// Fills in missing parameters by display mode, writing them back to Prm2 to Prm9, then hands the
// text to the drawing routine of that mode. Modes 0 and 2 have no drawing branch and get only the
// trace.
TForm3::Flow TForm3::DoPrint() {
    CountInstruction();
    TForm1& f = *Form1;
    const std::string& mode = f.Modelo;
    // "$" stands for the text the text blocks collected.
    std::string text = Prm1 == "$" ? Prm1 : RegValueOf(Prm1);
    // Starts at 2 because Prm1 was dealt with above, where "$" must stay unresolved.
    resolveAll(*this, 2, 9);
    vscreen::convertMarkers(text);
    TraceLine += text.substr(0, 5);

    if (mode == "1") {
        // Must come before the "$" test below: in mode 1 an empty coordinate means 0, and only an
        // explicit "$" takes the print position.
        if (Prm2.empty()) Prm2 = "0";
        if (Prm3.empty()) Prm3 = "0";
    }
    if (Prm2.empty() || Prm2 == "$") Prm2 = vstr::intToStr(f.PrintX);
    if (Prm3.empty() || Prm3 == "$") Prm3 = vstr::intToStr(f.PrintY);
    const int x = vstr::toIntDef(Prm2, 0);
    const int y = vstr::toIntDef(Prm3, 0);

    int width = 0, height = 0;
    if (mode == "4") {
        // PrintTextBox receives just the text and the surface, so the zoomed box travels in these
        // members. The local width and height stay unzoomed and serve the trace.
        MonBoxX = vscreen::zoomed(x, Zoom);
        MonBoxY = vscreen::zoomed(y, Zoom);
        width = num(Prm4, f.MonitorWidth);
        height = num(Prm5, f.MonitorHeight);
        MonBoxW = vscreen::zoomed(width, Zoom);
        MonBoxH = vscreen::zoomed(height, Zoom);
    } else if (mode == "3") {
        width = num(Prm4, vnum::sub(f.TelMod3.width(), f.PrintX));
        height = num(Prm5, vnum::sub(f.TelMod3.height(), f.PrintY));
    } else if (mode == "1") {
        // The box reaches to the screen's edge by default: x = 40 on a screen 640 wide leaves 600.
        width = num(Prm4, vnum::sub(f.Tela->width(), x));
        height = num(Prm5, vnum::sub(f.Tela->height(), y));
    }
    TxtFontSize = num(Prm9, f.FontSize);
    TraceLine += "," + vstr::intToStr(x) + "," + vstr::intToStr(y) + "," + vstr::intToStr(width) + "," +
                 vstr::intToStr(height);

    if (Prm6.empty()) Prm6 = f.TextColor;
    if (Prm7.empty()) {
        // Stands for no style; in modes 1, 3 and 4 the font of the canvas about to be drawn on
        // replaces it.
        Prm7 = "biu";
        if (mode == "1")
            Prm7 = styleOf(f.ScreenBmp->canvas().Font);
        else if (mode == "3")
            Prm7 = styleOf(f.TelMod3.canvas().Font);
        else if (mode == "4")
            Prm7 = styleOf(Form10->Surface.canvas().Font);
    }
    if (Prm8.empty()) Prm8 = f.BgColor;
    TraceLine += "," + Prm6 + "," + Prm7 + "," + Prm8 + "," + vstr::intToStr(TxtFontSize);

    if (mode == "4") {
        PrintTextBox(text, Form10->Surface);
    } else if (mode == "3") {
        // The box may grow the page; never past what a page may hold.
        if (vnum::add(y, height) > vscreen::maxPageHeight()) {
            TraceLine += vscreen::outOfRange();
            return Flow::Done;
        }
        f.PrintTextGraphic(text, Prm6, Prm7, Prm8, x, y, width, height, TxtFontSize, f.TelMod3);
    } else if (mode == "1") {
        // In mode 1 the text blocks collect into Msgz, not Memo3, so the lines are moved over here
        // before the box is drawn.
        f.Memo3 = vlines::split(Msgz);
        f.PrintTextGraphic(text, Prm6, Prm7, Prm8, x, y, width, height, TxtFontSize, f.Tela);
    }
    return Flow::Done;
}

// Lists the objects held at a place: "jog" when none is named, or the current place, Posic, for
// "loc".
TForm3::Flow TForm3::DoShowObjects() {
    CountInstruction();
    TForm1& f = *Form1;
    resolveAll(*this, 1, 7);
    if (Prm1.empty()) Prm1 = "jog";
    if (Prm1 == "loc") Prm1 = f.Posic;
    TraceLine += Prm1;
    if (Prm2.empty()) Prm2 = "fnc";
    TraceLine += "," + Prm2;
    // The layout goes through these Form1 fields because neither drawing call below takes it as
    // arguments. They keep their new values even when the cell size is refused.
    f.ObjOriginX = num(Prm3, "0", 0);
    f.ObjOriginY = num(Prm4, "0", 0);
    f.ObjDivWidth = num(Prm5, f.PanelBmp->width());
    f.ObjDivHeight = num(Prm6, f.PanelBmp->height());
    f.ObjAreaCols = num(Prm7, "5", 5);
    // Each thumbnail is drawn at the cell's size.
    const long long cell = f.ObjAreaCols == 0 ? 0 : std::llabs(static_cast<long long>(f.ObjDivWidth) / f.ObjAreaCols);
    if (!vscreen::drawableSize(cell, cell)) {
        TraceLine += vscreen::outOfRange();
        return Flow::Done;
    }
    if (f.Modelo == "4")
        ShowObjectsAt(Prm1);
    else
        f.PlaceObjectImages(Prm1, Prm2);
    TraceLine += "," + vstr::intToStr(f.ObjOriginX) + "," + vstr::intToStr(f.ObjOriginY) + "," +
                 vstr::intToStr(f.ObjDivWidth) + "," + vstr::intToStr(f.ObjDivHeight) + "," +
                 vstr::intToStr(f.ObjAreaCols);
    return Flow::Done;
}

// Ends the line in whatever form the current mode's output takes; mode 4 has no branch and stays
// as it is.
TForm3::Flow TForm3::DoLineFeed() {
    CountInstruction();
    TForm1& f = *Form1;
    const std::string& mode = f.Modelo;
    if (mode == "0") {
        f.PrintText("\r\n");
    } else if (mode == "1") {
        f.Msg->setText(f.Msg->text() + QStringLiteral("\r\n"));
    } else if (mode == "2") {
        f.HtmlPage.push_back("<br>");
    } else if (mode == "3") {
        const int s = f.TelMod3.canvas().Font.Size;
        // One and a half times the font size: 12 moves down 18, and 11 moves 16 because the half
        // is cut. Unlike DoLnFeed, this moves the position without lengthening the page.
        f.PrintY = vnum::add(f.PrintY, vnum::add(s, s / 2));
    }
    return Flow::Done;
}
