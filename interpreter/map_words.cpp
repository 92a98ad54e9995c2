// Map and position instructions: the map picture and the player marker, the
// marker's place and the map's scroll, pieces of the map as clickable areas on
// the screen surfaces, drawing into the map and saving it, and showing and
// hiding the map page.
#include <QScrollBar>

#include "common/paths.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/links.h"

using vscreen::num;

// Most words are bound with and without the trailing "=", and both spellings run the same handler,
// so a handler has to cope with parameters that come in empty.
void registerMapWords(WordTable& t) {
    t.add("voce=", &TForm3::DoVoce);
    t.add("imgvoce=", &TForm3::DoVoce);
    t.add("loadmap=", &TForm3::DoLoadMap);
    t.add("loadmap", &TForm3::DoLoadMap);
    t.add("defpicmap=", &TForm3::DoDefPicMap);
    t.add("defpicmap", &TForm3::DoDefPicMap);
    t.add("picmap=", &TForm3::DoPicMap);
    t.add("picmap", &TForm3::DoPicMap);
    t.add("showmap", &TForm3::DoShowMap);
    t.add("showmap=", &TForm3::DoShowMap);
    t.add("posmap=", &TForm3::DoPosMap);
    t.add("posmap", &TForm3::DoPosMap);
    t.add("addmap=", &TForm3::DoAddMap);
    t.add("addmap", &TForm3::DoAddMap);
}

namespace {

// Works in place, both ends included: a handler that reads Prm1 after this call sees the resolved
// value, not the text that was written in the script.
void resolve(TForm3& f, int from, int to) {
    for (int k = from; k <= to; ++k) f.Prm(k) = f.RegValueOf(f.Prm(k));
}

// The marker's picture, its magenta left see-through, at the picture's size.
void loadMarker(TForm1& f, const std::string& file) {
    f.LoadImage(file, f.Voce);
    Bitmap& b = f.Voce->bitmap();
    if (b.empty()) return;
    // Format_ARGB32 gives one 32-bit value per pixel with room for alpha; the QRgb cast below and
    // the write of 0, a fully transparent pixel, both depend on it.
    QImage img = b.image().convertToFormat(QImage::Format_ARGB32);
    // The mask drops the alpha byte, so 0xFFFF00FF becomes 0x00FF00FF and a pixel matches on its
    // colour alone, whatever its alpha.
    const QRgb key = qRgb(255, 0, 255) & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
    b.setImage(img);
    b.Transparent = true;
    b.TransparentColor = clMagenta;
    f.Voce->fitToBitmap();
    f.Voce->update();
}

void fitMap(TForm1& f) {
    f.MapJog->fitToBitmap();
    f.MapJog->update();
}

// A settings line's number; one that is not a number leaves the size as it was.
int settingOr(const TForm1& f, int line, int current) { return vstr::toIntDef(f.Setting(line), current); }

}  // namespace

// An empty name or a missing picture leaves the present marker as it is.
TForm3::Flow TForm3::DoVoce() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    if (Prm1.empty() || !vscreen::pictureExists(Prm1)) return Flow::Done;
    loadMarker(*Form1, Prm1);
    return Flow::Done;
}

TForm3::Flow TForm3::DoLoadMap() {
    CountInstruction();
    TForm1& f = *Form1;
    resolve(*this, 1, 2);
    f.LoadImage(Prm1, f.MapJog);
    // The name is kept for SaveMapPicture. A second parameter without ".bmp" in it is still tried
    // as a picture below, but saving then goes to "mapa.bmp".
    f.MapSaveName = vstr::contains(Prm2, ".bmp") ? Prm2 : "mapa.bmp";
    // A map saved before replaces the plain picture.
    if (vscreen::pictureExists(Prm2)) f.LoadImage(Prm2, f.MapJog);
    // The fit comes after both loads, because the saved map may differ in size from the plain one.
    fitMap(f);
    return Flow::Done;
}

// Nothing is drawn here: the destination and rectangle are kept for later DoPicMap calls. An
// unknown destination returns before the first assignment, so the previous definition stays in
// force whole.
TForm3::Flow TForm3::DoDefPicMap() {
    CountInstruction();
    resolve(*this, 1, 5);
    TraceLine += Prm1;
    if (Prm1 != "tel" && Prm1 != "fnc" && Prm1 != "pan") {
        TraceLine += " <--- local inexistente";
        return Flow::Done;
    }
    PicMapDest = Prm1;
    PicMapX = num(Prm2, "0", 0);
    PicMapY = num(Prm3, "0", 0);
    PicMapW = num(Prm4, "50", 50);
    PicMapH = num(Prm5, "50", 50);
    TraceLine += "," + vstr::intToStr(PicMapX) + "," + vstr::intToStr(PicMapY) + "," + vstr::intToStr(PicMapW) + "," +
                 vstr::intToStr(PicMapH);
    return Flow::Done;
}

// Copies a piece of the map, taken at (mx, my) with the size set by DoDefPicMap, onto the chosen
// surface and lays a clickable area over the same rectangle.
TForm3::Flow TForm3::DoPicMap() {
    CountInstruction();
    TForm1& f = *Form1;
    resolve(*this, 1, 2);
    // A missing coordinate repeats the one from the last call, since both are stored again below;
    // text that is not a number counts as 0.
    if (Prm1.empty()) Prm1 = vstr::intToStr(f.MapFrameX);
    if (Prm2.empty()) Prm2 = vstr::intToStr(f.MapFrameY);
    const int mx = vstr::toIntDef(Prm1, 0), my = vstr::toIntDef(Prm2, 0);
    TraceLine += vstr::intToStr(mx) + "," + vstr::intToStr(my);
    f.MapFrameX = mx;
    f.MapFrameY = my;

    Bitmap* target = nullptr;
    int* counter = nullptr;
    // The empty range is a placeholder. It never reaches TakeLinkSlot, because the method returns
    // while target is still null.
    LinkRange range{0, -1};
    if (PicMapDest == "tel") {
        target = f.ScreenBmp.get();
        counter = &f.NextLinkTel;
        range = kLinksTel;
    } else if (PicMapDest == "fnc") {
        target = f.PanelBmp.get();
        counter = &f.NextLinkFnc;
        range = kLinksFnc;
    } else if (PicMapDest == "pan") {
        target = &f.Imp->bitmap();
        counter = &f.NextLinkPan;
        range = kLinksPan;
    }
    if (!target) return Flow::Done;
    // The test guards the copy alone; the link slot below is filled either way.
    if (PicMapW > 0 && PicMapH > 0 && vscreen::drawableSize(PicMapW, PicMapH))
        target->canvas().copyRect(PicMapX, PicMapY, PicMapW, PicMapH, f.MapJog->bitmap(), mx, my, PicMapW, PicMapH);
    if (PicMapDest == "pan") f.Imp->update();

    TLink& slot = f.Links[TakeLinkSlot(*counter, range)];
    // Slots are reused within their range, so the caption and pressed picture of an earlier link
    // must be wiped.
    slot.Content.clear();
    slot.Link = "picFmap";
    slot.PressedImg.clear();
    slot.X = PicMapX;
    slot.Y = PicMapY;
    slot.Width = PicMapW;
    slot.Height = PicMapH;
    slot.CursorIdx = 1;
    slot.Active = true;
    return Flow::Done;
}

// "on" opens the map page, and "off" puts back the page and sizes that belong to the current
// Modelo; another word changes nothing.
TForm3::Flow TForm3::DoShowMap() {
    CountInstruction();
    TForm1& f = *Form1;
    resolve(*this, 1, 4);
    if (Prm1 == "on") {
        // An empty parameter keeps the marker's picture or coordinate from before, so a script can
        // move the marker on one axis alone.
        if (!Prm2.empty()) loadMarker(f, Prm2);
        if (!Prm3.empty()) f.MarkerLeft = vstr::toIntDef(Prm3, 0);
        if (!Prm4.empty()) f.MarkerTop = vstr::toIntDef(Prm4, 0);
        f.Input->hide();
        f.Abok1->setActivePage("Mapa");
        f.Abok1->resize(f.Sbc1->size());
        // Pending events are handled after the page switch and the resize, so that the new layout
        // has settled before ShowMapView runs.
        vapp::processMessages();
        f.Sbc1->repaint();
        f.ShowMapView();
        return Flow::Done;
    }
    if (Prm1 != "off") return Flow::Done;
    const std::string& mode = f.Modelo;
    // Modelo doubles as the name of the page to return to; in mode "4" the active page is left
    // alone.
    if (mode != "4") f.Abok1->setActivePage(mode);
    auto inputShown = [&f] { f.Input->setVisible(vsettings::flag(f.Setting(SL::InputShown))); };
    if (mode == "0" || mode == "1") {
        inputShown();
        if (mode == "1") f.Msg->setVisible(vsettings::flag(f.Setting(SL::MsgShown)));
        f.Abok1->resize(f.Abok1->width(), settingOr(f, SL::VisorHeight, f.Abok1->height()));
    } else if (mode == "2") {
        f.Input->hide();
        const int width = settingOr(f, SL::VisorWidth, f.Abok1->width());
        // The notebook reaches down to the lower edge of the input box: with top 400, height 30
        // and the notebook at y 20 it becomes 410 high. The sum is made in long long because
        // settings may hold large numbers, then clamped before the cast.
        const long long height = static_cast<long long>(settingOr(f, SL::InputTop, 0)) +
                                 settingOr(f, SL::InputHeight, 0) - f.Abok1->y();
        f.Abok1->resize(width, static_cast<int>(std::clamp<long long>(height, 0, 32767)));
    } else if (mode == "3") {
        f.Abok1->resize(settingOr(f, SL::Mode3Width, f.Abok1->width()), settingOr(f, SL::Mode3Height, f.Abok1->height()));
    }
    return Flow::Done;
}

// Stores and traces the four numbers without repainting anything.
TForm3::Flow TForm3::DoPosMap() {
    CountInstruction();
    TForm1& f = *Form1;
    resolve(*this, 1, 4);
    f.MarkerLeft = num(Prm1, "0", 0);
    f.MarkerTop = num(Prm2, "0", 0);
    f.MapScrollX = num(Prm3, "0", 0);
    f.MapScrollY = num(Prm4, "0", 0);
    TraceLine += vstr::intToStr(f.MarkerLeft) + "," + vstr::intToStr(f.MarkerTop) + "," + vstr::intToStr(f.MapScrollX) +
                 "," + vstr::intToStr(f.MapScrollY);
    return Flow::Done;
}

TForm3::Flow TForm3::DoAddMap() {
    CountInstruction();
    TForm1& f = *Form1;
    resolve(*this, 1, 4);
    const int x = vstr::toIntDef(Prm1, 0), y = vstr::toIntDef(Prm2, 0);
    TraceLine += vstr::intToStr(x) + "," + vstr::intToStr(y) + "," + Prm3;
    if (!vscreen::pictureExists(Prm3)) {
        TraceLine += W(" <--- arquivo não encontrado");
        return Flow::Done;
    }
    f.LoadImage(Prm3, f.GrpTmp);
    Bitmap& pic = f.GrpTmp->bitmap();
    // Both transparency fields must be set before the draw below, or the piece would bring its
    // magenta into the map.
    pic.Transparent = true;
    pic.TransparentColor = clMagenta;
    // The piece is drawn into the map's own bitmap, so later DoPicMap copies and SaveMapPicture
    // include it.
    f.MapJog->bitmap().canvas().draw(x, y, pic);
    f.MapJog->update();
    // Without a name there is nothing to save to.
    if (!Prm4.empty()) f.MapJog->bitmap().saveToFile(vpath::inside(f.ImageDir, Prm4));
    TraceLine += "," + Prm4;
    return Flow::Done;
}

// Does nothing while there is no save name or no map picture. The name comes from DoLoadMap, so
// loading another map also changes the file written here.
void TForm3::SaveMapPicture() {
    TForm1& f = *Form1;
    if (f.MapSaveName.empty() || f.MapJog->bitmap().empty()) return;
    f.MapJog->bitmap().saveToFile(vpath::inside(f.ImageDir, f.MapSaveName));
}
