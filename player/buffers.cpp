// The screen buffers: clearing every surface to its background, greying and
// tinting a rectangle, appending a picture (the page of display mode "3"
// grows downwards) and the objects of a location as clickable thumbnails.
#include <QImage>
#include <algorithm>
#include <exception>

#include "common/colour.h"
#include "common/errors.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "platform/app.h"
#include "platform/picture_limits.h"
#include "player/form1.h"
#include "player/form10.h"
#include "player/links.h"

namespace {

// Fills the part of the rectangle (0, 0, w, h) that lies on the bitmap.
void fillArea(Bitmap& b, int w, int h, TColor colour) {
    b.canvas().BrushColor = colour;
    b.canvas().fillRect(0, 0, std::min(w, b.width()), std::min(h, b.height()));
}

unsigned char clampByte(int v) { return static_cast<unsigned char>(std::clamp(v, 0, 255)); }

// Grey: the weighted sum of the channels, rounded to the nearest whole number
// (halves to the even one), counted in hundredths so that no fraction is lost.
int greyOf(int r, int g, int b) {
    const int hundredths = 30 * r + 59 * g + 11 * b;
    int q = hundredths / 100;
    const int rest = hundredths % 100;
    if (rest > 50 || (rest == 50 && q % 2 == 1)) ++q;
    return q;
}

// The filter over a work bitmap's rows (RGB32 pixels).
void filterPixels(Bitmap& work, TColor color, int delta) {
    if (color < 0) return;
    QImage& img = work.image();
    const int cr = color / 65536, cg = (color % 65536) / 256, cb = color % 256;
    auto tint = [delta](int v, int c) {
        if (v > c) v = c;
        if (delta > 0 && v < c - delta) v = c - delta;
        return v;
    };
    for (int y = 0; y < img.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
            if (color == 0) {
                int v = greyOf(r, g, b) + delta;
                if (delta > 0) v = std::min(v, 255);
                if (delta < 0) v = std::max(v, 0);
                const unsigned char k = clampByte(v);
                row[x] = qRgb(k, k, k);
            } else {
                row[x] = qRgb(clampByte(tint(r, cr)), clampByte(tint(g, cg)), clampByte(tint(b, cb)));
            }
        }
    }
}

// Draws the loaded picture at (x, y), stretched into w x h unless that is its
// own size; the transparent colour is left out either way.
void drawPicture(Bitmap& dest, const Bitmap& picture, int x, int y, int w, int h) {
    if (picture.empty()) return;
    if (w == picture.width() && h == picture.height()) {
        dest.canvas().draw(x, y, picture);
        return;
    }
    if (w <= 0 || h <= 0) return;
    Bitmap scaled;
    scaled.setImage(picture.image().scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    scaled.Transparent = picture.Transparent;
    scaled.TransparentColor = picture.TransparentColor;
    dest.canvas().draw(x, y, scaled);
}

}  // namespace

void TForm1::ClearScreens() {
    MsgMd0->clear();
    Msg->clear();
    Input->clear();

    const TColor bg = vcolour::fromText(BgColor);
    fillArea(Tela->bitmap(), Tela->width(), Tela->height(), bg);
    Tela->update();
    fillArea(*ScreenBmp, Tela->width(), Tela->height(), bg);

    fillArea(TelMod3, TelMod3.width(), TelMod3.height(), bg);
    Tela3->bitmap() = TelMod3;
    Tela3->update();

    Canvas& panel = TelCmd->bitmap().canvas();
    if (!Setting(SL::FuncColor).empty()) panel.BrushColor = vcolour::fromText(Setting(SL::FuncColor));
    const TColor panelFill = panel.BrushColor;
    fillArea(TelCmd->bitmap(), TelCmd->width(), TelCmd->height(), panelFill);
    TelCmd->update();
    fillArea(*PanelBmp, TelCmd->width(), TelCmd->height(), panelFill);

    if (Form10) {
        Picture* monitor = Form10->Monitor;
        fillArea(monitor->bitmap(), monitor->width(), monitor->height(), bg);
        monitor->update();
        fillArea(Form10->Surface, monitor->width(), monitor->height(), bg);
    }
    vapp::processMessages();
}

void TForm1::FilterScreenRegion(TColor Color, int X, int Y, int Width, int Height, int Delta, Picture* Target) {
    if (Width == 0) Width = Target->width();
    if (Height == 0) Height = Target->height();
    if (Width <= 0 || Height <= 0) return;
    Bitmap work(Width, Height);
    work.pixelFormat = PixelFormat::pf24bit;
    Target->bitmap().pixelFormat = PixelFormat::pf24bit;

    const bool monitor = Form10 && Target == Form10->Monitor;
    // Where the surface's pixels are read from and written back to.
    Bitmap* source = nullptr;
    Bitmap* dest = &Target->bitmap();
    if (Target == Tela && Modelo == "1") {
        source = dest = ScreenBmp.get();
    } else if (Target == Tela && Modelo == "3") {
        source = &Tela->bitmap();
    } else if (monitor && Modelo == "4") {
        source = dest = &Form10->Surface;
    } else if (Target == MapJog || Target == Imp) {
        source = &Target->bitmap();
    } else if (Target == TelCmd) {
        source = dest = PanelBmp.get();
    }
    if (source) work.canvas().copyRect(0, 0, Width, Height, *source, X, Y, Width, Height);

    filterPixels(work, Color, Delta);

    dest->canvas().draw(X, Y, work);
    if (dest == &Target->bitmap()) Target->repaint();
}

void TForm1::AppendImage(const std::string& FileName, int X, int Y, int Width, int Height, Picture* Target) {
    Bitmap* dest = &Target->bitmap();
    if (Target == Tela && Modelo == "1")
        dest = ScreenBmp.get();
    else if (Target == TelCmd)
        dest = PanelBmp.get();
    AppendImage(FileName, X, Y, Width, Height, *dest);
    if (dest == &Target->bitmap()) Target->repaint();
}

void TForm1::AppendImage(const std::string& FileName, int X, int Y, int Width, int Height, Bitmap& Target) {
    // A picture that cannot be loaded draws nothing, rather than whatever the
    // loading picture held before.
    BufShp->clearPicture();
    LoadImage(FileName, BufShp);
    const Bitmap& picture = BufShp->bitmap();
    if (Width == 0) Width = picture.width();
    if (Height == 0) Height = picture.height();

    if (&Target == &TelMod3) {
        // The page grows, never past what a surface of its width may hold.
        const int grown = static_cast<int>(
            std::min<long long>(static_cast<long long>(Y) + Height + 10, vpicture::maxHeightFor(TelMod3.width())));
        if (static_cast<long long>(Y) + Height > TelMod3.height() && grown > TelMod3.height()) {
            // The new part of the page takes the page's background.
            const int oldHeight = TelMod3.height();
            TelMod3.setSize(TelMod3.width(), grown);
            Canvas& c = TelMod3.canvas();
            const bool clear = c.BrushClear;
            c.BrushClear = false;
            c.fillRect(0, oldHeight, TelMod3.width(), TelMod3.height());
            c.BrushClear = clear;
        }
        PrintY += picture.height();
    }
    drawPicture(Target, picture, X, Y, Width, Height);
}

void TForm1::PlaceObjectImages(const std::string& Location, const std::string& Surface) {
    const std::string& where = Location == "loc" ? Posic : Location;
    const int cell = checkedDiv(ObjDivWidth, ObjAreaCols);
    if (Modelo == "0" && Surface == "tel") return;

    const int count = Objs.count();
    auto field = [this](int object, int line) -> const std::string& { return at(Objects, 8LL * object + line); };

    if (Modelo == "2" && Surface == "tel") {
        // One division at the object area holding a linked picture per object, in rows.
        ObjectsHere.clear();
        HtmlPage.push_back("<div style=\"width:" + vstr::intToStr(ObjDivWidth) + "px; height:" +
                           vstr::intToStr(ObjDivHeight) + "px; position:absolute; top:" + vstr::intToStr(ObjOriginY) +
                           "px; left:" + vstr::intToStr(ObjOriginX) + "px;\">");
        int column = 0, y = 0;
        for (int k = 0; k < count && y < ObjDivHeight; ++k) {
            if (field(k, 3) != where) continue;
            const std::string& id = Objs.Items[static_cast<size_t>(k)];
            ObjectsHere.push_back(id);
            HtmlPage.push_back("<a href=Scp=" + id + "><img src=" + ImageDir + field(k, 4) +
                               " width=" + vstr::intToStr(cell) + " height=" + vstr::intToStr(cell) + " border=0></a>");
            if (++column == ObjAreaCols) {
                HtmlPage.push_back("<br>");
                column = 0;
                y += cell;
            }
        }
        HtmlPage.push_back("</div>");
        return;
    }

    Bitmap* dest = nullptr;
    int* counter = nullptr;
    LinkRange range{0, -1};
    if (Surface == "tel") {
        dest = ScreenBmp.get();
        counter = &NextLinkTel;
        range = kLinksTel;
    } else if (Surface == "fnc") {
        dest = PanelBmp.get();
        counter = &NextLinkFnc;
        range = kLinksFnc;
    } else if (Surface == "pan") {
        dest = &Imp->bitmap();
        counter = &NextLinkPan;
        range = kLinksPan;
    }

    // A thumbnail that cannot be loaded keeps its square and its hot area; the
    // first such error is raised once every object has its place.
    std::exception_ptr pictureError;
    int x = 0, y = 0;
    for (int k = 0; k < count && y < ObjDivHeight; ++k) {
        if (field(k, 3) != where) continue;
        if (dest) {
            Bitmap picture;
            try {
                LoadImageToBitmap(field(k, 4), picture);
            } catch (const VError&) {
                if (!pictureError) pictureError = std::current_exception();
            }
            picture.Transparent = true;
            picture.TransparentColor = clMagenta;
            drawPicture(*dest, picture, x + ObjOriginX, y + ObjOriginY, cell, cell);

            TLink& slot = Links[TakeLinkSlot(*counter, range)];
            slot = TLink();
            slot.Active = true;
            slot.X = x + ObjOriginX;
            slot.Y = y + ObjOriginY;
            slot.Width = cell;
            slot.Height = cell;
            slot.CursorIdx = 1;
            slot.Link = Objs.Items[static_cast<size_t>(k)];
        }
        x += cell;
        if (cell * ObjAreaCols <= x) {
            x = 0;
            y += cell;
        }
    }
    if (Surface == "pan") Imp->repaint();
    if (pictureError) std::rethrow_exception(pictureError);
}
