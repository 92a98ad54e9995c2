// Snapshots of the screen as JPEG files ("getfoto", "tirafoto").
#include <cstdio>

#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "platform/jpeg.h"
#include "platform/shell.h"
#include "player/form1.h"
#include "player/form10.h"

// Saves the current picture of the screen as a JPEG in the adventure folder. DoSnapshot works out
// the file name and picks the bitmap by display mode, then SaveBitmapAsJpeg normalises the
// extension and writes the file through a temporary one. A mode without a bitmap, or an empty
// bitmap, writes nothing.
void registerSnapshotWords(WordTable& t) {
    t.add("getfoto", &TForm3::DoSnapshot);
    t.add("tirafoto", &TForm3::DoSnapshot);
}

void TForm3::SaveBitmapAsJpeg(const std::string& FileName, const Bitmap& Picture) {
    // The extension of the name's last part becomes ".jpg".
    std::string name = FileName;
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder: "foto.png" becomes "foto.jpg", while
    // "pics.v2/foto" becomes "pics.v2/foto.jpg".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    name += ".jpg";
    const std::string file = vpath::inside(Form1->AdvDir, name);
    // Encoded beside the old file and renamed over it only once complete.
    const std::string tmp = file + ".tmp~";
    try {
        vjpeg::saveToFile(Picture, tmp, 90);
    } catch (...) {
        // A half-written temporary file is removed before the error goes on to the caller.
        std::remove(vpath::resolve(tmp).c_str());
        throw;
    }
    const std::string from = vpath::resolve(tmp);
    const bool renamed = std::rename(from.c_str(), vpath::resolve(file).c_str()) == 0;
    vpath::noteFileChange();
    if (!renamed) {
        std::remove(from.c_str());
        throw EFOpenError("Cannot create file \"" + name + "\"");
    }
}

TForm3::Flow TForm3::DoSnapshot() {
    CountInstruction();
    // Prm1 points to a register, and that register's content is the file name.
    const std::string p1 = RegIndexOf(Prm1);
    std::string p2 = RegValueOf(Prm2);
    if (p2.empty()) p2 = "tel";
    std::string name = "foto.jpg";
    if (!p1.empty()) {
        name = at(Form1->Registers, vstr::toIntDef(p1, 0));
        // Keeps a foreign extension in the name: "foto.png" is saved as "foto.png.jpg", since only
        // the last extension is replaced later.
        if (name.find(".jpg") == std::string::npos) name += ".jpg";
    }
    TForm1& f = *Form1;
    const Bitmap* picture = nullptr;
    const bool tel = p2 == "tel", buf = p2 == "buf";
    // "tel" takes the displayed picture and "buf" the drawing buffer behind it; other values do
    // nothing.
    if (!tel && !buf) return Flow::Done;
    if (f.Modelo == "1")
        picture = tel ? &f.Tela->bitmap() : f.ScreenBmp.get();
    else if (f.Modelo == "3")
        picture = tel ? &f.Tela3->bitmap() : &f.TelMod3;
    else if (f.Modelo == "4" && Form10)
        picture = tel ? &Form10->Monitor->bitmap() : &Form10->Surface;
    if (picture && !picture->empty()) SaveBitmapAsJpeg(name, *picture);
    return Flow::Done;
}

