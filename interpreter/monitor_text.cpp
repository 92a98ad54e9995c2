// Drawing routines of the Monitor and the screens: the Monitor's word-wrapped
// text box with links, its grid of object pictures, the scrolling of a
// rectangle and the big pixel.
#include <QPainter>
#include <algorithm>
#include <climits>
#include <exception>

#include "common/colour.h"
#include "common/errors.h"
#include "common/strutil.h"
#include "interpreter/form3.h"
#include "interpreter/screen_support.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/form10.h"
#include "player/links.h"

namespace {

// One byte, so textItems and PrintTextBox can match the sign with a single char comparison.
constexpr char kSection = '\xA7';

// The items of a text box: words with their trailing blank, "§" line breaks
// and links ("@" + caption + "|" + target).
std::vector<std::string> textItems(std::string rest) {
    std::vector<std::string> items;
    while (!rest.empty()) {
        // A link needs two bars, one after the caption and one that closes the target:
        // "@Door|north|go on" yields the item "@Door|north" and leaves "go on". With fewer bars
        // the text falls through and is cut as ordinary words.
        if (rest[0] == '@') {
            const size_t bar = rest.find('|', 1);
            const size_t end = bar == std::string::npos ? std::string::npos : rest.find('|', bar + 1);
            if (end != std::string::npos) {
                items.push_back(rest.substr(0, end));
                rest.erase(0, end + 1);
                continue;
            }
        }
        // The sign counts only where an item begins: at the start of the text, or after a blank, a
        // link or another sign. In "a§b" it stays part of the word.
        if (rest[0] == kSection) {
            items.emplace_back(1, kSection);
            rest.erase(0, 1);
            continue;
        }
        const size_t blank = rest.find(' ');
        if (blank == std::string::npos) {
            items.push_back(rest);
            break;
        }
        // The blank stays with its word so that the measured width includes the gap to the next
        // one. Each pass removes at least one character, which ends the loop.
        items.push_back(rest.substr(0, blank + 1));
        rest.erase(0, blank + 1);
    }
    return items;
}

}  // namespace

// Lays the items of textItems out from left to right with a pen kept relative to the box corner,
// wraps at MonBoxW and stops at the first line that would not fit in MonBoxH. Links are also
// underlined and registered as hot areas.
void TForm3::PrintTextBox(const std::string& text, Bitmap& canvas) {
    TForm1& f = *Form1;
    std::string t = vstr::trim(text);
    // A lone "$" stands for the lines of Memo3. The empty test comes afterwards, so an empty memo
    // also leaves the canvas untouched.
    if (t == "$") t = vstr::trim(vlines::join(f.Memo3));
    if (t.empty()) return;
    for (char m : {'~', '^'})
        if (t.find(m) != std::string::npos) t = f.ConvertSpecialChars(m, t);

    Canvas& c = canvas.canvas();
    const int s = vscreen::zoomed(TxtFontSize, Zoom);
    const TColor textColour = vcolour::fromText(f.TextColor);
    const TColor linkColour = vcolour::fromTextDef(f.LinkColor, TColor(0xFF0000));
    c.Font.Size = s;
    c.Font.Color = textColour;
    c.Font.Name = f.FontName;
    c.Font.Bold = f.FontBold;
    c.Font.Italic = f.FontItalic;
    c.Font.Underline = f.FontUnderline;
    c.BrushColor = vcolour::fromTextDef(f.BgColor, clWhite);
    c.BrushClear = true;
    // One and a half times the font size, rounded down: a size of 15 gives 15 + 7 = 22.
    const long long lh = static_cast<long long>(s) + s / 2;

    long long x = 0, y = 0;
    for (const std::string& item : textItems(t)) {
        // The comparison is strict: with a line height of 22 and a box of 60, lines start at 0 and
        // 22, while 44 + 22 = 66 ends the text.
        if (!(y + lh < MonBoxH)) break;
        if (item.size() == 1 && item[0] == kSection) {
            y += lh;
            x = 0;
            continue;
        }
        std::string word = item, target;
        const bool link = item.size() > 1 && item[0] == '@' && item.find('|') != std::string::npos;
        // textItems has already dropped the closing bar, so the one left parts caption from
        // target: "@Door|north" draws "Door" and resolves "north".
        if (link) {
            const size_t bar = item.find('|');
            word = item.substr(1, bar - 1);
            target = f.ResolveMoveWord(item.substr(bar + 1));
            c.Font.Color = linkColour;
        }
        const int width = c.textWidth(word);
        // Items are never split. At x 80 in a box of 100, a word 30 wide moves down whole; its
        // trailing blank counts towards the width.
        if (x + width > MonBoxW) {
            x = 0;
            y += lh;
            // Wrapping has moved y since the test at the top of the loop, so the height must be
            // tested again before drawing.
            if (y + lh >= MonBoxH) break;
        }
        const long long left = MonBoxX + x, top = MonBoxY + y;
        // Stopping at half the int range keeps the casts below valid and leaves room for adding
        // the width.
        if (left > INT_MAX / 2 || top > INT_MAX / 2) break;
        c.textOut(static_cast<int>(left), static_cast<int>(top), word);
        if (link) {
            // ShowObjectsAt draws its slots from the same counter. The entry is reset first so
            // that nothing of an earlier link remains in fields not set here.
            const int slot = TakeLinkSlot(f.NextLinkTel, kLinksTel);
            TLink& l = f.Links[slot];
            l = TLink();
            l.Content = word;
            l.Link = target;
            l.X = static_cast<int>(left);
            l.Y = static_cast<int>(top);
            l.Width = width;
            l.Height = c.textHeight(word);
            l.CursorIdx = 1;
            l.Active = true;
            const TColor pen = c.PenColor;
            const int penWidth = c.PenWidth;
            c.PenColor = linkColour;
            c.PenWidth = vscreen::zoomed(f.TextPenWidth, Zoom);
            // The underline lies two pixels above the next line's top, shifted by
            // TextUnderlineOffset: size 16 gives top + 22.
            const long long under = top + s + s / 2 - 2 + f.TextUnderlineOffset;
            c.moveTo(static_cast<int>(left), static_cast<int>(std::min<long long>(under, INT_MAX / 2)));
            c.lineTo(static_cast<int>(left) + width, static_cast<int>(std::min<long long>(under, INT_MAX / 2)));
            c.PenColor = pen;
            c.PenWidth = penWidth;
        }
        c.Font.Color = textColour;
        x += width;
    }
    // Breaks out of the loop arrive here too, so the font size returns to FontSize however the
    // text ended.
    c.Font.Size = vscreen::zoomed(f.FontSize, Zoom);
}

// Collects the objects whose location line matches and places them row by row in square cells,
// each with a hot area carrying the object's identifier. The origin and area fields are zoomed in
// place, so they must hold unzoomed values on entry.
void TForm3::ShowObjectsAt(const std::string& location) {
    TForm1& f = *Form1;
    const std::string& where = location == "loc" ? f.Posic : location;
    // Raised before any field changes; an integer division by zero would be undefined behaviour.
    if (f.ObjAreaCols == 0) throw EDivByZero();
    // Must read ObjDivWidth before it is zoomed below, or the cell would be zoomed twice. A width
    // of 200 over 4 columns gives 50, which is then zoomed and widened by one pixel.
    const long long per = static_cast<long long>(f.ObjDivWidth) / f.ObjAreaCols;
    const long long cell = vscreen::zoomed(static_cast<int>(std::clamp<long long>(per, INT_MIN, INT_MAX)), Zoom) + 1LL;
    f.ObjOriginX = vscreen::zoomed(f.ObjOriginX, Zoom);
    f.ObjOriginY = vscreen::zoomed(f.ObjOriginY, Zoom);
    f.ObjDivWidth = vscreen::zoomed(f.ObjDivWidth, Zoom);
    f.ObjDivHeight = vscreen::zoomed(f.ObjDivHeight, Zoom);
    if (cell <= 0 || !vscreen::drawableSize(cell, cell)) return;
    const int c = static_cast<int>(cell);
    const long long rowEnd = static_cast<long long>(f.ObjAreaCols) * c;

    Bitmap& surface = Form10->Surface;
    std::exception_ptr pictureError;
    long long column = 0, row = 0;
    const int count = f.Objs.count();
    // Only the row's top is compared with the height, so a row that starts inside the area is
    // drawn whole.
    for (int k = 0; k < count && row <= f.ObjDivHeight; ++k) {
        if (at(f.Objects, 8LL * k + 3) != where) continue;
        const long long px = f.ObjOriginX + column, py = f.ObjOriginY + row;
        if (px > INT_MAX / 2 || py > INT_MAX / 2) break;
        Bitmap picture;
        try {
            f.LoadImageToBitmap(at(f.Objects, 8LL * k + 4), picture);
        } catch (const VError&) {
            // The square keeps its place and its area; the error is raised at the end.
            if (!pictureError) pictureError = std::current_exception();
        }
        if (!picture.empty()) {
            picture.Transparent = true;
            picture.TransparentColor = clMagenta;
            Bitmap scaled;
            // Fast scaling copies pixels unchanged, so magenta stays exact and transparent;
            // smoothing would blend it into the edges.
            scaled.setImage(picture.image().scaled(c, c, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            scaled.Transparent = true;
            scaled.TransparentColor = clMagenta;
            surface.canvas().draw(static_cast<int>(px), static_cast<int>(py), scaled);
        }
        TLink& l = f.Links[TakeLinkSlot(f.NextLinkTel, kLinksTel)];
        l = TLink();
        l.Link = at(f.Objects, 8LL * k);
        l.X = static_cast<int>(px);
        l.Y = static_cast<int>(py);
        l.Width = c;
        l.Height = c;
        l.CursorIdx = 1;
        l.Active = true;
        column += c;
        // With 4 columns of 51 pixels, rowEnd is 204, reached after the fourth square.
        if (column >= rowEnd) {
            column = 0;
            row += c;
        }
    }
    if (pictureError) std::rethrow_exception(pictureError);
}

