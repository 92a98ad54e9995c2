// The graphic mode over an opened adventure: whole frames (backdrop, twenty
// pictures with the transparent colour, a text line, "refresh") and the line
// interpreter's own speed on an "inc"/"ifreg<" loop.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "common/lines.h"
#include "graphic/form17.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/program.h"

namespace {

// Ends in a slash, so file names are simply appended to it.
std::string g_adv;

void writePicture(const std::string& file, int w, int h, TColor a, TColor b) {
    Bitmap bmp(w, h);
    // Squares of 8 x 8 pixels alternate: an odd sum gives a, an even one b. Pixel (0,0) is b,
    // (8,0) is a and (8,8) is b again.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp.canvas().setPixel(x, y, (x / 8 + y / 8) % 2 ? a : b);
    bmp.saveToFile(file);
}

// Each pixel is mixed in by xor and multiply, with unsigned wrap-around, so the result depends on
// pixel order as well as colour. The mask leaves the alpha byte out.
unsigned long long checksum(const Bitmap& b) {
    unsigned long long sum = 1469598103934665603ULL;
    for (int y = 0; y < b.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(b.image().constScanLine(y));
        for (int x = 0; x < b.width(); ++x) sum = (sum ^ (line[x] & 0xFFFFFFu)) * 1099511628211ULL;
    }
    return sum;
}

// The first run is untimed and supplies the expected checksum. The comparison after the loop sees
// just the last frame, which keeps hashing out of the timing.
void BM_GraphicFrame(benchmark::State& state) {
    Lines frame = {"buffer fundo.bmp"};
    // The pictures step diagonally from (5,40) to (575,325), so each 32 x 32 square lies wholly
    // inside the 760 x 420 area.
    for (int i = 0; i < 20; ++i)
        frame.push_back("shape= ator.bmp," + std::to_string(30 * i + 5) + "," + std::to_string(15 * i + 40));
    frame.push_back("btxt= Pontos 1234 vidas 3,10,10,400,40");
    frame.push_back("refresh");
    Form17->SetLines(frame);
    Form17->LineIndex = 0;
    Form17->RunScript();
    const unsigned long long expected = checksum(Form17->Buf);
    for (auto _ : state) {
        // The lines stay loaded between passes; resetting the index makes the run start again from
        // the top.
        Form17->LineIndex = 0;
        Form17->RunScript();
    }
    if (checksum(Form17->Buf) != expected) state.SkipWithError("the frame changed");
    // A double holds any 32-bit integer exactly, which it could not do for the full 64-bit sum.
    state.counters["checksum_low32"] = static_cast<double>(expected & 0xFFFFFFFFu);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GraphicFrame)->Unit(benchmark::kMicrosecond);

void BM_GraphicLines(benchmark::State& state) {
    const int n = 1000000;
    // The script zeroes register 1 itself, so passes do not add up. At 999999 the test still jumps
    // back; at 1000000 it falls through and the script ends.
    Form17->SetLines({"reg= 1,0", ":laco", "inc 1", "ifreg< 1," + std::to_string(n) + ",laco"});
    for (auto _ : state) {
        Form17->LineIndex = 0;
        Form17->RunScript();
    }
    if (Form1->Registers[1] != std::to_string(n)) state.SkipWithError("wrong count");
    // Counts the two lines repeated per lap, 2000000 per pass; the opening "reg=" is left out.
    state.SetItemsProcessed(state.iterations() * 2LL * n);
}
BENCHMARK(BM_GraphicLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return vbench::run(argc, argv, [] {
        g_adv = Form1->ExeDir + "adv/";
        std::filesystem::create_directories(g_adv);
        Form1->AdvDir = g_adv;
        Form1->RegisterCount = 250;
        // One entry more than RegisterCount, so that indexes 0 to 250 are valid.
        Form1->Registers.assign(251, "");
        Form1->RegisterNames.assign(251, "");
        Form1->BgColor = "000000";
        Form1->TextColor = "FFFFFF";
        Form1->FontName = "Arial";
        Form1->FontSize = 12;
        writePicture(g_adv + "fundo.bmp", 760, 420, 0x204060, 0x406080);
        writePicture(g_adv + "ator.bmp", 32, 32, clMagenta, 0x00C0FF);
        Form17->Buf.canvas().BrushColor = 0;
    });
}
