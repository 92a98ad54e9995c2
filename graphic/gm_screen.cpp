// Screen output of the graphic mode: the shared colours and font, clearing,
// showing and copying the buffer, snapshots, pictures and shapes. Every
// copy and fill works on scanlines.
#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "graphic/gm_words.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "player/form1.h"

using Flow = TForm17::Flow;

namespace {

// Looks for the extension anywhere in the text and minds its case: "porta.gif" counts as a
// picture, while "porta.GIF" does not and DoShape then writes it as plain text.
bool isPictureName(const std::string& s) {
    for (const char* ext : {".png", ".gif", ".jpg", ".bmp"})
        if (s.find(ext) != std::string::npos) return true;
    return false;
}

// A picture file of the adventure that exists and stays inside its folder.
bool pictureExists(const std::string& name) {
    return vpath::isInside(Form1->AdvDir, name) && vpath::fileExists(Form1->AdvDir + name);
}

}  // namespace

// The two halves of the parameters treat empty text differently. An empty name, size or colour
// keeps the current setting, but an empty style parameter switches that style off and any text
// switches it on. Just the shared settings change here; the canvases pick them up later, for
// instance in a whole clear or in DrawLinkedText.
Flow TForm17::DoFont() {
    std::string p[6];
    for (int k = 0; k < 6; ++k) p[k] = Form3->RegValueOf(Param[static_cast<size_t>(k)]);
    if (!p[0].empty()) Form1->FontName = p[0];
    if (!p[1].empty()) Form1->FontSize = vstr::toInt(p[1]);
    if (!p[2].empty()) Form1->TextColor = p[2];
    Form1->FontBold = !p[3].empty();
    Form1->FontItalic = !p[4].empty();
    Form1->FontUnderline = !p[5].empty();
    return Flow::Done;
}

Flow TForm17::DoBgColor() {
    std::string p1 = Form3->RegValueOf(Param[0]);
    if (p1.empty()) p1 = "000000";
    // Converted before anything is stored, so a text that the conversion refuses leaves the shared
    // colour and both brushes as they were.
    const TColor c = vcolour::fromText(p1);
    Form1->BgColor = p1;
    Tela->bitmap().canvas().BrushColor = c;
    Buf.canvas().BrushColor = c;
    return Flow::Done;
}

// Form1 keeps the size as the script gave it and the canvases get the scaled one. clearBox and
// DrawLinkedText scale Form1's value again, so storing the scaled size there would scale it twice.
Flow TForm17::DoFontSize() {
    Form1->FontSize = NumEF(Form3->RegValueOf(Param[0]), "10", 10);
    const int size = Scaled(Form1->FontSize);
    Tela->bitmap().canvas().Font.Size = size;
    Buf.canvas().Font.Size = size;
    return Flow::Done;
}

Flow TForm17::DoFontFace() {
    std::string p1 = Form3->RegValueOf(Param[0]);
    if (p1.empty()) p1 = "Courier New";
    Form1->FontName = p1;
    Tela->bitmap().canvas().Font.Name = p1;
    Buf.canvas().Font.Name = p1;
    return Flow::Done;
}

// The style is read by position, not by searching: 'B' must come first, 'I' second and 'U' third,
// all capitals. "BiU" gives bold and underlined, "B" gives bold alone, and the default "biu" turns
// all three off.
Flow TForm17::DoFontStyle() {
    std::string p1 = Form3->RegValueOf(Param[0]);
    if (p1.empty()) p1 = "biu";
    Form1->FontBold = p1.size() > 0 && p1[0] == 'B';
    Form1->FontItalic = p1.size() > 1 && p1[1] == 'I';
    Form1->FontUnderline = p1.size() > 2 && p1[2] == 'U';
    FontSpec& b = Buf.canvas().Font;
    b.Bold = Form1->FontBold;
    b.Italic = Form1->FontItalic;
    b.Underline = Form1->FontUnderline;
    FontSpec& t = Tela->bitmap().canvas().Font;
    t.Bold = b.Bold;
    t.Italic = b.Italic;
    t.Underline = b.Underline;
    return Flow::Done;
}

// Just the text is kept, with no conversion here; DrawLinkedText turns it into a colour when it
// reaches a link.
Flow TForm17::DoLinkColor() {
    const std::string p1 = Form3->RegValueOf(Param[0]);
    Form1->LinkColor = p1.empty() ? "FFFFFF" : p1;
    return Flow::Done;
}

Flow TForm17::DoVLinkColor() {
    const std::string p1 = Form3->RegValueOf(Param[0]);
    Form1->VLinkColor = p1.empty() ? "FFFFFF" : p1;
    return Flow::Done;
}

// Works like DoBgColor, but on the font colour of both canvases; the conversion again comes before
// the setting changes.
Flow TForm17::DoTextColor() {
    std::string p1 = Form3->RegValueOf(Param[0]);
    if (p1.empty()) p1 = "FFFFFF";
    const TColor c = vcolour::fromText(p1);
    Form1->TextColor = p1;
    Buf.canvas().Font.Color = c;
    Tela->bitmap().canvas().Font.Color = c;
    return Flow::Done;
}

// Shared by DoClearScreen and DoClearBuf. The first parameter picks the form: "box" clears a
// rectangle, anything else is the colour of a whole clear, with empty text meaning the shared
// background.
void TForm17::clearBox(Bitmap& target, bool screen) {
    std::string p[6];
    for (int k = 0; k < 6; ++k) p[k] = Form3->RegValueOf(Param[static_cast<size_t>(k)]);
    Canvas& c = target.canvas();
    if (p[0] != "box") {
        const TColor colour = vcolour::fromText(p[0].empty() ? Form1->BgColor : p[0]);
        // A whole clear also puts the shared font on the target's canvas. This is where a name,
        // size or colour that DoFont merely recorded starts to show in later drawing.
        c.Font.Color = vcolour::fromText(Form1->TextColor);
        c.Font.Name = Form1->FontName;
        c.Font.Size = Scaled(Form1->FontSize);
        if (!screen) target.pixelFormat = PixelFormat::pf24bit;
        c.BrushColor = colour;
        // The extent is that of Tela's bitmap for both targets, in real pixels, so it is not
        // scaled again.
        gmpix::fill(target, 0, 0, Tela->bitmap().width(), Tela->bitmap().height(), colour);
        // The whole buffer cleared is a new level: the grid empties too.
        if (!screen) ClearGrid();
        return;
    }
    // After "box" the parameters move up by one: colour, left, top, width, height. Empty sizes
    // fall back to the screen's. This form leaves the font and the grid alone, so a part of a
    // level can be wiped without losing its recorded tiles.
    const TColor colour = vcolour::fromText(p[1].empty() ? Form1->BgColor : p[1]);
    const int x = Scaled(NumEF(p[2], "0", 0));
    const int y = Scaled(NumEF(p[3], "0", 0));
    const int w = Scaled(NumEF(p[4], "", ScreenWidth));
    const int h = Scaled(NumEF(p[5], "", ScreenHeight));
    c.BrushColor = colour;
    gmpix::fill(target, x, y, w, h, colour);
}

Flow TForm17::DoClearScreen() {
    clearBox(Tela->bitmap(), true);
    Tela->update();
    return Flow::Done;
}

Flow TForm17::DoClearBuf() {
    clearBox(Buf, false);
    return Flow::Done;
}

// Brings the buffer to the screen. FrameCount goes up for a partial copy as well as for a whole
// one.
Flow TForm17::DoRefresh() {
    ++FrameCount;
    std::string p[4];
    for (int k = 0; k < 4; ++k) p[k] = Form3->RegValueOf(Param[static_cast<size_t>(k)]);
    Bitmap& screen = Tela->bitmap();
    // The first parameter alone decides: when it is empty the whole buffer is copied and the other
    // three are ignored.
    if (p[0].empty()) {
        gmpix::copySame(screen, Buf, 0, 0, Buf.width(), Buf.height());
        Tela->update();
        // Lets waiting events run once the frame is shown. Their handlers may change this object's
        // state before the call returns, so nothing read earlier should be relied on after it.
        vapp::processMessages();
        return Flow::Done;
    }
    // One rectangle serves as both source and destination, so the part keeps its place. The
    // numbers are in script units and are scaled here.
    gmpix::copySame(screen, Buf, Scaled(NumEF(p[0], "", 0)), Scaled(NumEF(p[1], "0", 0)),
                    Scaled(NumEF(p[2], "", ScreenWidth)), Scaled(NumEF(p[3], "", ScreenHeight)));
    Tela->repaint();
    return Flow::Done;
}

// The reverse of DoRefresh: the screen goes into the buffer, so that later drawing can build on
// what is visible. Again an empty first parameter means everything.
Flow TForm17::DoCopyScreen() {
    std::string p[4];
    for (int k = 0; k < 4; ++k) p[k] = Form3->RegValueOf(Param[static_cast<size_t>(k)]);
    const Bitmap& screen = Tela->bitmap();
    if (p[0].empty()) {
        gmpix::copySame(Buf, screen, 0, 0, screen.width(), screen.height());
        return Flow::Done;
    }
    gmpix::copySame(Buf, screen, Scaled(NumEF(p[0], "", 0)), Scaled(NumEF(p[1], "0", 0)),
                    Scaled(NumEF(p[2], "", ScreenWidth)), Scaled(NumEF(p[3], "", ScreenHeight)));
    Tela->repaint();
    return Flow::Done;
}

Flow TForm17::DoSnapshot() {
    // Takes the register's index, not its value, because the file name is read from that register
    // below. Without an index the name stays "foto.jpg".
    const std::string p1 = Form3->RegIndexOf(Param[0]);
    std::string p2 = Form3->RegValueOf(Param[1]);
    if (p2.empty()) p2 = "tel";
    std::string name = "foto.jpg";
    if (!p1.empty()) {
        name = at(Form1->Registers, vstr::toIntDef(p1, 0));
        // The extension is added unless ".jpg" already occurs somewhere in the name: "sala"
        // becomes "sala.jpg" and "sala.jpg" stays as it is.
        if (name.find(".jpg") == std::string::npos) name += ".jpg";
    }
    // A source word other than "tel" or "buf" saves nothing and raises no error.
    if (p2 == "tel")
        SaveJpeg(name, Tela->bitmap());
    else if (p2 == "buf")
        SaveJpeg(name, Buf);
    return Flow::Done;
}

// Serves both "tela" and "buffer"; the word of the line picks the target. A missing name or file
// leaves the target untouched and the script goes on.
Flow TForm17::DoPicture() {
    const std::string p1 = Form3->RegValueOf(Param[0]);
    if (p1.empty() || !pictureExists(p1)) return Flow::Done;
    // Loading processes messages: a click may run another line meanwhile.
    const bool screen = LineWord == "tela";
    LoadPictureToImage(p1, BufShp);
    Bitmap& target = screen ? Tela->bitmap() : Buf;
    // The picture is stretched over the whole scaled screen area, so its own proportions are not
    // kept.
    gmpix::drawStretched(target, 0, 0, Scaled(ScreenWidth), Scaled(ScreenHeight), BufShp->bitmap(), true);
    // A picture drawn into the buffer needs no update, as it becomes visible with the next
    // refresh.
    if (&target == &Tela->bitmap()) Tela->update();
    return Flow::Done;
}

// The first parameter is either a picture's name or a text to write. Both branches leave the drawn
// size in w and h, which the hot area at the end needs.
Flow TForm17::DoShape() {
    std::string p[7];
    for (int k = 0; k < 7; ++k) p[k] = Form3->RegValueOf(Param[static_cast<size_t>(k)]);
    if (p[0].empty()) p[0] = "vazio.bmp";
    const int x = Scaled(NumEF(p[1], "0", 0));
    const int y = Scaled(NumEF(p[2], "0", 0));
    int w = 0, h = 0;
    if (isPictureName(p[0])) {
        // Returns before the hot area is added, so a missing picture leaves no invisible spot to
        // click.
        if (!pictureExists(p[0])) return Flow::Done;
        LoadPictureToImage(p[0], BufShp);
        const Bitmap& pic = BufShp->bitmap();
        // An empty size takes the picture's own, and a text that is no number counts as 0. Either
        // way the result is scaled.
        w = Scaled(p[3].empty() ? pic.width() : vstr::toIntDef(p[3], 0));
        h = Scaled(p[4].empty() ? pic.height() : vstr::toIntDef(p[4], 0));
        gmpix::drawStretched(Buf, x, y, w, h, pic, true);
    } else {
        Canvas& c = Buf.canvas();
        // Measured with the buffer's font, whose size is already scaled, so w and h must not be
        // scaled again.
        w = c.textWidth(p[0]);
        h = c.textHeight(p[0]);
        // The text is written with its background filled. The earlier brush state is put back so
        // that later text is not affected.
        const bool clear = c.BrushClear;
        c.BrushClear = false;
        c.textOut(x, y, p[0]);
        c.BrushClear = clear;
        // A text with a target is underlined in its own colour, 6 pixels above the bottom of its
        // box: at y 100 with height 20 the line lies at 114.
        if (!p[5].empty()) {
            c.PenColor = c.Font.Color;
            c.PenWidth = 0;
            c.moveTo(x, y + h - 6);
            c.lineTo(x + w, y + h - 6);
        }
    }
    // Without a target nothing becomes clickable, whether it is a picture or a text.
    if (!p[5].empty()) AddHotArea(x, y, w, h, p[0], p[5], p[6]);
    return Flow::Done;
}

void registerGmScreenWords(GmWordTable& t) {
    t.add("shape=", &TForm17::DoShape);
    t.add("shape", &TForm17::DoShape);
    t.add("fonte=", &TForm17::DoFont);
    t.add("font=", &TForm17::DoFont);
    t.add("corfnd=", &TForm17::DoBgColor);
    t.add("fntsize=", &TForm17::DoFontSize);
    t.add("fntface=", &TForm17::DoFontFace);
    t.add("fntsty=", &TForm17::DoFontStyle);
    t.add("corlnk=", &TForm17::DoLinkColor);
    t.add("corvzk=", &TForm17::DoVLinkColor);
    t.add("cortxt=", &TForm17::DoTextColor);
    t.add("cleartela", &TForm17::DoClearScreen);
    t.add("clearscreen", &TForm17::DoClearScreen);
    t.add("clearbuf", &TForm17::DoClearBuf);
    t.add("refresh", &TForm17::DoRefresh);
    for (const char* w : {"copytel", "copytela", "copyscreen"}) t.add(w, &TForm17::DoCopyScreen);
    t.add("getfoto", &TForm17::DoSnapshot);
    t.add("tirafoto", &TForm17::DoSnapshot);
    // Both words lead to one method, which tells them apart by LineWord; renaming "tela" here
    // means changing the comparison in DoPicture too.
    t.add("tela", &TForm17::DoPicture);
    t.add("buffer", &TForm17::DoPicture);
}
