// Shapes (a picture or a text on the screen buffer or the Monitor surface,
// optionally a clickable area), the frame around the panel or opening picture,
// and loading registers from a register file.
#include "common/colour.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/register_file.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "player/form1.h"
#include "player/form10.h"
#include "player/links.h"

using vscreen::num;
using vscreen::zoomed;

// Draws pictures and texts as shapes, frames a picture on the player's window, and fills registers
// from a file. The words registered here lead to three independent handlers that read their
// parameters from Prm and work on the player form. DoShape picks its drawing target by display
// mode and, when given a link, also stores a clickable area in the shared link table. Mistakes in
// the parameters are mostly reported by adding text to TraceLine, and the handlers return
// Flow::Done either way.
void registerShapeWords(WordTable& t) {
    t.add("shape=", &TForm3::DoShape);
    t.add("shape", &TForm3::DoShape);
    t.add("borda=", &TForm3::DoFrame);
    t.add("border=", &TForm3::DoFrame);
    t.add("loadregs", &TForm3::DoLoadRegs);
}

// Prm1 is a picture name or the text itself, Prm2 and Prm3 the position, Prm4 and Prm5 a picture's
// size, Prm6 the link and Prm7 the pressed image. Outside modes "1" and "4" nothing is drawn, yet
// a link is still stored.
TForm3::Flow TForm3::DoShape() {
    CountInstruction();
    TForm1& f = *Form1;
    for (int k = 1; k <= 7; ++k) Prm(k) = RegValueOf(Prm(k));
    TraceLine += Prm1;
    if (Prm1.empty()) {
        TraceLine += " <--- informe nome do shape/texto";
        return Flow::Done;
    }
    const int x = zoomed(num(Prm2, "0", 0), Zoom);
    const int y = zoomed(num(Prm3, "0", 0), Zoom);
    int width = 0, height = 0;

    if (vscreen::isPictureName(Prm1)) {
        if (!vscreen::pictureExists(Prm1)) {
            TraceLine += " <--- arquivo inexistente!";
            return Flow::Done;
        }
        f.BufShp->clearPicture();
        f.LoadImage(Prm1, f.BufShp);
        // Loading processed messages: the sizes are read afterwards.
        const Bitmap& pic = f.BufShp->bitmap();
        // The picture's own size is filled in before zooming, so default and given sizes are
        // scaled alike. A size that is not a number counts as 0.
        if (Prm4.empty()) Prm4 = vstr::intToStr(pic.width());
        if (Prm5.empty()) Prm5 = vstr::intToStr(pic.height());
        width = zoomed(vstr::toIntDef(Prm4, 0), Zoom);
        height = zoomed(vstr::toIntDef(Prm5, 0), Zoom);
        Bitmap* target = f.Modelo == "4" ? (Form10 ? &Form10->Surface : nullptr)
                         : f.Modelo == "1" ? f.ScreenBmp.get()
                                           : nullptr;
        if (target && !pic.empty()) {
            // An undrawable size ends the word here, before the link is stored.
            if (!vscreen::drawableSize(width, height)) {
                TraceLine += vscreen::outOfRange();
                return Flow::Done;
            }
            target->canvas().copyRect(x, y, width, height, pic, 0, 0, pic.width(), pic.height());
        }
    } else {
        Bitmap* target = f.Modelo == "4" ? (Form10 ? &Form10->Surface : nullptr)
                         : f.Modelo == "1" ? f.ScreenBmp.get()
                                           : nullptr;
        if (target) {
            Canvas& c = target->canvas();
            // The text is measured with the target canvas's current font. Without a target both
            // sizes stay 0, and so does the area of a link.
            width = c.textWidth(Prm1);
            height = c.textHeight(Prm1);
            c.textOut(x, y, Prm1);
            if (!Prm6.empty()) {
                c.PenColor = c.Font.Color;
                c.PenWidth = std::clamp(zoomed(f.TextPenWidth, Zoom), 0, vscreen::kMaxSide);
                // A linked text is underlined by hand, 6 pixels above its lower edge plus the
                // zoomed offset: y 100, height 20 and offset 0 give 114. The sum is done in long
                // long and clamped, so extreme positions cannot overflow int.
                const long long v = static_cast<long long>(y) + height - 6 + zoomed(f.TextUnderlineOffset, Zoom);
                const int vy = static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
                c.moveTo(x, vy);
                c.lineTo(static_cast<int>(std::clamp<long long>(static_cast<long long>(x) + width, INT_MIN / 2,
                                                                INT_MAX / 2)),
                         vy);
            }
        }
    }

    if (!Prm6.empty()) {
        Prm6 = f.ResolveMoveWord(Prm6);
        // The screen links are used as a ring: after the last slot the next shape goes to the
        // first and overwrites what was there. A counter outside the range stores nothing this
        // time and is put back to the first slot.
        const int s = f.NextLinkTel;
        if (kLinksTel.contains(s)) {
            TLink& l = f.Links[s];
            l.Content = Prm1;
            l.Link = Prm6;
            l.PressedImg = Prm7;
            l.ClickSound.clear();
            l.Kind.clear();
            // Position and size are the zoomed ones, so the clickable area matches what was drawn.
            l.X = x;
            l.Y = y;
            l.Width = width;
            l.Height = height;
            l.CursorIdx = 1;
            l.Active = true;
        }
        f.NextLinkTel = s >= kLinksTel.Last || s < kLinksTel.First ? kLinksTel.First : s + 1;
    }
    return Flow::Done;
}

// Works on local copies, so Prm1 and Prm2 keep their unresolved text, and the word is not counted
// as an instruction.
TForm3::Flow TForm3::DoFrame() {
    TForm1& f = *Form1;
    std::string p1 = RegValueOf(Prm1), p2 = RegValueOf(Prm2);
    // An empty width means 1, while text that is not a number gives 0.
    const int pen = p1.empty() ? 1 : vstr::toIntDef(p1, 0);
    if (p2.empty()) p2 = "000000";
    const TColor colour = vcolour::fromText(p2);
    // The opening picture lies over the panel while it is shown.
    Picture* target = nullptr;
    if (f.TelAber && f.TelAber->isVisible())
        target = f.TelAber;
    else if (f.Abok0 && f.Abok0->activePage() == "0")
        target = f.Imp;
    if (!target || target->bitmap().empty()) return Flow::Done;
    Canvas& c = target->bitmap().canvas();
    // The brush is made clear so that the rectangle is only an outline and the picture inside
    // survives. The old setting is put back afterwards; the pen's colour and width are not.
    const bool brushClear = c.BrushClear;
    c.BrushClear = true;
    c.PenColor = colour;
    c.PenWidth = std::clamp(pen, 0, vscreen::kMaxSide);
    c.rectangle(0, 0, target->bitmap().width(), target->bitmap().height());
    c.BrushClear = brushClear;
    target->update();
    return Flow::Done;
}

// Without a name the adventure's own register file is taken whole. With one, Prm2 to Prm4 select
// which registers and lines copyRange copies.
TForm3::Flow TForm3::DoLoadRegs() {
    CountInstruction();
    TForm1& f = *Form1;
    for (int k = 1; k <= 4; ++k) Prm(k) = RegValueOf(Prm(k));
    TraceLine += Prm1 + "," + Prm2 + "," + Prm3 + "," + Prm4;
    if (Prm1.empty()) {
        // A run that saved nothing yet leaves the registers as they are.
        const std::string own = f.AdvDir + f.AdvName + ".rgs";
        if (f.AdvName.empty() || !vpath::fileExists(own)) return Flow::Done;
        vregfile::takeAll(vlines::load(own), f.Registers, f.RegisterCount);
        return Flow::Done;
    }
    std::string name = Prm1;
    // The extension is looked for anywhere in the name: "save" becomes "save.rgs", but "a.rgs.old"
    // stays as it is.
    if (!vstr::contains(name, ".rgs")) name += ".rgs";
    if (!vpath::isInside(f.AdvDir, name) || !vpath::fileExists(f.AdvDir + name)) {
        TraceLine += W(" <--- arquivo não existe");
        return Flow::Done;
    }
    MRegs = vlines::load(f.AdvDir + name);
    using vregfile::Copy;
    switch (vregfile::copyRange(MRegs, f.Registers, f.RegisterCount, Prm2, Prm3, Prm4)) {
        case Copy::Done: break;
        case Copy::NoFirstRegister: TraceLine += W(" <--- não definiu registrador inicial"); break;
        case Copy::BadFirstRegister: TraceLine += W(" <--- registrador inicial não numérico"); break;
        case Copy::RegisterOutOfRange: TraceLine += " <--- registrador fora da faixa"; break;
        case Copy::BadFirstLine: TraceLine += W(" <--- índice inicial não numérico"); break;
        case Copy::FirstLineBeyond: TraceLine += W(" <--- índice maior que total de linhas"); break;
        case Copy::BadCount: TraceLine += W(" <--- quantidade não numérica"); break;
        case Copy::CountBeyond: TraceLine += W(" <--- quantidade maior que total de linhas"); break;
    }
    return Flow::Done;
}
