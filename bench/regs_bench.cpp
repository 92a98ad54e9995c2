// Register loops through the runner: a script of whole-number arithmetic and a
// conditional jump back, run by TForm1::RunScript over an opened adventure. The
// final registers are checked after every run, so a speed-up cannot change
// what the script computes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "common/lines.h"
#include "common/strutil.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/program.h"

namespace {

constexpr int kTurns = 100000;

// Three instruction lines per turn; the jump continues after the label.
std::string loopScript() {
    return "reg= 1,0\nreg= 2,5\n:loop\ninc 1\nreg+ 2,7\nifreg< 1," + vstr::intToStr(kTurns) + ",loop\nfim\n";
}
// Four per turn: the test jumps out, "goto" jumps back.
std::string gotoLoopScript() {
    return "reg= 1,0\nreg= 2,5\n:loop\ninc 1\nreg* 2,3\nifreg= 1," + vstr::intToStr(kTurns) +
           ",done\ngoto loop\n:done\nfim\n";
}

// lines: the lines one run executes, labels included.
void runLoop(benchmark::State& state, const char* script, long long lines, const std::string& reg2) {
    for (auto _ : state) {
        Form1->RunScript(script, -1);
        if (Form1->Registers[1] != vstr::intToStr(kTurns) || Form1->Registers[2] != reg2) {
            state.SkipWithError("wrong registers after the loop");
            break;
        }
    }
    const double total = static_cast<double>(state.iterations()) * static_cast<double>(lines);
    state.counters["lines/s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
}

// 5 + 7 x turns.
void BM_RegisterLoop(benchmark::State& state) {
    runLoop(state, "loop", 3LL * kTurns + 4, vstr::intToStr(5 + 7 * kTurns));
}
BENCHMARK(BM_RegisterLoop)->Unit(benchmark::kMillisecond);

// 5 x 3^turns, wrapping at 32 bits.
std::string powerWrapped() {
    std::uint32_t v = 5;
    for (int i = 0; i < kTurns; ++i) v *= 3u;
    return vstr::intToStr(static_cast<std::int32_t>(v));
}
void BM_RegisterLoopWithGoto(benchmark::State& state) {
    runLoop(state, "gotoloop", 4LL * kTurns + 3, powerWrapped());
}
BENCHMARK(BM_RegisterLoopWithGoto)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return vbench::run(argc, argv, [] {
        vbench::openAdventure({{"loop", loopScript()}, {"gotoloop", gotoLoopScript()}}, {});
        Form1->Modelo = "1";
    });
}
