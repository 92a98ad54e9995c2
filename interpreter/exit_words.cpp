// Exits and links: the eight exits of the current position, switching groups
// of hot areas on and off, and linked pictures and texts on the screen, the
// functions area and the panel picture, or in the page of display mode "2".
#include "common/colour.h"
#include "common/numbers.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "player/form1.h"
#include "player/links.h"

namespace {

// Turns script lines about exits and links into changes of Form1: an exit's target is kept as text
// in a field, and a link becomes a slot in Links holding its area, target, cursor and sound.
// registerExitWords binds the words to handlers, which find Prm1 to Prm9 already split and look at
// Cmd where several words share one handler. The link handlers resolve registers first, then the
// target, then the cursor, and check a picture's size before they take a slot. Modelo decides
// where DoLinkScreen puts its link, and DoIfDir passes its work on to DoLinkPanel through
// Redispatch. Pictures go through the one shared buffer Form1->BufShp.
struct ExitWord {
    const char* word;
    std::string TForm1::* field;
};

// Two words lead to each exit field. DoSetExit compares Cmd with these texts exactly, so a closing
// "=" is part of the word: "norte= 12" splits into Cmd "norte=" and Prm1 "12".
constexpr ExitWord kExitWords[] = {
    {"norte=", &TForm1::ExitNorth}, {"north=", &TForm1::ExitNorth}, {"sul=", &TForm1::ExitSouth},
    {"south=", &TForm1::ExitSouth}, {"leste=", &TForm1::ExitEast},  {"east=", &TForm1::ExitEast},
    {"oeste=", &TForm1::ExitWest},  {"west", &TForm1::ExitWest},    {"entrar=", &TForm1::ExitIn},
    {"getin=", &TForm1::ExitIn},    {"sair=", &TForm1::ExitOut},    {"getout=", &TForm1::ExitOut},
    {"subir=", &TForm1::ExitUp},    {"comedown=", &TForm1::ExitUp}, {"descer=", &TForm1::ExitDown},
    {"godown=", &TForm1::ExitDown},
};

// Direction words of "ifdir=" and their exits.
constexpr ExitWord kDirections[] = {
    {"norte", &TForm1::ExitNorth}, {"sul", &TForm1::ExitSouth}, {"leste", &TForm1::ExitEast},
    {"oeste", &TForm1::ExitWest},  {"entrar", &TForm1::ExitIn}, {"sair", &TForm1::ExitOut},
    {"subir", &TForm1::ExitUp},    {"descer", &TForm1::ExitDown},
};

// A parameter as a number; empty or unreadable text counts as 0, which the callers partly use as
// "not given".
int whole(const std::string& p) { return vstr::toIntDef(p, 0); }

// Replaces "$name" parameters by the value of the register with that name; an unknown name stays
// as text without the "$". References written "#n" were already replaced when the line was split.
void resolveAll(TForm3& f) {
    for (int k = 1; k <= 9; ++k) f.Prm(k) = f.RegValueOf(f.Prm(k));
}

// The cursor of a link: a hand for a link with a target, an arrow for a plain area.
int cursorIndex(std::string& p7, const std::string& link) {
    // The default is written back into the parameter, so that DoLinkScreen can trace Prm7 as it
    // was used.
    if (p7.empty()) p7 = link.empty() ? "0" : "1";
    // Keeps the index within 0 to 255: 257 becomes 1 and -1 becomes 255.
    return whole(p7) & 0xFF;
}

// Fills the fields every link instruction writes; the kind stays.
void fillSlot(TLink& slot, const TForm3& f, int x, int y, int w, int h, int cursor) {
    // Content takes Prm1 as written, before the callers convert markers in their own copy for
    // drawing.
    slot.Content = f.Prm1;
    slot.Link = f.Prm2;
    slot.PressedImg = f.Prm8;
    slot.ClickSound = f.Prm9;
    slot.X = x;
    slot.Y = y;
    // For a text this size is provisional: the callers overwrite it once the text is measured. A
    // plain area keeps it.
    slot.Width = w;
    slot.Height = h;
    slot.CursorIdx = cursor;
    slot.Active = true;
}

// Draws the loaded picture at its own size, or stretched into the slot's area.
void drawLinkPicture(Canvas& c, const Bitmap& pic, const TLink& slot) {
    // A slot of another size with a zero or negative side draws nothing.
    if (slot.Width == pic.width() && slot.Height == pic.height())
        c.draw(slot.X, slot.Y, pic);
    else if (slot.Width > 0 && slot.Height > 0)
        c.copyRect(slot.X, slot.Y, slot.Width, slot.Height, pic, 0, 0, pic.width(), pic.height());
}

// Loads file into the shared buffer and returns that buffer's bitmap. The next load changes the
// same picture, so callers must finish drawing and measuring before they load again.
const Bitmap& loadPicture(const std::string& file) {
    TForm1& f = *Form1;
    // Cleared first, so that the previous link's picture is not carried over into this load.
    f.BufShp->clearPicture();
    f.LoadImage(file, f.BufShp);
    return f.BufShp->bitmap();
}

// The adventure's default font in a colour, the brush clear: texts of links
// have no background.
void setLinkFont(Canvas& c, TColor colour) {
    const TForm1& f = *Form1;
    c.Font = makeFont(f.FontName, f.FontSize, colour, f.FontBold, f.FontItalic, f.FontUnderline);
    c.BrushClear = true;
}

// Draws the line below a link's text, as wide as the slot. It must run after slot.Width has been
// set from the measured text; a pen width of 0 turns the line off.
void underline(Canvas& c, const TLink& slot) {
    const TForm1& f = *Form1;
    if (f.TextPenWidth == 0) return;
    const int size = f.FontSize;
    // The distance from the text's top is one and a half font sizes less 1, plus the offset: size
    // 12 with offset 2 gives 12 + 6 - 1 + 2 = 19.
    const int d = vnum::add(size + size / 2 - 1, f.TextUnderlineOffset);
    c.PenColor = vcolour::fromText(f.LinkColor);
    c.PenWidth = f.TextPenWidth;
    c.moveTo(slot.X, vnum::add(slot.Y, d));
    c.lineTo(vnum::add(slot.X, slot.Width), vnum::add(slot.Y, d));
}

}  // namespace

// Words with the same effect share a handler. "lnkfnc=" must stay registered, as DoIfDir
// dispatches to it by that name.
void registerExitWords(WordTable& t) {
    t.add("cleardir", &TForm3::DoClearDir);
    for (const ExitWord& e : kExitWords) t.add(e.word, &TForm3::DoSetExit);
    t.add("linksoff", &TForm3::DoLinksOnOff);
    t.add("linkson", &TForm3::DoLinksOnOff);
    for (const char* w : {"linktel=", "lnktel=", "lnkscr="}) t.add(w, &TForm3::DoLinkScreen);
    t.add("ifdir=", &TForm3::DoIfDir);
    for (const char* w : {"linkfunc=", "lnkfnc=", "linkpainel=", "lnkpan=", "linkpan="}) t.add(w, &TForm3::DoLinkPanel);
}

TForm3::Flow TForm3::DoClearDir() {
    CountInstruction();
    TForm1& f = *Form1;
    // kDirections names each of the eight exits once, while kExitWords would clear them twice.
    for (const ExitWord& d : kDirections) (f.*d.field).clear();
    return Flow::Done;
}

// Stores the parameter as the exit's target without checking it; an empty one removes the exit,
// which "ifdir=" then reports as no movement.
TForm3::Flow TForm3::DoSetExit() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    for (const ExitWord& e : kExitWords) {
        if (Cmd == e.word) {
            Form1->*e.field = Prm1;
            break;
        }
    }
    TraceLine += Prm1;
    return Flow::Done;
}

// Switches the slots of one group, named by the parameter. Just the Active flag changes, so a
// group switched off keeps its areas and targets and comes back with "linkson".
TForm3::Flow TForm3::DoLinksOnOff() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    TraceLine += Prm1;
    // No parameter means slots 0 to 99, both ends included. A name not listed here changes
    // nothing.
    const struct {
        const char* word;
        LinkRange range;
    } groups[] = {
        {"", {0, 99}},      {"tel", kLinksTel}, {"md4", kLinksTel}, {"fnc", kLinksFnc}, {"pan", kLinksPan},
        {"md3", kLinksMd3}, {"vsr", kLinksVsr}, {"jn1", kLinksJn1}, {"jn2", kLinksJn2}, {"jn3", kLinksJn3},
    };
    const bool on = Cmd == "linkson";
    for (const auto& g : groups) {
        if (Prm1 != g.word) continue;
        for (int s = g.range.First; s <= g.range.Last; ++s) Form1->Links[s].Active = on;
        break;
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoLinkScreen() {
    CountInstruction();
    TForm1& f = *Form1;
    resolveAll(*this);
    const bool picture = vscreen::isPictureName(Prm1);
    if (picture) {
        TraceLine += Prm1;
        if (!vscreen::pictureExists(Prm1)) {
            TraceLine += W(" <--- arquivo não existe");
            return Flow::Done;
        }
    } else {
        // For a text the trace is replaced by its first five characters: "Abrir a porta" is traced
        // as "Abrir".
        TraceLine = Prm1.substr(0, 5);
    }
    // The target is resolved before cursorIndex is called, since an empty target is what makes the
    // default cursor 0 instead of 1.
    Prm2 = f.ResolveMoveWord(Prm2);
    TraceLine += "," + Prm2;

    const std::string& mode = f.Modelo;
    if (mode == "0") {
        TraceLine += W(" <--- não funciona no modelo \"0\"");
        return Flow::Done;
    }

    if (mode == "1") {
        const int x = whole(Prm3), y = whole(Prm4), w = whole(Prm5), h = whole(Prm6);
        TraceLine += "," + vstr::intToStr(x) + "," + vstr::intToStr(y);
        const int cursor = cursorIndex(Prm7, Prm2);
        if (picture) {
            const Bitmap& pic = loadPicture(Prm1);
            // A size of 0 means the picture's own: with a 40 by 30 picture, p5 = 80 and p6 = 0
            // give 80 by 30. The trace below still shows the 80 and 0 that were given.
            const int width = w == 0 ? pic.width() : w;
            const int height = h == 0 ? pic.height() : h;
            if (!vscreen::drawableSize(width, height)) {
                TraceLine += vscreen::outOfRange();
                return Flow::Done;
            }
            // Taken only after the size has passed, so a refused picture uses up no slot.
            TLink& slot = f.Links[TakeLinkSlot(f.NextLinkTel, kLinksTel)];
            fillSlot(slot, *this, x, y, width, height, cursor);
            drawLinkPicture(f.ScreenBmp->canvas(), pic, slot);
        } else {
            TLink& slot = f.Links[TakeLinkSlot(f.NextLinkTel, kLinksTel)];
            fillSlot(slot, *this, x, y, w, h, cursor);
            if (!Prm1.empty()) {
                std::string text = Prm1;
                vscreen::convertMarkers(text);
                Canvas& c = f.ScreenBmp->canvas();
                // The font has to be set before measuring, as the text's width and height depend
                // on it and replace p5 and p6 as the clickable area.
                setLinkFont(c, vcolour::fromText(f.LinkColor));
                slot.Width = c.textWidth(text);
                slot.Height = c.textHeight(text);
                const Canvas::TextRun run(c);  // the text and its line share a painter
                c.textOut(x, y, text);
                underline(c, slot);
            }
        }
        // A plain area (empty p1) draws nothing and traces no size.
        if (picture || !Prm1.empty())
            TraceLine += "," + vstr::intToStr(w) + "," + vstr::intToStr(h) + "," + Prm7 + "," + Prm8 + "," + Prm9;
        return Flow::Done;
    }

    // Here the link is written as HTML, with its target in the href. For a picture, p3 and p4 are
    // width and height instead of a position, and p5 is the alignment.
    if (mode == "2") {
        std::string line;
        if (picture) {
            const Bitmap& pic = loadPicture(Prm1);
            std::string heightText = " height=" + (Prm4.empty() ? vstr::intToStr(pic.height()) : Prm4);
            std::string widthText = " width=" + (Prm3.empty() ? vstr::intToStr(pic.width()) : Prm3);
            // A picture wider than the screen is fitted to it.
            if (f.Abok1->width() < pic.width()) {
                // The test uses the picture's own width, so it overrides p3 and p4 as well. A
                // picture 1000 wide on a screen of 800 gets width=800 and no height, which leaves
                // the browser to keep the proportions.
                widthText = " width=" + vstr::intToStr(f.Abok1->width());
                heightText.clear();
            }
            if (!Prm2.empty()) line = "<a href=Scp=" + Prm2 + ">";
            line += "<img src=" + f.AdvURL + Prm1 + widthText + heightText + " border=0 ";
            if (Prm5 == "left" || Prm5 == "right")
                line += "align=" + Prm5;
            else if (Prm5 == "center")
                line = "<div align=center>" + line + "></div";
            // Ends the img tag. For "center" the img is already closed, and this ends the "</div"
            // instead.
            line += ">";
            if (!Prm2.empty()) line += "</a>";
        } else {
            std::string text = Prm1;
            vscreen::convertMarkers(text);
            const char q = '"';
            line = "<font face=" + f.FontName + " color=#" + f.TextColor + " style=" + q + "Font-Size:" +
                   vstr::intToStr(f.FontSize) + q + ">";
            if (f.FontBold) line += "<b>";
            if (f.FontItalic) line += "<em>";
            if (f.FontUnderline) line += "<u>";
            if (!Prm2.empty()) line += "<a href=Scp=" + Prm2 + ">";
            line += text;
            if (f.FontUnderline) line += "</u>";
            if (f.FontItalic) line += "</em>";
            if (f.FontBold) line += "</b>";
            line += "</font>";
            if (!Prm2.empty()) line += "</a>";
        }
        f.HtmlPage.push_back(line);
        return Flow::Done;
    }

    if (mode == "3") {
        // An empty p3 or p4 means the current print position, while "0" is the coordinate 0.
        const int x = Prm3.empty() ? f.PrintX : whole(Prm3);
        const int y = Prm4.empty() ? f.PrintY : whole(Prm4);
        const int w = whole(Prm5), h = whole(Prm6);
        const int cursor = cursorIndex(Prm7, Prm2);
        if (picture) {
            // Checked before a slot is taken and before the picture is appended: y = 100 with h =
            // 50 needs a page limit of at least 150.
            if (!vscreen::drawableSize(w, h) || vnum::add(y, h) > vscreen::maxPageHeight()) {
                TraceLine += vscreen::outOfRange();
                return Flow::Done;
            }
            TLink& slot = f.Links[TakeLinkSlot(f.NextLinkMd3, kLinksMd3)];
            fillSlot(slot, *this, x, y, w, h, cursor);
            f.AppendImage(Prm1, x, y, w, h, f.TelMod3);
            // A size of 0 is filled in from BufShp, so this relies on AppendImage having loaded
            // the picture there. It must come before PrintX is moved by slot.Width.
            if (w == 0) slot.Width = f.BufShp->bitmap().width();
            if (h == 0) slot.Height = f.BufShp->bitmap().height();
            // The next text or picture goes to the right of this one.
            f.PrintY = y;
            // With x = 100 and a width of 40 the next one starts at 140, at the same height. A
            // link text leaves the print position alone.
            f.PrintX = vnum::add(x, slot.Width);
        } else {
            TLink& slot = f.Links[TakeLinkSlot(f.NextLinkMd3, kLinksMd3)];
            fillSlot(slot, *this, x, y, w, h, cursor);
            if (!Prm1.empty()) {
                std::string text = Prm1;
                vscreen::convertMarkers(text);
                Canvas& c = f.TelMod3.canvas();
                setLinkFont(c, vcolour::fromText(f.LinkColor));
                c.BrushColor = vcolour::fromText(f.BgColor);
                slot.Width = c.textWidth(text);
                slot.Height = c.textHeight(text);
                c.textOut(x, y, text);
            }
        }
    }
    return Flow::Done;
}

// Builds a functions link from an exit: "ifdir= norte,n.bmp,10,20" with ExitNorth "5" becomes
// "lnkfnc=" with p1 "n.bmp", p2 "5", p3 "10" and p4 "20". The parameters from p3 on already stand
// where DoLinkPanel reads them.
TForm3::Flow TForm3::DoIfDir() {
    CountInstruction();
    TForm1& f = *Form1;
    resolveAll(*this);
    Cmd = "lnkfnc=";
    // The direction is saved first, because Prm1 is overwritten by the picture or text from Prm2.
    // An unknown direction leaves Prm2 empty, just like an exit without a target.
    const std::string d = Prm1;
    Prm1 = Prm2;
    Prm2.clear();
    for (const ExitWord& e : kDirections)
        if (d == e.word) Prm2 = f.*e.field;
    if (Prm2.empty()) {
        TraceLine = Prm1 + W(" <--- não existe movimento nesta direção");
        return Flow::Done;
    }
    // Goes on as an inline conditional does with the instruction it starts.
    TraceLine = "Exec: lnkfnc= ";
    // DispatchWord looks up the changed Cmd and runs DoLinkPanel with these parameters, without
    // splitting the line again. That handler resolves them once more and counts its own
    // instruction.
    return Flow::Redispatch;
}

TForm3::Flow TForm3::DoLinkPanel() {
    TForm1& f = *Form1;
    const bool functions = Cmd == "linkfunc=" || Cmd == "lnkfnc=";
    // The functions area takes links only while it is shown.
    if (functions && f.Abok2->isHidden()) return Flow::Done;
    // Counted after the test above, so a link skipped for a hidden functions area does not count.
    CountInstruction();
    resolveAll(*this);
    Prm2 = f.ResolveMoveWord(Prm2);
    // Decided on the text, not the number: empty or "0" asks for the picture's own width, while
    // unreadable text gives w = 0 without asking for it.
    const bool ownWidth = Prm5.empty() || Prm5 == "0";
    const bool ownHeight = Prm6.empty() || Prm6 == "0";
    const int x = whole(Prm3), y = whole(Prm4), w = whole(Prm5), h = whole(Prm6);
    const int cursor = cursorIndex(Prm7, Prm2);
    Canvas& c = functions ? f.PanelBmp->canvas() : f.Imp->bitmap().canvas();

    if (vscreen::isPictureName(Prm1)) {
        const Bitmap& pic = loadPicture(Prm1);
        const int width = ownWidth ? pic.width() : w;
        const int height = ownHeight ? pic.height() : h;
        if (!vscreen::drawableSize(width, height)) {
            TraceLine += vscreen::outOfRange();
            return Flow::Done;
        }
        // Only the chosen side of the condition is evaluated, so the other area's slot counter
        // does not move.
        TLink& slot = f.Links[functions ? TakeLinkSlot(f.NextLinkFnc, kLinksFnc) : TakeLinkSlot(f.NextLinkPan, kLinksPan)];
        fillSlot(slot, *this, x, y, width, height, cursor);
        drawLinkPicture(c, pic, slot);
    } else {
        TLink& slot = f.Links[functions ? TakeLinkSlot(f.NextLinkFnc, kLinksFnc) : TakeLinkSlot(f.NextLinkPan, kLinksPan)];
        fillSlot(slot, *this, x, y, w, h, cursor);
        if (!Prm1.empty()) {
            std::string text = Prm1;
            vscreen::convertMarkers(text);
            // Text here takes TextColor, unlike the links of DoLinkScreen, while underline still
            // draws its line in LinkColor.
            setLinkFont(c, vcolour::fromText(f.TextColor));
            slot.Width = c.textWidth(text);
            slot.Height = c.textHeight(text);
            c.textOut(x, y, text);
            underline(c, slot);
        }
    }
    // The panel picture was drawn on directly and is told to show it; for the functions area just
    // PanelBmp has changed.
    if (!functions) f.Imp->update();
    return Flow::Done;
}
