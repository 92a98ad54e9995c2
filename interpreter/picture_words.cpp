// Screen pictures: pictures and text boxes on the screen, the functions area,
// the panel picture and the map; the head-up picture with its clickable areas;
// loading the screen buffer and the spare buffer and copying between them; a
// picture shown as the whole screen with a click script.
#include <QLabel>

#include "common/colour.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/form10.h"
#include "player/links.h"

using vscreen::num;

namespace {

// Trace suffix for a second parameter that is not one of the surface words. The string is built on
// the first call and handed out by reference after that.
const std::string& noSurfaceText() {
    static const std::string text = W(" <--- não indicou o local tel/fnc/tel!");
    return text;
}

// The four targets display accepts. tel follows the display mode, while fnc, pan and map lead to
// TelCmd, Imp and MapJog whatever the mode is.
bool isSurfaceWord(const std::string& w) { return w == "tel" || w == "fnc" || w == "pan" || w == "map"; }

// The folder check runs first, so a name that leads out of AdvDir is refused before the file
// system is asked about it.
bool scriptFileExists(const std::string& name) {
    return vpath::isInside(Form1->AdvDir, name + ".scp") && vpath::fileExists(Form1->AdvDir + name + ".scp");
}

// Loads a picture of the picture folder into the loading picture; one that
// cannot be read leaves it empty rather than holding the previous one.
Bitmap& loadIntoBufShp(const std::string& file) {
    TForm1& f = *Form1;
    f.BufShp->clearPicture();
    f.LoadImage(file, f.BufShp);
    // The reference points into the shared BufShp, so the next load replaces the picture under any
    // reference still held.
    return f.BufShp->bitmap();
}

}  // namespace

// Spellings with and without the equals sign share a handler, so the handlers need not look at
// which one was written. hud= is registered here only with the sign.
void registerPictureWords(WordTable& t) {
    t.add("display", &TForm3::DoDisplay);
    t.add("display=", &TForm3::DoDisplay);
    t.add("hud=", &TForm3::DoHud);
    t.add("loadbuftela", &TForm3::DoLoadBufTela);
    t.add("loadbuftela=", &TForm3::DoLoadBufTela);
    t.add("loadbufesp", &TForm3::DoLoadBufEsp);
    t.add("loadbufesp=", &TForm3::DoLoadBufEsp);
    t.add("getbufesp", &TForm3::DoGetBufEsp);
    t.add("getbufesp=", &TForm3::DoGetBufEsp);
    for (const char* w : {"telpos=", "telloc=", "tela=", "telpos", "telloc", "tela"}) t.add(w, &TForm3::DoFullScreen);
}

// Splits into a picture branch and a text box branch once the first parameter is resolved.
// Parameters are resolved and defaulted in place, so later lines and the trace see the changed
// values. A bad file, surface or size is noted in TraceLine and returns Flow::Done, just as a
// finished drawing does.
TForm3::Flow TForm3::DoDisplay() {
    CountInstruction();
    TForm1& f = *Form1;
    const std::string& mode = f.Modelo;
    // $ stands for the current text: Msgz in mode 1, the joined lines of Memo3 in modes 3 and 4.
    // In mode 2 it stays a plain $. Text taken this way does not go through RegValueOf, unlike a
    // parameter written out.
    if (Prm1 == "$") {
        if (mode == "1")
            Prm1 = Msgz;
        else if (mode == "3" || mode == "4")
            Prm1 = vlines::join(f.Memo3);
    } else {
        Prm1 = RegValueOf(Prm1);
    }
    for (int k = 2; k <= 9; ++k) Prm(k) = RegValueOf(Prm(k));
    const int x = num(Prm3, "0", 0);
    const int y = num(Prm4, "0", 0);

    if (vscreen::isPictureName(Prm1)) {
        if (!vscreen::pictureExists(Prm1)) {
            TraceLine += Prm1 + W(" <--- arquivo inexistente!");
            return Flow::Done;
        }
        TraceLine += Prm1;
        if (!isSurfaceWord(Prm2)) {
            TraceLine += "," + Prm2 + noSurfaceText();
            return Flow::Done;
        }
        TraceLine += "," + Prm2 + "," + vstr::intToStr(x) + "," + vstr::intToStr(y);

        // Mode 2 collects an HTML page, so the picture becomes an img tag and x and y play no
        // part. It is still loaded, because its own size fills in a missing width or height.
        if (mode == "2" && Prm2 == "tel") {
            const Bitmap& pic = loadIntoBufShp(Prm1);
            // Each missing side is filled in separately, without keeping proportions. A picture of
            // 200 by 100 with width 50 and no height gives width=50 height=100.
            Prm6 = " height=" + (Prm6.empty() ? vstr::intToStr(pic.height()) : Prm6);
            Prm5 = " width=" + (Prm5.empty() ? vstr::intToStr(pic.width()) : Prm5);
            std::string tag = "<img src=" + f.AdvURL + Prm1 + Prm5 + Prm6 + " border=0 ";
            if (Prm7 == "left" || Prm7 == "right")
                tag += "align=" + Prm7;
            else if (Prm7 == "center")
                tag = "<div align=center>" + tag + "></div";
            // The centred case has already closed the img tag and left its closing div one
            // character short, so this single > completes whichever tag comes last.
            tag += ">";
            TraceLine += "," + Prm5 + "," + Prm6 + "," + Prm7 + "," + Prm8 + "," + Prm9;
            f.HtmlPage.push_back(tag);
            return Flow::Done;
        }

        int width = num(Prm5, "0", 0);
        int height = num(Prm6, "0", 0);
        // On the mode 3 page y counts from PrintY, so the bottom edge is the sum of all three: y
        // 10, PrintY 900 and height 200 put 1110 against the page limit.
        if (!vscreen::drawableSize(width, height) ||
            (Prm2 == "tel" && mode == "3" &&
             vnum::add(vnum::add(y, f.PrintY), height) > vscreen::maxPageHeight())) {
            TraceLine += vscreen::outOfRange();
            return Flow::Done;
        }
        // Turns false for tel in a mode without a branch here, such as 4. Nothing was drawn then,
        // so BufShp may hold an unrelated picture and its size must not be reported.
        bool drawn = true;
        if (Prm2 == "tel") {
            if (mode == "1")
                f.AppendImage(Prm1, x, y, width, height, f.Tela);
            else if (mode == "3")
                f.AppendImage(Prm1, vnum::add(x, f.PrintX), vnum::add(y, f.PrintY), width, height, f.TelMod3);
            else
                drawn = false;
        } else if (Prm2 == "fnc") {
            f.AppendImage(Prm1, x, y, width, height, f.TelCmd);
        } else if (Prm2 == "pan") {
            f.AppendImage(Prm1, x, y, width, height, f.Imp);
        } else {
            f.AppendImage(Prm1, x, y, width, height, f.MapJog);
            SaveMapPicture();
        }
        // The size it was drawn at: 0 stands for the picture's own.
        if (drawn) {
            if (width == 0) width = f.BufShp->bitmap().width();
            if (height == 0) height = f.BufShp->bitmap().height();
        }
        TraceLine += "," + vstr::intToStr(width) + "," + vstr::intToStr(height);
        return Flow::Done;
    }

    // A text box.
    std::string& text = Prm1;
    vscreen::convertMarkers(text, false);
    // At most the first five bytes go to the trace. substr(0, 5) is valid on an empty string,
    // which is why the empty check can come after it.
    TraceLine += text.substr(0, 5);
    if (text.empty()) {
        TraceLine += W(" <--- texto/frase inexistente!");
        return Flow::Done;
    }
    TraceLine += "," + Prm2;
    if (!isSurfaceWord(Prm2)) {
        TraceLine += noSurfaceText();
        return Flow::Done;
    }
    TraceLine += "," + vstr::intToStr(x) + "," + vstr::intToStr(y);

    // Stands in for a width of 0. In mode 3 it is what remains to the right of PrintX: a page 800
    // wide with PrintX at 50 gives 750. The map, and tel in modes 2 and 4, keep 0.
    int defaultWidth = 0;
    if (Prm2 == "tel" && mode == "3")
        defaultWidth = vnum::sub(f.TelMod3.width(), f.PrintX);
    else if (Prm2 == "tel" && mode == "1")
        defaultWidth = f.ScreenBmp->width();
    else if (Prm2 == "fnc")
        defaultWidth = f.PanelBmp->width();
    else if (Prm2 == "pan")
        defaultWidth = f.Imp->bitmap().width();
    int width = num(Prm5, "0", 0);
    if (width == 0) width = defaultWidth;
    int height = num(Prm6, "0", 0);
    if (height == 0) height = TxtFontSize;
    TxtFontSize = num(Prm7, f.FontSize);
    if (Prm8.empty()) Prm8 = f.TextColor;
    // In the HTML branch below only capitals at fixed places switch a style on, so this default
    // means plain text there. BIU gives all three styles and bIu gives italic alone.
    if (Prm9.empty()) Prm9 = "biu";
    TraceLine += vstr::intToStr(x) + "," + vstr::intToStr(y) + ",";

    if (Prm2 == "tel") {
        if (mode == "1") {
            f.PrintTextGraphic(text, Prm8, Prm9, f.BgColor, x, y, width, height, TxtFontSize, f.Tela);
        } else if (mode == "3") {
            if (vnum::add(y, height) > vscreen::maxPageHeight()) {
                TraceLine += vscreen::outOfRange();
                return Flow::Done;
            }
            f.PrintTextGraphic(text, Prm8, Prm9, f.BgColor, x, y, width, height, TxtFontSize, f.TelMod3);
        } else if (mode == "2") {
            // Authors write HTML in their texts on purpose: it goes in as written.
            const char q = '"';
            std::string line = "<font face=" + f.FontName + " color=#" + Prm8 + " style=" + q + "font-Size:" +
                               Prm7 + "px; " + q + ">";
            const bool bold = Prm9.size() > 0 && Prm9[0] == 'B';
            const bool italic = Prm9.size() > 1 && Prm9[1] == 'I';
            const bool underline = Prm9.size() > 2 && Prm9[2] == 'U';
            if (bold) line += "<b>";
            if (italic) line += "<em>";
            if (underline) line += "<u>";
            line += text;
            // Closed in the reverse order of opening, so the tags nest properly.
            if (underline) line += "</u>";
            if (italic) line += "</em>";
            if (bold) line += "</b>";
            line += "</font>";
            f.HtmlPage.push_back(line);
            TraceLine += Prm5 + "," + Prm6 + "," + Prm7 + "," + Prm8 + "," + Prm9;
            return Flow::Done;
        }
    } else if (Prm2 == "fnc") {
        f.PrintTextGraphic(text, Prm8, Prm9, f.BgColor, x, y, width, height, TxtFontSize, f.TelCmd);
    } else if (Prm2 == "pan") {
        f.PrintTextGraphic(text, Prm8, Prm9, f.BgColor, x, y, width, height, TxtFontSize, f.Imp);
    } else {
        f.PrintTextGraphic(text, Prm8, Prm9, f.BgColor, x, y, width, height, TxtFontSize, f.MapJog);
        SaveMapPicture();
    }
    TraceLine += vstr::intToStr(width) + "," + vstr::intToStr(height) + "," + Prm7 + "," + Prm8 + "," + Prm9;
    f.Msg->clear();
    return Flow::Done;
}

// The first parameter selects the action: empty draws the head-up picture, on and off set its Tag,
// fig and lnk copy a picture into it, and any other value is taken as the file of a new head-up
// picture.
TForm3::Flow TForm3::DoHud() {
    CountInstruction();
    TForm1& f = *Form1;
    Prm1 = RegValueOf(Prm1);
    Bitmap& hud = f.Hud->bitmap();
    // Draws onto the back buffer ScreenBmp with magenta left out. Tela does not change here; in
    // mode 1 refresh brings the buffer to it.
    auto drawHud = [&] {
        hud.Transparent = true;
        hud.TransparentColor = clMagenta;
        f.ScreenBmp->canvas().draw(f.HudX, f.HudY, hud);
    };
    if (Prm1.empty()) {
        drawHud();
        return Flow::Done;
    }
    if (Prm1 == "off") {
        // Only the Tag changes. What was already drawn into ScreenBmp stays until something covers
        // it.
        f.Hud->Tag = 0;
        return Flow::Done;
    }
    if (Prm1 == "on") {
        TraceLine += "on";
        f.Hud->Tag = 1;
        drawHud();
        return Flow::Done;
    }
    if (Prm1 == "lnk" || Prm1 == "fig") {
        for (int k = 2; k <= 8; ++k) Prm(k) = RegValueOf(Prm(k));
        if (!vscreen::pictureExists(Prm2)) return Flow::Done;
        const Bitmap& pic = loadIntoBufShp(Prm2);
        const int x = num(Prm3, "0", 0);
        const int y = num(Prm4, "0", 0);
        // A missing side takes the picture's own size, and the copy below stretches to fit: a
        // picture of 100 by 50 with width 200 and no height is drawn at 200 by 50.
        const int width = num(Prm5, pic.width());
        const int height = num(Prm6, pic.height());
        if (!vscreen::drawableSize(width, height)) {
            TraceLine += vscreen::outOfRange();
            return Flow::Done;
        }
        hud.canvas().copyRect(x, y, width, height, pic, 0, 0, pic.width(), pic.height());
        vapp::processMessages();
        if (Prm1 == "fig") return Flow::Done;
        if (Prm8.empty()) Prm8 = "1";
        const int cursor = vstr::toInt(Prm8);
        // Clickable areas come from two separate slot ranges, each with its own counter. PanMode
        // decides which one is used.
        const int s = f.PanMode.empty() ? TakeLinkSlot(f.NextLinkVsr, kLinksVsr) : TakeLinkSlot(f.NextLinkTel, kLinksTel);
        // A fresh record: no content, pressed picture or sound of the slot's earlier use.
        TLink& slot = f.Links[s];
        slot = TLink();
        // Only the low byte is kept, so 257 is stored as 1.
        slot.CursorIdx = cursor & 0xFF;
        slot.Kind = "lnk";
        slot.X = x;
        slot.Y = y;
        slot.Width = width;
        slot.Height = height;
        slot.Link = Prm7;
        slot.Active = true;
        return Flow::Done;
    }
    // A picture file for the head-up picture.
    if (!vscreen::pictureExists(Prm1)) return Flow::Done;
    f.LoadImage(Prm1, f.Hud);
    // The file is loaded in every mode, but its position is taken only in mode 1. Elsewhere HudX
    // and HudY keep their values.
    if (f.Modelo != "1") return Flow::Done;
    if (Prm2.empty()) Prm2 = "0";
    Prm2 = RegValueOf(Prm2);
    Prm3 = RegValueOf(Prm3);
    f.HudX = num(Prm2, "0", 0);
    f.HudY = num(Prm3, "0", 0);
    TraceLine += vstr::intToStr(f.HudX) + "," + vstr::intToStr(f.HudY);
    return Flow::Done;
}

// Fills ScreenBmp whatever the display mode and leaves Tela alone, so in mode 1 the picture
// appears with the next refresh. A missing file leaves the buffer as it was.
TForm3::Flow TForm3::DoLoadBufTela() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    if (vscreen::pictureExists(Prm1)) Form1->LoadImageToBitmap(Prm1, *Form1->ScreenBmp);
    return Flow::Done;
}

// Fills SpareBitmap, the source DoGetBufEsp copies from, so this has to run before that copy.
TForm3::Flow TForm3::DoLoadBufEsp() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    if (vscreen::pictureExists(Prm1)) Form1->LoadImageToBitmap(Prm1, SpareBitmap);
    return Flow::Done;
}

// Copies a block of SpareBitmap into ScreenBmp without scaling. The order is target x and y,
// source x and y, width and height: 10,20,0,0,64,32 puts the top left 64 by 32 block at 10,20.
TForm3::Flow TForm3::DoGetBufEsp() {
    CountInstruction();
    TForm1& f = *Form1;
    for (int k = 1; k <= 6; ++k) Prm(k) = RegValueOf(Prm(k));
    const int x = num(Prm1, "0", 0);
    const int y = num(Prm2, "0", 0);
    const int sx = num(Prm3, "0", 0);
    const int sy = num(Prm4, "0", 0);
    // A missing width or height means that of Tela, not that of the spare picture.
    const int w = num(Prm5, f.Tela->width());
    const int h = num(Prm6, f.Tela->height());
    if (!vscreen::drawableSize(w, h)) {
        TraceLine += vscreen::outOfRange();
        return Flow::Done;
    }
    f.ScreenBmp->canvas().copyRect(x, y, w, h, SpareBitmap, sx, sy, w, h);
    return Flow::Done;
}

// Both file checks come before ClickScript or a surface is touched, so a wrong name leaves the
// previous screen and its click script in place.
TForm3::Flow TForm3::DoFullScreen() {
    CountInstruction();
    TForm1& f = *Form1;
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    TraceLine += Prm1;
    if (!vscreen::pictureExists(Prm1)) {
        TraceLine += W(" <--- arquivo não existe");
        return Flow::Done;
    }
    // Resolved before the check, which needs the final script name.
    Prm2 = f.ResolveMoveWord(Prm2);
    if (!Prm2.empty() && !scriptFileExists(Prm2)) {
        TraceLine += "," + Prm2 + W(" <--- script não existe");
        return Flow::Done;
    }
    // Assigned even when empty, which removes the click script of the picture shown before.
    f.ClickScript = Prm2;

    const std::string& mode = f.Modelo;
    if (mode == "1") {
        const Bitmap& pic = loadIntoBufShp(Prm1);
        // Stretched to the size of Tela without keeping proportions. The buffer is filled first
        // and then copied to the screen, so both agree and a later refresh does not bring back the
        // old picture.
        f.ScreenBmp->canvas().copyRect(0, 0, f.Tela->width(), f.Tela->height(), pic, 0, 0, pic.width(), pic.height());
        f.Tela->bitmap().canvas().draw(0, 0, *f.ScreenBmp);
        f.Tela->update();
    } else if (mode == "2") {
        // Only a width is written, so the browser works out the height from the picture's
        // proportions.
        const std::string img =
            "<img src=" + f.AdvURL + Prm1 + " width=" + f.Setting(SL::VisorWidth) + "px border=0>";
        f.HtmlPage.push_back(Prm2.empty() ? img : "<a href=Scp=" + Prm2 + ">" + img + "</a>");
    } else if (mode == "3") {
        const Bitmap& pic = loadIntoBufShp(Prm1);
        f.TelMod3.canvas().draw(0, f.PrintY, pic);
        // Moves the print position below the picture: with PrintY at 300, a picture 200 high
        // leaves it at 500 for whatever follows.
        f.PrintY = vnum::add(f.PrintY, pic.height());
    } else if (mode == "4") {
        const Bitmap& pic = loadIntoBufShp(Prm1);
        Bitmap& surface = Form10->Surface;
        Canvas& c = surface.canvas();
        // The whole surface is filled first, so nothing of an earlier picture remains below a
        // shorter new one.
        c.BrushColor = vcolour::fromText(f.BgColor);
        c.BrushClear = false;
        c.fillRect(0, 0, MonSurfaceW, MonSurfaceH);
        // An empty picture draws nothing and leaves the whole surface to the text box.
        long long h = 0;
        // Scales the height along with the width: a 400 by 300 picture on a surface 800 wide
        // becomes 600 high. The product is formed in 64 bits, and the range check comes before h
        // is cast to int.
        if (pic.width() > 0) h = static_cast<long long>(MonSurfaceW) * pic.height() / pic.width();
        if (!vscreen::drawableSize(MonSurfaceW, h)) {
            TraceLine += vscreen::outOfRange();
            return Flow::Done;
        }
        if (h > 0) c.copyRect(0, 0, MonSurfaceW, static_cast<int>(h), pic, 0, 0, pic.width(), pic.height());
        // The text box takes what is left under the picture. At Zoom 1, with a surface of 800 by
        // 600 and h 400, it starts at 5,408 and measures 792 by 187.
        MonBoxX = vscreen::zoomed(5, Zoom);
        MonBoxY = vnum::add(vscreen::zoomed(8, Zoom), static_cast<int>(h));
        MonBoxW = vnum::sub(MonSurfaceW, vscreen::zoomed(8, Zoom));
        MonBoxH = vnum::sub(vnum::sub(MonSurfaceH, MonBoxY), vscreen::zoomed(5, Zoom));
    }
    return Flow::Done;
}
