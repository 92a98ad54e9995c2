// The viewer instruction ("visor": its elements, its label and its four pan
// modes) and the Monitor's hot areas ("click", "tic").
#include <algorithm>
#include <climits>

#include "common/colour.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/form10.h"
#include "player/links.h"

using vscreen::num;

void registerViewerWords(WordTable& t) {
    t.add("visor", &TForm3::DoVisor);
    t.add("visor=", &TForm3::DoVisor);
    t.add("click", &TForm3::DoClick);
    t.add("tic", &TForm3::DoClick);
}

namespace {

const std::string& missingFile() {
    static const std::string text = W(" <--- arquivo não existe");
    return text;
}

// Register i of the list, or nothing when i is out of its range.
std::string* reg(TForm1& f, long long i) {
    // The index must pass both limits, the list's size and RegisterCount, the latter included. Its
    // wide type lets a caller add to an int index without overflow. The pointer leads into the
    // list, so use it before the list changes size.
    return i >= 0 && i < static_cast<long long>(f.Registers.size()) && i <= f.RegisterCount
               ? &f.Registers[static_cast<size_t>(i)]
               : nullptr;
}

std::string intText(int v) { return vstr::intToStr(v); }

}  // namespace

// The first parameter picks the work: "lab" stores the label, four words place an element in a
// link slot, and four numbers start a pan mode. Anything else is only traced.
TForm3::Flow TForm3::DoVisor() {
    TForm1& f = *Form1;
    for (int k = 1; k <= 9; ++k) Prm(k) = RegValueOf(Prm(k));
    const std::string p1 = Prm1;

    if (p1 == "lab") {
        f.VisorLabel = Prm2;
        return Flow::Done;
    }

    if (p1 == "fig" || p1 == "img" || p1 == "txt" || p1 == "lnk") {
        const int x = num(Prm2, "0", 0);
        const int y = num(Prm3, "0", 0);
        const int w = num(Prm4, vstr::intToStr(f.Tela->width()), 0);
        const int h = num(Prm5, vstr::intToStr(f.Tela->height()), 0);
        TraceLine += p1 + "," + intText(x) + "," + intText(y) + "," + intText(w) + "," + intText(h) + ",";
        // Without a cursor of its own, an element with a link gets 1 and one without gets 0.
        if (Prm9.empty()) Prm9 = Prm8.empty() ? "0" : "1";
        const int cursor = vstr::toInt(Prm9);
        // The slots form a ring from First to Last; an index outside it starts over at First.
        if (!kLinksVsr.contains(f.NextLinkVsr)) f.NextLinkVsr = kLinksVsr.First;
        const int s = f.NextLinkVsr;
        TLink& slot = f.Links[s];
        // The slot is written now; it becomes an element only when its pictures exist.
        slot.Active = false;
        // Only the low eight bits are kept, so 257 becomes 1.
        slot.CursorIdx = cursor & 0xFF;
        slot.Kind = p1;
        slot.X = x;
        slot.Y = y;
        slot.Width = w;
        slot.Height = h;
        slot.Link = Prm8;
        if (p1 == "fig" || p1 == "img") {
            TraceLine += Prm6;
            // An empty name is allowed and means no picture. A name without a file leaves the slot
            // inactive and the ring where it was, so the next element reuses the slot.
            if (!Prm6.empty() && !vscreen::pictureExists(Prm6)) {
                TraceLine += missingFile();
                return Flow::Done;
            }
            slot.Content = Prm6;
            TraceLine += "," + Prm7;
            if (!Prm7.empty() && !vscreen::pictureExists(Prm7)) {
                TraceLine += missingFile();
                return Flow::Done;
            }
            slot.PressedImg = Prm7;
            TraceLine += "," + Prm8 + "," + Prm9;
        } else {
            if (Prm6.empty()) Prm6 = "000000BiU";
            // Text elements reuse the picture fields: Content holds the text and PressedImg the
            // format from Prm6. Check Kind before reading either.
            slot.Content = Prm7;
            slot.PressedImg = Prm6;
            TraceLine += "," + Prm6 + "," + Prm7 + "," + Prm8 + "," + Prm9;
        }
        slot.Active = true;
        // After the last slot the ring returns to the first, so a new element then replaces the
        // oldest.
        f.NextLinkVsr = s == kLinksVsr.Last ? kLinksVsr.First : s + 1;
        return Flow::Done;
    }

    if (p1 != "000" && p1 != "090" && p1 != "180" && p1 != "360") {
        TraceLine += p1 + W(" <--- não existe esta sub instrução");
        return Flow::Done;
    }

    const std::string noFile = W(" <--- não existe este arquivo");
    f.PanMode = p1;
    f.ViewportOn = true;
    f.ViewSrcX = num(Prm2, "0", 0);
    f.ViewSrcY = num(Prm3, "0", 0);
    f.ViewWidth = num(Prm4, vstr::intToStr(f.Tela->width()), f.Tela->width());
    f.ViewHeight = num(Prm5, vstr::intToStr(f.Tela->height()), f.Tela->height());
    TraceLine += p1 + "," + intText(f.ViewSrcX) + "," + intText(f.ViewSrcY) + "," + intText(f.ViewWidth) + "," +
                 intText(f.ViewHeight) + "," + Prm6;
    if (!vscreen::pictureExists(Prm6)) {
        TraceLine += noFile;
        return Flow::Done;
    }
    // Must be loaded before the modes below, which work out the view's position from this
    // picture's size.
    f.LoadImage(Prm6, f.VzrBuf);
    TraceLine += "," + Prm7;
    if (!Prm7.empty() && !vscreen::pictureExists(Prm7)) {
        TraceLine += noFile;
        return Flow::Done;
    }
    f.VisorImg = Prm7;
    if (!Prm7.empty()) f.LoadImage(Prm7, f.Hud);
    // The last two parameters change meaning with the mode. In "090" they are the indexes of the
    // heading register and of the register with the turn script; in "360" the first is a register
    // index and the second stays a step.
    f.AnimFrames = num(Prm8, "0", 0);
    f.ScrollStep = num(Prm9, "0", 0);
    TraceLine += "," + intText(f.AnimFrames) + "," + intText(f.ScrollStep);

    const Bitmap& pic = f.VzrBuf->bitmap();
    const int W = pic.width(), H = pic.height();
    if (p1 == "000") {
        f.ViewX = 0;
        f.ViewY = 0;
    } else if (p1 == "090") {
        f.ViewY = 0;
        f.HeadingReg = f.AnimFrames;
        int heading = 0;
        if (std::string* r = reg(f, f.HeadingReg)) {
            // An empty register is set to "0" in the script's own list, so the script can count on
            // from it.
            if (r->empty()) *r = "0";
            heading = vstr::toInt(*r);
        }
        // Each heading is a quarter of the picture: heading 2 in a width of 2560 gives 1280. The
        // product is formed in the wider type and clamped before it goes back to int.
        f.ViewX = static_cast<int>(std::clamp<long long>(static_cast<long long>(heading) * (W / 4), INT_MIN, INT_MAX));
        const std::string* turn = reg(f, f.ScrollStep);
        f.TurnScript = turn ? *turn : std::string();
    } else if (p1 == "180") {
        // Centres the view: a picture 1000 wide with a view of 640 starts at 180. A picture of 400
        // gives -120.
        f.ViewX = static_cast<int>((static_cast<long long>(W) - f.ViewWidth) / 2);
        f.ViewY = static_cast<int>((static_cast<long long>(H) - f.ViewHeight) / 2);
    } else {
        f.ViewY = 0;
        f.HeadingReg = f.AnimFrames;
        int at = 0;
        // The position is kept two registers after the one named.
        if (std::string* r = reg(f, static_cast<long long>(f.HeadingReg) + 2)) {
            if (r->empty()) *r = "0";
            at = vstr::toIntDef(*r, 0);
        }
        // The view stays inside the picture it wraps around.
        if (W > 0) at = ((at % W) + W) % W;
        f.ViewX = at;
        if (f.ScrollStep == 0) f.ScrollStep = 5;
    }
    f.PanoX = f.ViewX;
    if (f.Modelo == "3") {
        Canvas& c = f.Tela3->bitmap().canvas();
        // In mode 3 the visible bitmap takes over the page's font and brush, so text drawn on it
        // looks like the page's.
        c.Font = f.TelMod3.canvas().Font;
        c.BrushColor = f.TelMod3.canvas().BrushColor;
        c.BrushClear = f.TelMod3.canvas().BrushClear;
    }
    if (p1 == "000" && f.ScrollStep > 0) {
        // Reset before the timer starts, so the animation begins at its first frame. The interval
        // is 15 times the step: a step of 4 gives 60.
        f.AnimFrame = 0;
        f.DxVisor.setInterval(static_cast<int>(std::min<long long>(static_cast<long long>(f.ScrollStep) * 15, INT_MAX)));
        f.DxVisor.setEnabled(true);
    }
    return Flow::Done;
}

// Places a picture or a text on the Monitor and registers its rectangle as a hot area in the next
// Monitor slot. Whether Prm1 is a picture is decided by its name alone.
TForm3::Flow TForm3::DoClick() {
    CountInstruction();
    TForm1& f = *Form1;
    for (int k = 1; k <= 9; ++k) Prm(k) = RegValueOf(Prm(k));
    const bool picture = vscreen::isPictureName(Prm1);
    // A text's trace starts with the text too, as a picture's does.
    TraceLine += Prm1;
    if (picture && !vscreen::pictureExists(Prm1)) {
        TraceLine += missingFile();
        return Flow::Done;
    }
    Prm2 = f.ResolveMoveWord(Prm2);
    TraceLine += "," + Prm2;
    // Outside mode 4 the line is traced but takes no slot.
    if (f.Modelo != "4" || !Form10) return Flow::Done;

    int x = vscreen::zoomed(num(Prm3, "0", 0), Zoom);
    int y = vscreen::zoomed(num(Prm4, "0", 0), Zoom);
    int w = vscreen::zoomed(num(Prm5, "0", 0), Zoom);
    int h = vscreen::zoomed(num(Prm6, "0", 0), Zoom);
    TraceLine += "," + intText(x) + "," + intText(y);
    if (Prm7.empty()) Prm7 = Prm2.empty() ? "0" : "1";
    const int cursor = vstr::toInt(Prm7);

    if (!kLinksTel.contains(f.NextLinkTel)) f.NextLinkTel = kLinksTel.First;
    const int s = f.NextLinkTel;
    TLink& slot = f.Links[s];
    // Starts from a blank slot so that nothing of its former element survives.
    slot = TLink();
    slot.Content = Prm1;
    slot.Link = Prm2;
    slot.PressedImg = Prm8;
    slot.ClickSound = Prm9;
    slot.X = x;
    slot.Y = y;
    slot.Width = w;
    slot.Height = h;
    slot.CursorIdx = cursor & 0xFF;
    slot.Active = true;
    f.NextLinkTel = s == kLinksTel.Last ? kLinksTel.First : s + 1;

    Bitmap& surface = Form10->Surface;
    const std::string tail = "," + Prm7 + "," + Prm8 + "," + Prm9;
    if (picture) {
        f.LoadImage(Prm1, f.BufShp);
        Bitmap& buf = f.BufShp->bitmap();
        buf.Transparent = true;
        buf.TransparentColor = clMagenta;
        // A size of 0 stands for the picture's own size, zoomed. The result goes back to the slot
        // so that the hot area matches what is drawn.
        if (w == 0) w = vscreen::zoomed(buf.width(), Zoom);
        if (h == 0) h = vscreen::zoomed(buf.height(), Zoom);
        slot.Width = w;
        slot.Height = h;
        TraceLine += "," + intText(w) + "," + intText(h) + tail;
        // Tested before scaling, which would otherwise allocate an image of that size.
        if (!vscreen::drawableSize(w, h)) {
            TraceLine += vscreen::outOfRange();
            return Flow::Done;
        }
        if (w > 0 && h > 0 && !buf.empty()) {
            Bitmap scaled;
            // Scaling without smoothing keeps the magenta pixels exact; blended edges would no
            // longer match the transparent colour.
            scaled.setImage(buf.width() == w && buf.height() == h
                                ? buf.image()
                                : buf.image().scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            scaled.Transparent = true;
            scaled.TransparentColor = clMagenta;
            surface.canvas().draw(x, y, scaled);
        }
        return Flow::Done;
    }
    TraceLine += "," + intText(w) + "," + intText(h) + tail;
    // An empty text draws nothing and leaves an invisible area of the given size.
    if (Prm1.empty()) return Flow::Done;
    // The markers are converted in a copy; the slot keeps the text as the script gave it.
    std::string text = Prm1;
    vscreen::convertMarkers(text);
    Canvas& c = surface.canvas();
    c.Font.Name = f.FontName;
    c.Font.Size = vscreen::zoomed(f.FontSize, Zoom);
    c.Font.Color = vcolour::fromText(f.TextColor);
    c.Font.Bold = f.FontBold;
    c.Font.Italic = f.FontItalic;
    c.Font.Underline = f.FontUnderline;
    // The text is drawn without a background, and the brush state is put back because the surface
    // is shared with other instructions.
    const bool clear = c.BrushClear;
    c.BrushClear = true;
    c.textOut(x, y, text);
    c.BrushClear = clear;
    // The measured text replaces the width and height of the line. This needs the font set above.
    slot.Width = c.textWidth(text);
    slot.Height = c.textHeight(text);
    return Flow::Done;
}
