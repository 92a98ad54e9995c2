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
#include "interpreter/screen_words.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/form10.h"
#include "player/links.h"

namespace {

constexpr char kSection = '\xA7';

// The items of a text box: words with their trailing blank, "§" line breaks
// and links ("@" + caption + "|" + target).
std::vector<std::string> textItems(std::string rest) {
    std::vector<std::string> items;
    while (!rest.empty()) {
        if (rest[0] == '@') {
            const size_t bar = rest.find('|', 1);
            const size_t end = bar == std::string::npos ? std::string::npos : rest.find('|', bar + 1);
            if (end != std::string::npos) {
                items.push_back(rest.substr(0, end));
                rest.erase(0, end + 1);
                continue;
            }
        }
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
        items.push_back(rest.substr(0, blank + 1));
        rest.erase(0, blank + 1);
    }
    return items;
}

}  // namespace

void TForm3::PrintTextBox(const std::string& text, Bitmap& canvas) {
    TForm1& f = *Form1;
    std::string t = vstr::trim(text);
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
    const long long lh = static_cast<long long>(s) + s / 2;

    long long x = 0, y = 0;
    for (const std::string& item : textItems(t)) {
        if (!(y + lh < MonBoxH)) break;
        if (item.size() == 1 && item[0] == kSection) {
            y += lh;
            x = 0;
            continue;
        }
        std::string word = item, target;
        const bool link = item.size() > 1 && item[0] == '@' && item.find('|') != std::string::npos;
        if (link) {
            const size_t bar = item.find('|');
            word = item.substr(1, bar - 1);
            target = f.ResolveMoveWord(item.substr(bar + 1));
            c.Font.Color = linkColour;
        }
        const int width = c.textWidth(word);
        if (x + width > MonBoxW) {
            x = 0;
            y += lh;
            if (y + lh >= MonBoxH) break;
        }
        const long long left = MonBoxX + x, top = MonBoxY + y;
        if (left > INT_MAX / 2 || top > INT_MAX / 2) break;
        c.textOut(static_cast<int>(left), static_cast<int>(top), word);
        if (link) {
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
            const long long under = top + s + s / 2 - 2 + f.TextUnderlineOffset;
            c.moveTo(static_cast<int>(left), static_cast<int>(std::min<long long>(under, INT_MAX / 2)));
            c.lineTo(static_cast<int>(left) + width, static_cast<int>(std::min<long long>(under, INT_MAX / 2)));
            c.PenColor = pen;
            c.PenWidth = penWidth;
        }
        c.Font.Color = textColour;
        x += width;
    }
    c.Font.Size = vscreen::zoomed(f.FontSize, Zoom);
}

void TForm3::ShowObjectsAt(const std::string& location) {
    TForm1& f = *Form1;
    const std::string& where = location == "loc" ? f.Posic : location;
    if (f.ObjAreaCols == 0) throw EDivByZero();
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
        if (column >= rowEnd) {
            column = 0;
            row += c;
        }
    }
    if (pictureError) std::rethrow_exception(pictureError);
}

void TForm3::ScrollArea(const std::string& Direction, int X, int Y, int Width, int Height, int Step, Bitmap& Target) {
    TForm1& f = *Form1;
    Canvas& c = Target.canvas();
    c.BrushColor = vcolour::fromTextDef(f.BgColor, clWhite);
    const std::string& mode = f.Modelo;
    bool widthFromMonitor = false, heightFromMonitor = false;
    if (Width == 0) {
        if (mode == "1") Width = f.Tela->width();
        else if (mode == "3") Width = f.Tela3->width();
        else if (mode == "4" && Form10) {
            Width = Form10->Monitor->width();
            widthFromMonitor = true;
        }
    }
    if (Height == 0) {
        if (mode == "1") Height = f.Tela->height();
        else if (mode == "3") Height = f.Tela3->height();
        else if (mode == "4" && Form10) {
            Height = Form10->Monitor->height();
            heightFromMonitor = true;
        }
    }
    if (Step == 0)
        Step = static_cast<int>(std::clamp<long long>(static_cast<long long>(f.FontSize) + f.FontSize / 2, INT_MIN, INT_MAX));
    if (mode == "4") {
        X = vscreen::zoomed(X, Zoom);
        Y = vscreen::zoomed(Y, Zoom);
        Step = vscreen::zoomed(Step, Zoom);
        if (!widthFromMonitor) Width = vscreen::zoomed(Width, Zoom);
        if (!heightFromMonitor) Height = vscreen::zoomed(Height, Zoom);
    }
    c.BrushClear = false;
    const bool up = Direction == "up", down = Direction == "down", left = Direction == "left",
               right = Direction == "right";
    if (!up && !down && !left && !right) return;
    // Only what lies on the surface is moved; a rectangle or step out of reach does nothing.
    if (Width <= 0 || Height <= 0 || Step < 0 || Target.empty() || !vscreen::drawableSize(Width, Height)) return;
    if ((up || down) && Step > Height) return;
    if ((left || right) && Step > Width) return;
    QImage& img = Target.image();
    auto paste = [&img](int x, int y, const QImage& part) {
        QPainter p(&img);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(x, y, part);
    };
    auto fill = [&c](long long x, long long y, long long w, long long h) {
        if (w > 0 && h > 0) c.fillRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w), static_cast<int>(y + h));
    };
    const long long X2 = static_cast<long long>(X), Y2 = static_cast<long long>(Y);
    if (X2 + Width > INT_MAX / 2 || Y2 + Height > INT_MAX / 2 || X2 < INT_MIN / 2 || Y2 < INT_MIN / 2) return;
    if (up) {
        const QImage top = img.copy(X, Y, Width, Step);
        paste(X, Y, img.copy(X, Y + Step, Width, Height - Step));
        if (ScrollWrap)
            paste(X, Y + Height - Step, top);
        else
            fill(X, Y2 + Height - Step, Width, Step);
    } else if (down) {
        paste(X, Y + Step, img.copy(X, Y, Width, Height - Step));
        fill(X, Y, Width, Step);
    } else if (left) {
        paste(X, Y, img.copy(X + Step, Y, Width - Step, Height));
        fill(X2 + Width - Step, Y, Step, Height);
    } else {
        paste(X + Step, Y, img.copy(X, Y, Width - Step, Height));
        fill(X, Y, Step, Height);
    }
}

void TForm3::DrawBigPixel(int X, int Y, TColor Colour, Bitmap& Target) {
    if (Target.empty()) return;
    const int n = vscreen::zoomed(PixelSize, Zoom);
    const long long left = vscreen::zoomed(X, Zoom), top = vscreen::zoomed(Y, Zoom);
    // Only the block's part on the surface is set.
    const long long right = std::min<long long>(left + n, Target.width());
    const long long bottom = std::min<long long>(top + n, Target.height());
    const QRgb v = toQRgb(Colour);
    QImage& img = Target.image();
    for (long long y = std::max<long long>(top, 0); y < bottom; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(y)));
        for (long long x = std::max<long long>(left, 0); x < right; ++x) line[x] = v;
    }
}
