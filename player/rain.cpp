// The rain overlay: a mostly transparent picture slides down the graphic
// screen without end over the still background, with an optional fixed second
// layer and the head-up picture above it.
#include <cstring>

#include "player/form1.h"

namespace {

// Moves the picture down by step rows, the rows pushed out at the bottom coming
// back at the top, through the scratch bitmap. A step of the height or more
// wraps around like the move itself; a negative one moves the picture up.
void moveDownWrapped(Bitmap& picture, Bitmap& scratch, int step) {
    const int h = picture.height(), w = picture.width();
    if (h <= 0 || w <= 0) return;
    const int t = ((step % h) + h) % h;
    if (t == 0) return;
    if (scratch.width() != w || scratch.height() != h) scratch.setSize(w, h);
    scratch.pixelFormat = PixelFormat::pf24bit;
    QImage& src = picture.image();
    QImage& tmp = scratch.image();
    const size_t bytes = static_cast<size_t>(w) * 4;
    // The last t rows go to the top, the rest below them.
    for (int y = 0; y < h; ++y) std::memcpy(tmp.scanLine((y + t) % h), src.constScanLine(y), bytes);
    for (int y = 0; y < h; ++y) std::memcpy(src.scanLine(y), tmp.constScanLine(y), bytes);
}

}  // namespace

void TForm1::ChuvaTimer() {
    Bitmap& compose = *ComposeBmp;
    compose = BkTel;
    compose.Transparent = false;

    Bitmap& rain = *RainBmp;
    rain.pixelFormat = PixelFormat::pf24bit;
    rain.TransparentColor = clMagenta;
    rain.Transparent = true;
    compose.canvas().draw(0, 0, rain);
    if (!RainFile2.empty()) {
        Bitmap& layer = *RainBmp2;
        layer.pixelFormat = PixelFormat::pf24bit;
        layer.TransparentColor = clMagenta;
        layer.Transparent = true;
        compose.canvas().draw(0, 0, layer);
    }
    rain.Transparent = false;

    // The frame just composed shows the overlay as the last tick left it.
    moveDownWrapped(rain, *TempBmp, ChuvaTag);

    if (Hud->Tag == 1) {
        Bitmap hud = Hud->bitmap();
        hud.TransparentColor = clMagenta;
        hud.Transparent = true;
        compose.canvas().draw(HudX, HudY, hud);
    }
    Tela->bitmap().canvas().draw(0, 0, compose);
    Tela->repaint();
}
