// One "360" pan step of the viewer as a player turning with the arrow key sees
// it: the frame tick moves the view, composes the picture, twenty elements and
// the heading registers, and the screen is presented. The viewer is set up by
// a script through the real runner; the check reads the column shown.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_support.h"
#include "common/colour.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "player/form1.h"

namespace {

constexpr int kPictureWidth = 3000, kPictureHeight = 420;
constexpr int kStep = 5;

TColor columnColour(int x) { return vcolour::rgb(x % 256, (x / 256) % 256, 3); }

std::string setUpScript() {
    std::string s = "visor 360,0,0,760,420,pano.bmp,,20," + std::to_string(kStep) + "\n";
    for (int i = 0; i < 10; ++i) {
        const std::string x = std::to_string(150 * i), y = std::to_string(30 + 20 * i);
        s += (i % 2 ? "visor fig," : "visor img,") + x + "," + y + ",32,32,icone.bmp,,sala\n";
        s += (i % 2 ? "visor lnk," : "visor txt,") + x + "," + std::to_string(300 + 10 * i) + ",,,FF0000BiU,porta~" +
             std::to_string(i) + ",sala\n";
    }
    return s;
}

void BM_Pan360Step(benchmark::State& state) {
    TForm1& f = *Form1;
    f.RunScript("pano", -1);
    if (f.PanMode != "360" || f.NextLinkVsr != 100 || !f.Links[119].Active) {
        state.SkipWithError("the viewer was not set up");
        return;
    }
    vkeys::setHeld(vkeys::Right, true);
    // The steps are driven here, one per iteration: the timer itself never fires.
    f.DxVisor.setInterval(1 << 30);
    f.DxVisor.setEnabled(true);
    long long steps = 0;
    const int start = f.ViewX;
    for (auto _ : state) {
        f.DxVisor.tick();
        vapp::processMessages();  // presented
        ++steps;
    }
    vkeys::setHeld(vkeys::Right, false);
    f.DxVisor.setEnabled(false);
    const int expected = static_cast<int>((start + steps * kStep) % kPictureWidth);
    const TColor shown = f.Tela->bitmap().canvas().pixel(0, 5);
    if (f.ViewX != expected || shown != columnColour(expected)) {
        const std::string why = "the view shows the wrong column: offset " + std::to_string(f.ViewX) + ", expected " +
                                std::to_string(expected) + ", colour " + std::to_string(shown);
        state.SkipWithError(why.c_str());
    }
    state.SetItemsProcessed(steps);
}
BENCHMARK(BM_Pan360Step)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return vbench::run(argc, argv, [] {
        vbench::openAdventure({{"pano", setUpScript()}}, {});
        TForm1& f = *Form1;
        Bitmap pano(kPictureWidth, kPictureHeight);
        QImage& img = pano.image();
        for (int y = 0; y < kPictureHeight; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < kPictureWidth; ++x) line[x] = toQRgb(columnColour(x));
        }
        pano.saveToFile(f.AdvDir + "pano.bmp");
        Bitmap icon(32, 32);
        icon.fill(vcolour::rgb(0, 0, 255));
        icon.canvas().setPixel(0, 0, clMagenta);
        icon.saveToFile(f.AdvDir + "icone.bmp");
        vapp::setActiveOverride(1);
        f.Modelo = "1";
        f.show();
        f.Abok0->show();
        f.Abok0->resize(800, 480);
        f.Abok1->setGeometry(0, 0, 780, 440);
        f.Abok1->setActivePage("1");
        f.PanTel->setGeometry(0, 0, 760, 420);
        f.Tela->setGeometry(0, 0, 760, 420);
        f.Tela->bitmap().setSize(760, 420);
    });
}
