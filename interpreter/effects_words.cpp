// The screen effects instruction: fades, filters, blinds, scroll transitions,
// mirrors and blending over the screen's back buffer and the effect buffer,
// each step of a transition shown on the screen picture with its pause.
#include <algorithm>
#include <climits>

#include "common/colour.h"
#include "common/strutil.h"
#include "interpreter/effects.h"
#include "interpreter/effects_words.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "player/form1.h"

namespace vfx {

namespace {
StepWait& waitHook() {
    static StepWait hook;
    return hook;
}
}  // namespace

void setStepWait(StepWait wait) { waitHook() = std::move(wait); }

void stepWait(int ms) {
    ms = std::max(ms, 0);
    if (waitHook())
        waitHook()(ms);
    else
        vapp::sleepResponsive(ms);
}

}  // namespace vfx

namespace {

// The screen's back buffer, looked up again at every step: a nested run started
// while events are processed may have changed it.
Bitmap& screenBuffer() { return *Form1->ScreenBmp; }

// A colour parameter: empty is the page background colour, a text that is not
// a colour is white.
TColor colourParam(const std::string& p) {
    return vcolour::fromTextDef(p.empty() ? Form1->BgColor : p, clWhite);
}

// An empty parameter or one that is not a number gives dflt.
int numberParam(const std::string& p, int dflt) { return p.empty() ? dflt : vstr::toIntDef(p, dflt); }

// Draws the bitmap onto the screen picture at (0, 0) at once.
void showOnScreen(const Bitmap& b) {
    Picture* tela = Form1->Tela;
    vfx::CopyInto(tela->bitmap(), b);
    tela->repaint();
}

// The low byte, as the routines take their steps, alphas and levels.
std::uint8_t lowByte(int v) { return static_cast<std::uint8_t>(static_cast<unsigned>(v) & 0xFFu); }

using Transition = void (*)(Bitmap&, Bitmap&, std::uint8_t);

}  // namespace

void registerEffectsWords(WordTable& t) {
    for (const char* w : {"fxTela", "fxTela=", "fxtela", "fxtela="}) t.add(w, &TForm3::DoFxTela);
}

TForm3::Flow TForm3::DoFxTela() {
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    Prm3 = RegValueOf(Prm3);
    TForm1& f = *Form1;
    const std::string& word = Prm1;
    Bitmap& fx = FxBitmap;

    if (word == "clearfx") {
        fx.pixelFormat = PixelFormat::pf24bit;
        fx.fill(colourParam(Prm2));
    } else if (word == "loadfx") {
        if (Prm2.empty())
            vfx::CopyInto(fx, f.Tela->bitmap());
        else if (vscreen::pictureExists(Prm2)) {
            f.LoadImageToBitmap(Prm2, fx);
            fx.pixelFormat = PixelFormat::pf24bit;
        }
    } else if (word == "fadeoff") {
        const TColor colour = colourParam(Prm2);
        const int delay = numberParam(Prm3, 10);
        if (delay == 0) {
            vfx::FadeToColor(screenBuffer(), colour);
            showOnScreen(screenBuffer());
            vapp::processMessages();
        } else {
            for (int i = 0; i < 32 && !vapp::terminated(); ++i) {
                vfx::FadeToColor(screenBuffer(), colour);
                showOnScreen(screenBuffer());
                vapp::processMessages();
                vfx::stepWait(delay);
            }
        }
    } else if (word == "fadeon") {
        const TColor colour = colourParam(Prm2);
        const int delay = Prm3 == "0" ? 10 : numberParam(Prm3, 10);
        fx.pixelFormat = PixelFormat::pf24bit;
        fx.fill(colour);
        vapp::processMessages();
        for (int i = 0; i < 32 && !vapp::terminated(); ++i) {
            vfx::FadeToBitmap(fx, screenBuffer());
            showOnScreen(fx);
            vapp::processMessages();
            vfx::stepWait(delay);
        }
    } else if (word == "blur") {
        vfx::Blur(screenBuffer());
        showOnScreen(screenBuffer());
    } else if (word == "sharpen") {
        int n = numberParam(Prm2, 1);
        if (n == 0) n = 1;
        std::uint8_t divisor = lowByte(n);
        if (divisor == 0) divisor = 1;
        vfx::Sharpen(screenBuffer(), divisor);
        showOnScreen(screenBuffer());
    } else if (word == "emboss") {
        // Shown only when the run ends or a later step shows the screen buffer.
        vfx::Emboss(screenBuffer(), lowByte(numberParam(Prm2, 128)));
    } else if (word == "persiana") {
        int bands = numberParam(Prm2, 10);
        if (bands < 3 || bands > 20) bands = 10;
        int delay = numberParam(Prm3, 10);
        if (delay == 0) delay = 2;
        const int pause = static_cast<int>(std::clamp(2LL * delay, 0LL, static_cast<long long>(INT_MAX)));
        for (int i = 0; i < bands && !vapp::terminated(); ++i) {
            vfx::Blinds(fx, screenBuffer(), i, bands);
            showOnScreen(fx);
            vapp::processMessages();
            vfx::stepWait(pause);
        }
    } else if (word == "scrollup" || word == "scrolldown" || word == "scrolldir" || word == "scrollesq") {
        const bool vertical = word == "scrollup" || word == "scrolldown";
        const Transition move = word == "scrollup"     ? vfx::ScrollUpTransition
                                : word == "scrolldown" ? vfx::ScrollDownTransition
                                : word == "scrolldir"  ? vfx::ScrollLeftTransition
                                                       : vfx::ScrollRightTransition;
        const int steps = numberParam(Prm2, 1);
        const int delay = numberParam(Prm3, 10);
        Prm4 = RegValueOf(Prm4);
        int step = numberParam(Prm4, 0);
        if (step == 0) step = (vertical ? f.Tela->height() : f.Tela->width()) / 10;
        for (int i = 0; i < steps && !vapp::terminated(); ++i) {
            move(screenBuffer(), fx, lowByte(step));
            showOnScreen(screenBuffer());
            vapp::processMessages();
            vfx::stepWait(delay);
        }
    } else if (word == "espelho_vert" || word == "espelho_horz") {
        // The names are the other way round from the routines': "espelho_vert"
        // turns the picture upside down.
        if (word == "espelho_vert")
            vfx::MirrorHorizontal(screenBuffer());
        else
            vfx::MirrorVertical(screenBuffer());
        showOnScreen(screenBuffer());
        vapp::processMessages();
    } else if (word == "duplicar") {
        vfx::CopyInto(fx, screenBuffer());
        vapp::processMessages();
    } else if (word == "trocar") {
        // The screen picture is the go-between of the exchange, and shows the
        // screen buffer as it was.
        Picture* tela = f.Tela;
        vfx::CopyInto(tela->bitmap(), screenBuffer());
        tela->repaint();
        vfx::CopyInto(screenBuffer(), fx);
        vfx::CopyInto(fx, tela->bitmap());
        vapp::processMessages();
    } else if (word == "cinza") {
        vfx::Grayscale(screenBuffer());
        showOnScreen(screenBuffer());
        vapp::processMessages();
    } else if (word == "scanline") {
        const TColor colour = colourParam(Prm2);
        const int gap = std::max(numberParam(Prm3, 1), 0);
        vfx::Scanlines(screenBuffer(), colour, gap);
        showOnScreen(screenBuffer());
        vapp::processMessages();
    } else if (word == "brilho") {
        const unsigned n = static_cast<unsigned>(numberParam(Prm2, 1));
        vfx::Brightness(screenBuffer(), static_cast<int>((2u * n) & 0xFFu));
        showOnScreen(screenBuffer());
        vapp::processMessages();
    } else if (word == "filtro") {
        vfx::ColorTint(screenBuffer(), colourParam(Prm2));
        showOnScreen(screenBuffer());
        vapp::processMessages();
    } else if (word == "fundir") {
        if (Prm2.empty()) return Flow::Done;
        vfx::Blend(fx, screenBuffer(), 0, 0, lowByte(vstr::toIntDef(Prm2, 1)));
        showOnScreen(screenBuffer());
        vapp::processMessages();
    }
    return Flow::Done;
}
