// Object display and tests: one object's name, description or picture on a
// surface of the display mode, the jumps on an object carried or lying here,
// and the current object.
#include <algorithm>

#include "common/colour.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "player/form1.h"

namespace {

constexpr int kLineName = 1, kLineDescription = 2, kLineLocation = 3, kLinePicture = 4;

long long objectCount() { return Form1->Objs.count(); }
const std::string& objectLine(long long k, int line) { return at(Form1->Objects, 8 * k + line); }

// Identifiers must match exactly, and the first of several equal ones wins. Callers must test for
// -1 before using the result as an index.
long long findObject(const std::string& id) {
    for (long long k = 0; k < objectCount(); ++k)
        if (objectLine(k, 0) == id) return k;
    return -1;
}

std::string convertMarkers(std::string text) {
    // Each pass works on the result of the one before, so the order of the markers is part of the
    // outcome.
    for (char marker : {'\xA7', '~', '^'})
        if (text.find(marker) != std::string::npos) text = Form1->ConvertSpecialChars(marker, text);
    return text;
}

// Draws text at (x, y) on the bitmap with its canvas's font and brush, clipped
// to the rectangle (x, y, width, height).
void drawClippedText(Bitmap& b, int x, int y, int width, int height, const std::string& text) {
    // Cuts the rectangle to the bitmap. With x = -10 and width 50 on a wide enough bitmap, left is
    // 0, right is 40 and the part is 40 wide. The sums are made in long long because script values
    // could overflow an int.
    const int left = std::max(0, x), top = std::max(0, y);
    const long long right = std::min<long long>(b.width(), static_cast<long long>(x) + std::max(0, width));
    const long long bottom = std::min<long long>(b.height(), static_cast<long long>(y) + std::max(0, height));
    if (right <= left || bottom <= top) return;
    const int w = static_cast<int>(right - left), h = static_cast<int>(bottom - top);
    Bitmap part(w, h);
    // The background is copied in first, so pixels the text does not cover come back unchanged.
    part.canvas().copyRect(0, 0, w, h, b, left, top, w, h);
    Canvas& pc = part.canvas();
    const Canvas& bc = b.canvas();
    pc.Font = bc.Font;
    pc.BrushColor = bc.BrushColor;
    pc.BrushClear = bc.BrushClear;
    // The offset is zero or negative: with x = -10 the text starts 10 pixels before the part, and
    // that piece is cut off.
    pc.textOut(x - left, y - top, text);
    b.canvas().copyRect(left, top, w, h, part, 0, 0, w, h);
}

}  // namespace

void registerObjDisplayWords(WordTable& t) {
    t.add("showobj=", &TForm3::DoShowObj);
    t.add("tem?", &TForm3::DoObjTest);
    t.add("aquitem?", &TForm3::DoObjTest);
    t.add("objhere?", &TForm3::DoObjTest);
    t.add("objeto=", &TForm3::DoCurrentObj);
    t.add("object=", &TForm3::DoCurrentObj);
    t.add("getultobj=", &TForm3::DoLastObj);
    t.add("lastobj=", &TForm3::DoLastObj);
}

TForm3::Flow TForm3::DoShowObj() {
    TForm1& f = *Form1;
    for (int k = 1; k <= 9; ++k) Prm(k) = RegValueOf(Prm(k));
    const long long k = findObject(Prm1);
    if (k < 0) return Flow::Done;
    const std::string name = convertMarkers(objectLine(k, kLineName));
    const std::string description = convertMarkers(objectLine(k, kLineDescription));
    const std::string& picture = objectLine(k, kLinePicture);
    const std::string& part = Prm2;

    if (f.Modelo == "0") {
        if (part == "tit")
            f.PrintText(name + "\r\n");
        else if (part == "dsc")
            f.PrintText(description + "\r\n");
    } else if (f.Modelo == "1") {
        if (part == "tit") {
            if (Prm3 == "msg") {
                vscreen::addMessageLine(name);
            } else if (Prm3 == "tel") {
                Bitmap& screen = *f.ScreenBmp;
                // Numbers that are missing or unreadable mean the top left corner and the full
                // size of the screen buffer.
                const int x = vstr::toIntDef(Prm4, 0), y = vstr::toIntDef(Prm5, 0);
                const int width = vstr::toIntDef(Prm6, screen.width());
                const int height = vstr::toIntDef(Prm7, screen.height());
                const int change = vstr::toIntDef(Prm8, 0);
                Canvas& c = screen.canvas();
                // Prm8 is a change to the player's font size, not a size: 12 with "-2" draws at
                // 10.
                c.Font.Size = vnum::add(f.FontSize, change);
                c.Font.Color = vcolour::fromText(Prm9);
                drawClippedText(screen, x, y, width, height, name);
                // The canvas outlives this call, so its font returns to the player's own size and
                // colour, not to what the canvas held before.
                c.Font.Size = f.FontSize;
                c.Font.Color = vcolour::fromText(f.TextColor);
            } else if (Prm3 == "fnc") {
                f.PanelBmp->canvas().textOut(vstr::toIntDef(Prm4, 0), vstr::toIntDef(Prm5, 0), name);
            }
        } else if (part == "dsc") {
            vscreen::addMessageLine(description);
        } else if (part == "shp") {
            // An unknown surface word gives nullptr, and the test before AppendImage then draws
            // nothing.
            Picture* target = Prm3 == "tel" ? f.Tela : Prm3 == "fnc" ? f.TelCmd : Prm3 == "pan" ? f.Imp : nullptr;
            const int x = vstr::toIntDef(Prm4, 0), y = vstr::toIntDef(Prm5, 0);
            const int width = vstr::toIntDef(Prm6, 180), height = vstr::toIntDef(Prm7, 180);
            // A picture that is missing shows nothing, never the one loaded before.
            if (target && vscreen::pictureExists(picture) && vscreen::drawableSize(width, height))
                f.AppendImage(picture, x, y, width, height, target);
        }
    } else if (f.Modelo == "2") {
        // In this mode output is appended to the page as markup, so there are no coordinates: Prm5
        // is the colour of a name, and Prm4 the alignment of a picture.
        if (part == "tit") {
            f.HtmlPage.push_back("<font color=#" + Prm5 + " style=\"font-size:1.3em; \">" + name + "</font>");
        } else if (part == "dsc") {
            f.HtmlPage.push_back(description + "<br>");
        } else if (part == "shp") {
            const int width = vstr::toIntDef(Prm6, 180), height = vstr::toIntDef(Prm7, 180);
            const std::string align = Prm4.empty() ? "" : "align=" + Prm4;
            f.HtmlPage.push_back("<img src=" + f.AdvURL + picture + " width=" + vstr::intToStr(width) +
                                 " height=" + vstr::intToStr(height) + " border=0 " + align + ">");
        }
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoObjTest() {
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    const bool carried = Cmd == "tem?";
    // The conditional makes a temporary string, which the const reference keeps alive to the end
    // of the method.
    const std::string& where = carried ? std::string("jog") : Form1->Posic;
    // Identifier and place are tested together, so with repeated identifiers a copy lying
    // elsewhere does not end the search. Without a match the script goes on without a jump.
    for (long long k = 0; k < objectCount(); ++k)
        if (objectLine(k, 0) == Prm1 && objectLine(k, kLineLocation) == where)
            return ConditionalJump(true, Prm2);
    return Flow::Done;
}

// An identifier that is not in the table is noted on the trace line, and the former current object
// stays.
TForm3::Flow TForm3::DoCurrentObj() {
    Prm1 = RegValueOf(Prm1);
    TraceLine += Prm1;
    if (findObject(Prm1) >= 0)
        Form1->Objeto = Prm1;
    else
        TraceLine += W(" <--- objeto não existe");
    return Flow::Done;
}

TForm3::Flow TForm3::DoLastObj() {
    // A text that is not a number selects register 0.
    const int r = vstr::toIntDef(RegValueOf(Prm1), 0);
    TraceLine += vstr::intToStr(r);
    if (r < 0 || r > Form1->RegisterCount) {
        TraceLine += " <--- registrador fora de faixa";
        return Flow::Done;
    }
    at(Form1->Registers, r) = Form1->Objeto;
    TraceLine += "," + Form1->Objeto;
    return Flow::Done;
}
