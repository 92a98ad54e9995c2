// Picture loading by file extension: PNG through the program's own reader,
// JPEG, BMP and GIF through the platform's decoders.
#include <exception>
#include <functional>

#include "common/errors.h"
#include "common/paths.h"
#include "platform/app.h"
#include "platform/file_looks.h"
#include "platform/gif.h"
#include "platform/jpeg.h"
#include "platform/picture_cache.h"
#include "player/form1.h"
#include "player/png_reader.h"

namespace {

bool contains(const std::string& s, const char* ext) { return s.find(ext) != std::string::npos; }

// A JPEG, BMP or GIF that cannot be read leaves the target as it was, without a word.
void ignoringErrors(const std::function<void()>& load) {
    try {
        load();
    } catch (const std::exception&) {
    }
}

// Loads folder + file into bitmap by every extension file contains, in the
// order PNG, JPEG, BMP, GIF (a name holding two of them runs both loaders).
// Once a picture folder is set, names from scripts and data files must stay
// inside it; one that leads out is a file that cannot be opened.
void loadByExtension(const std::string& folder, const std::string& file, Bitmap& bitmap, bool pngIntoNewBitmap) {
    const std::string name = folder + file;
    const bool allowed = folder.empty() || vlook::inside(folder, file);
    if (contains(file, ".png")) {
        if (!allowed) throw EFOpenError("Error Opening File " + name + "!");
        if (pngIntoNewBitmap) {
            bitmap.setImage(vpicture::decodedOnce(vpath::resolve(name), [&] {
                Bitmap decoded;
                LoadPng(name, decoded);
                return asScreenImage(decoded.image());
            }));
        } else {
            LoadPng(name, bitmap);
        }
    }
    if (!allowed) return;
    if (contains(file, ".jpg")) ignoringErrors([&] { vjpeg::loadFromFile(name, bitmap); });
    if (contains(file, ".bmp")) ignoringErrors([&] { bitmap.loadFromFile(name); });
    if (contains(file, ".gif")) ignoringErrors([&] { vgif::loadFromFile(name, bitmap); });
}

}  // namespace

void TForm1::LoadImage(const std::string& file, Picture* picture) {
    enum class Into { Picture, Screen, Functions } into = Into::Picture;
    if (file.empty()) {
        picture->clearPicture();
    } else {
        Picture* target = picture;
        if (picture == Tela) {
            target = BufShp;
            into = Into::Screen;
        } else if (picture == TelCmd) {
            target = BufShp;
            into = Into::Functions;
        }
        loadByExtension(ImageDir, file, target->bitmap(), true);
        target->update();
    }
    // A load into the hidden loading buffer changes nothing on the windows
    // until the runner presents the page, so pending events wait for the next
    // pass when one was made a moment ago: a script drawing many pictures stays
    // cheap, and the windows stay as responsive as a person can tell.
    constexpr long long kBufferEventMs = 5;
    const bool intoBuffer = !file.empty() && (picture == BufShp || into != Into::Picture);
    if (!intoBuffer || vapp::msSinceEventPass() >= kBufferEventMs) vapp::processMessages();
    Bitmap& buf = BufShp->bitmap();
    buf.pixelFormat = PixelFormat::pf24bit;
    buf.Transparent = true;
    buf.TransparentColor = clMagenta;
    if (into == Into::Screen && ScreenBmp)
        ScreenBmp->canvas().draw(0, 0, buf);
    else if (into == Into::Functions && PanelBmp)
        PanelBmp->canvas().draw(0, 0, buf);
}

void TForm1::LoadImageToBitmap(const std::string& file, Bitmap& bitmap) {
    if (!file.empty()) loadByExtension(ImageDir, file, bitmap, false);
}

void TForm1::LoadImageFrom(const std::string& folder, const std::string& file, Bitmap& bitmap) {
    if (!file.empty()) loadByExtension(folder, file, bitmap, true);
}
