// One step of the screen effects on a 760 x 420 screen: the three 3 x 3 filters
// (blur, sharpen, emboss), a fade step and a blend, each as the effects instruction runs it through the interpreter
// over an opened adventure (the pixel work and the screen picture shown), and
// the pixel routine alone. The first step of each is checked against the
// routine applied to the same picture, so a speed-up cannot change the output.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "bench/bench_support.h"
#include "interpreter/effects.h"
#include "interpreter/effects_words.h"
#include "interpreter/form3.h"
#include "player/form1.h"

namespace {

constexpr int kW = 760, kH = 420;
Bitmap g_screen, g_effect;  // the starting pictures

void paint(Bitmap& b, int seed) {
    b.setSize(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            b.canvas().setPixel(x, y, vcolour::rgb((x * 7 + y * 3 + seed) & 255, (x ^ y) & 255, (x * y + seed) & 255));
}

unsigned long long checksum(const Bitmap& b) {
    unsigned long long sum = 1469598103934665603ULL;
    for (int y = 0; y < b.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(b.image().constScanLine(y));
        for (int x = 0; x < b.width(); ++x) sum = (sum ^ (line[x] & 0xFFFFFFu)) * 1099511628211ULL;
    }
    return sum;
}

void restore() {
    *Form1->ScreenBmp = g_screen;
    Form3->FxBitmap = g_effect;
    // Each owns its rows, as after a run: the copy is not timed.
    Form1->ScreenBmp->image().bits();
    Form3->FxBitmap.image().bits();
}

void execLine(const std::string& line) {
    Form3->Linha = line;
    Form3->Exec();
}

// The instruction's step, timed from the same starting pictures every time.
void instructionStep(benchmark::State& state, const std::string& line,
                     const std::function<void(Bitmap&, Bitmap&)>& routine) {
    restore();
    execLine(line);
    Bitmap s = g_screen, e = g_effect;
    routine(s, e);
    if (checksum(*Form1->ScreenBmp) != checksum(s)) {
        state.SkipWithError("the step changed the picture differently from its routine");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        restore();
        state.ResumeTiming();
        execLine(line);
    }
    state.counters["checksum_low32"] = static_cast<double>(checksum(s) & 0xFFFFFFFFu);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// The routine alone on the screen buffer.
void routineStep(benchmark::State& state, const std::function<void(Bitmap&, Bitmap&)>& routine) {
    restore();
    for (auto _ : state) {
        state.PauseTiming();
        restore();
        state.ResumeTiming();
        routine(*Form1->ScreenBmp, Form3->FxBitmap);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

const auto kBlur = [](Bitmap& s, Bitmap&) { vfx::Blur(s); };
const auto kSharpen = [](Bitmap& s, Bitmap&) { vfx::Sharpen(s, 1); };
const auto kSharpen3 = [](Bitmap& s, Bitmap&) { vfx::Sharpen(s, 3); };
const auto kEmboss = [](Bitmap& s, Bitmap&) { vfx::Emboss(s, 128); };
const auto kFade = [](Bitmap& s, Bitmap&) { vfx::FadeToColor(s, clBlack); };
const auto kBlend = [](Bitmap& s, Bitmap& e) { vfx::Blend(e, s, 0, 0, 128); };

void BM_FxBlur(benchmark::State& state) { instructionStep(state, "fxTela blur", kBlur); }
void BM_FxSharpen(benchmark::State& state) { instructionStep(state, "fxTela sharpen", kSharpen); }
void BM_FxSharpenBy3(benchmark::State& state) { instructionStep(state, "fxTela sharpen,3", kSharpen3); }
void BM_FxEmboss(benchmark::State& state) { instructionStep(state, "fxTela emboss", kEmboss); }
void BM_FxFadeStep(benchmark::State& state) { instructionStep(state, "fxTela fadeoff,000000,0", kFade); }
void BM_FxBlend(benchmark::State& state) { instructionStep(state, "fxTela fundir,128", kBlend); }
void BM_BlurRoutine(benchmark::State& state) { routineStep(state, kBlur); }
void BM_SharpenRoutine(benchmark::State& state) { routineStep(state, kSharpen); }
void BM_EmbossRoutine(benchmark::State& state) { routineStep(state, kEmboss); }
void BM_FadeRoutine(benchmark::State& state) { routineStep(state, kFade); }
void BM_BlendRoutine(benchmark::State& state) { routineStep(state, kBlend); }
BENCHMARK(BM_FxBlur)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FxSharpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FxSharpenBy3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FxEmboss)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FxFadeStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FxBlend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlurRoutine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharpenRoutine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmbossRoutine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeRoutine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlendRoutine)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return vbench::run(argc, argv, [] {
        vbench::openAdventure({}, {});
        TForm1& f = *Form1;
        f.Modelo.assign(1, '1');
        f.Tela->resize(kW, kH);
        f.Tela->bitmap().setSize(kW, kH);
        paint(g_screen, 1);
        paint(g_effect, 2);
        vfx::setStepWait([](int) {});
    });
}
