// Picture filters and the rain: greying and tinting a rectangle of a surface,
// inverting its colours, and preparing, starting and stopping the rain overlay
// of the graphic screen.
#include <algorithm>
#include <exception>

#include "common/colour.h"
#include "common/paths.h"
#include "common/random.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/effects.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/form10.h"

namespace {

const std::string& missingFileText() {
    static const std::string text = W(" <--- arquivo não existe");
    return text;
}

bool mapShown() { return Form1->Abok1->activePage() == "Mapa"; }

// The filter colour: six hexadecimal digits RRGGBB read as written; empty is the
// page background colour, a text that is not a hexadecimal number is 0 (grey).
int filterColour(const std::string& p) {
    return vstr::toIntDef("$" + (p.empty() ? Form1->BgColor : p), 0);
}

// A rectangle from its parameters: x and y 0 when empty or not numbers; a width
// or height empty counts as 0 (the whole surface), one that is not a number is
// the surface's size less x or y. On the Monitor's surface everything given is
// multiplied by the zoom.
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};
Area readArea(const std::string& px, const std::string& py, const std::string& pw, const std::string& ph,
              int surfaceW, int surfaceH, double zoom) {
    Area a;
    a.x = vscreen::zoomed(vstr::toIntDef(px, 0), zoom);
    a.y = vscreen::zoomed(vstr::toIntDef(py, 0), zoom);
    auto side = [zoom](const std::string& p, int surface, int from) {
        if (p.empty()) return 0;
        if (const auto v = vstr::tryToInt(p)) return vscreen::zoomed(*v, zoom);
        return static_cast<int>(std::clamp(static_cast<long long>(surface) - from, static_cast<long long>(INT_MIN),
                                           static_cast<long long>(INT_MAX)));
    };
    a.w = side(pw, surfaceW, a.x);
    a.h = side(ph, surfaceH, a.y);
    return a;
}

std::string areaText(const Area& a) {
    return vstr::intToStr(a.x) + "," + vstr::intToStr(a.y) + "," + vstr::intToStr(a.w) + "," + vstr::intToStr(a.h);
}

// The surface "filtracor=" and "negativo=" work on in the present display mode
// (the map picture while the map page is shown); nullptr for none.
Bitmap* modeSurface(double& zoom) {
    TForm1& f = *Form1;
    zoom = 1.0;
    if (mapShown()) return &f.MapJog->bitmap();
    if (f.Modelo == "1") return f.ScreenBmp.get();
    if (f.Modelo == "3") return &f.TelMod3;
    if (f.Modelo == "4" && Form10) {
        zoom = Form3->Zoom;
        return &Form10->Surface;
    }
    return nullptr;
}

// The rectangle (x, y, w, h) of a surface of size sw x sh, 0 meaning the whole
// side, cut to the surface: false when nothing of it lies on the surface.
bool clipToSurface(int& x, int& y, int& w, int& h, int sw, int sh) {
    if (w == 0) w = sw;
    if (h == 0) h = sh;
    const long long x0 = std::max(0, x), y0 = std::max(0, y);
    const long long x1 = std::min<long long>(sw, static_cast<long long>(x) + w);
    const long long y1 = std::min<long long>(sh, static_cast<long long>(y) + h);
    if (x1 <= x0 || y1 <= y0) return false;
    x = static_cast<int>(x0);
    y = static_cast<int>(y0);
    w = static_cast<int>(x1 - x0);
    h = static_cast<int>(y1 - y0);
    return true;
}

// Greys or tints a rectangle of a picture through the screen buffers' filter,
// with the rectangle first cut to the bitmap the filter reads.
void filterPicture(int colour, Area a, int level, Picture* target, const Bitmap& read) {
    if (!clipToSurface(a.x, a.y, a.w, a.h, read.width(), read.height())) return;
    Form1->FilterScreenRegion(colour, a.x, a.y, a.w, a.h, level, target);
}

// The overlay picture: one that was never filled takes the screen picture's size,
// all transparent, so that drops can be drawn into it and saved.
Bitmap& overlay() {
    TForm1& f = *Form1;
    Bitmap& rain = *f.RainBmp;
    if (rain.empty()) {
        rain.setSize(f.Tela->width(), f.Tela->height());
        rain.fill(clMagenta);
    }
    rain.pixelFormat = PixelFormat::pf24bit;
    return rain;
}

}  // namespace

void registerFilterWords(WordTable& t) {
    for (const char* w : {"cinza=", "gray=", "cinza", "gray"}) t.add(w, &TForm3::DoGray);
    for (const char* w : {"filtracor", "colorfilter", "filtracor=", "colorfilter="}) t.add(w, &TForm3::DoColorFilter);
    for (const char* w : {"negativo", "negative", "negativo=", "negative="}) t.add(w, &TForm3::DoNegative);
    for (const char* w : {"chuva=", "rain=", "rain", "chuva"}) t.add(w, &TForm3::DoRain);
}

TForm3::Flow TForm3::DoGray() {
    CountInstruction();
    for (int k = 1; k <= 7; ++k) Prm(k) = RegValueOf(Prm(k));
    TForm1& f = *Form1;
    const std::string& where = Prm1;
    TraceLine += where;
    if (where != "tel" && where != "fnc" && where != "pan" && where != "map") {
        TraceLine += W(" <--- não definiu local corretamente");
        return Flow::Done;
    }
    const int colour = filterColour(Prm2);
    const int level = vstr::toIntDef(Prm3, 0);

    // The bitmap whose pixels are filtered, and the picture the filter is given.
    Picture* target = nullptr;
    const Bitmap* read = nullptr;
    double zoom = 1.0;
    bool pageBuffer = false;
    if (where == "map") {
        if (mapShown()) target = f.MapJog, read = &f.MapJog->bitmap();
    } else if (where == "fnc") {
        target = f.TelCmd, read = f.PanelBmp.get();
    } else if (where == "pan") {
        target = f.Imp, read = &f.Imp->bitmap();
    } else if (f.Modelo == "1") {
        target = f.Tela, read = f.ScreenBmp.get();
    } else if (f.Modelo == "4" && Form10) {
        target = Form10->Monitor, read = &Form10->Surface, zoom = Zoom;
    } else if (f.Modelo == "3") {
        // The page buffer, as the colour filter and the negative act in this mode.
        pageBuffer = true, read = &f.TelMod3;
    }
    const int sw = read ? read->width() : 0, sh = read ? read->height() : 0;
    const Area a = readArea(Prm4, Prm5, Prm6, Prm7, sw, sh, zoom);
    if (pageBuffer)
        vfx::ColorFilter(colour, a.x, a.y, a.w, a.h, level, f.TelMod3);
    else if (target)
        filterPicture(colour, a, level, target, *read);
    TraceLine += "," + Prm2 + "," + vstr::intToStr(level) + "," + areaText(a);
    return Flow::Done;
}

TForm3::Flow TForm3::DoColorFilter() {
    CountInstruction();
    for (int k = 1; k <= 6; ++k) Prm(k) = RegValueOf(Prm(k));
    TraceLine += Prm1;
    const int colour = filterColour(Prm1);
    const int level = vstr::toIntDef(Prm2, 0);
    double zoom = 1.0;
    Bitmap* surface = modeSurface(zoom);
    const Area a = readArea(Prm3, Prm4, Prm5, Prm6, surface ? surface->width() : 0, surface ? surface->height() : 0,
                            zoom);
    if (surface) vfx::ColorFilter(colour, a.x, a.y, a.w, a.h, level, *surface);
    if (mapShown()) {
        Form1->MapJog->repaint();
        return Flow::Done;
    }
    TraceLine += ",," + vstr::intToStr(level) + "," + areaText(a);
    return Flow::Done;
}

TForm3::Flow TForm3::DoNegative() {
    CountInstruction();
    for (int k = 1; k <= 4; ++k) Prm(k) = RegValueOf(Prm(k));
    double zoom = 1.0;
    Bitmap* surface = modeSurface(zoom);
    const Area a = readArea(Prm1, Prm2, Prm3, Prm4, surface ? surface->width() : 0, surface ? surface->height() : 0,
                            zoom);
    if (surface) vfx::NegativeFilter(a.x, a.y, a.w, a.h, *surface);
    if (mapShown()) {
        Form1->MapJog->repaint();
        return Flow::Done;
    }
    TraceLine += ",," + areaText(a);
    return Flow::Done;
}

TForm3::Flow TForm3::DoRain() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    TForm1& f = *Form1;
    if (f.Modelo != "1") return Flow::Done;
    const std::string& action = Prm1;

    if (vstr::contains(action, ".bmp")) {
        TraceLine += action;
        if (!vscreen::pictureExists(action)) {
            TraceLine += missingFileText();
            return Flow::Done;
        }
        f.RainFile = action;
        f.LoadImageToBitmap(action, *f.RainBmp);
        f.RainBmp->pixelFormat = PixelFormat::pf24bit;
    } else if (action == "off") {
        f.Chuva.setEnabled(false);
        TraceLine += action;
    } else if (action == "mask") {
        if (Prm2.empty() || Prm2 == "off") f.RainFile2.clear();
        TraceLine += action + "," + Prm2;
        if (vstr::contains(Prm2, ".bmp") || vstr::contains(Prm2, ".jpg") || vstr::contains(Prm2, ".gif") ||
            vstr::contains(Prm2, ".png")) {
            if (vscreen::pictureExists(Prm2))
                f.RainFile2 = Prm2;
            else
                TraceLine += missingFileText();
        }
    } else if (action == "int") {
        const int interval = Prm2.empty() ? 40 : vstr::toIntDef(Prm2, 40);
        f.Chuva.setInterval(interval);
        TraceLine += ',';
        TraceLine += vstr::intToStr(interval);
    } else if (action == "wgotas") {
        f.ChuvaTag = Prm2.empty() ? 20 : vstr::toIntDef(Prm2, 20);
        TraceLine += action + "," + vstr::intToStr(f.ChuvaTag);
    } else if (action == "on") {
        if (f.RainFile.empty()) return Flow::Done;
        const int w = f.Tela->width(), h = f.Tela->height();
        f.BkTel.setSize(w, h);
        f.BkTel.pixelFormat = PixelFormat::pf24bit;
        f.ComposeBmp->setSize(w, h);
        vfx::CopyInto(f.BkTel, *f.ScreenBmp);
        Bitmap& layer = *f.RainBmp2;
        layer = f.BkTel;
        if (!f.RainFile2.empty()) {
            // Read by its picture type; one that cannot be read leaves the layer empty.
            Bitmap loaded;
            try {
                if (vscreen::pictureExists(f.RainFile2)) f.LoadImageToBitmap(f.RainFile2, loaded);
            } catch (const std::exception&) {
                loaded.clear();
            }
            layer = loaded;
        }
        f.TempBmp->setSize(f.ScreenBmp->width(), f.ScreenBmp->height());
        f.TempBmp->pixelFormat = PixelFormat::pf24bit;
        f.RainBmp->pixelFormat = PixelFormat::pf24bit;
        f.RainBmp->TransparentColor = clMagenta;
        f.Chuva.setEnabled(true);
        TraceLine += action;
    } else if (action == "pingos") {
        RainDrops = Prm2.empty() ? 150 : vstr::toIntDef(Prm2, 150);
        TraceLine += action + "," + vstr::intToStr(RainDrops);
    } else if (action == "altura") {
        RainDropLen = Prm2.empty() ? 3 : vstr::toIntDef(Prm2, 3);
        TraceLine += action + "," + vstr::intToStr(RainDropLen);
    } else if (action == "cor") {
        RainColor = Prm2.empty() ? "D8D8D8" : Prm2;
        TraceLine += action + "," + Prm2;
    } else if (action == "clear") {
        Bitmap& rain = overlay();
        rain.canvas().BrushColor = clMagenta;
        rain.canvas().BrushClear = false;
        rain.canvas().fillRect(0, 0, f.Tela->width(), f.Tela->height());
        TraceLine += action;
    } else if (action == "make" || action == "makebmp") {
        Bitmap& rain = overlay();
        const auto colour = vstr::tryToInt("$" + vcolour::swapRGB(RainColor));
        if (colour) {
            const int w = f.Tela->width(), h = f.Tela->height();
            Canvas& c = rain.canvas();
            for (long long i = 0; i <= RainDrops && !vapp::terminated(); ++i) {
                const int x = vrandom::draw(w);
                const int y = vrandom::draw(h);
                const int len = vrandom::draw(RainDropLen);
                c.setPixel(x, y, *colour);
                if (len == 1) c.setPixel(x, y + 1, *colour);
                if (len == 2) c.setPixel(x, y + 2, *colour);
                vapp::keepResponsive();
            }
        }
        if (action == "makebmp") {
            const std::string name = Prm2.empty() ? f.RainFile : Prm2;
            if (!name.empty()) {
                rain.saveToFile(vpath::inside(f.ImageDir, name));
                f.RainFile = name;
            }
        }
        TraceLine += action;
    }
    return Flow::Done;
}
