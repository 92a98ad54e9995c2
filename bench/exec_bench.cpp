// Script speed through the real runner (TForm1::RunScript) over an opened
// adventure, each with a check of what the run left. The program folder, the
// windows and the adventure are set up once, in main.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "interpreter/form3.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/program.h"
#include "tools/form2z.h"

namespace {

// The sum of 1 to N in a loop: register arithmetic, a comment, register tests
// against values, «#n» and «$name», an inline conditional and a backward jump.
// Register 5 ("cont") counts the laps, 6 holds the sum, 7 ("flag") is never
// "sim", 9 holds N. Six lines run per lap.
const char* kMix =
    "/ soma de 1 a N\n"
    ":volta\n"
    "inc $cont\n"
    "reg+ 6,#5\n"
    "/ a bandeira nunca vale sim\n"
    "ifreg= $flag,sim,nunca\n"
    "if= 5,#9,goto,fim\n"
    "goto volta\n"
    ":nunca\n"
    ":fim\n";
constexpr int kMixLaps = 50000;
constexpr int kMixLinesPerLap = 6;

// The loops' registers, untimed: 5 and 6 at "0", the flag 7
// at "nao", and the laps in 9.
void setLoopRegisters(benchmark::State& state, const std::string& laps) {
    state.PauseTiming();
    TForm1& f = *Form1;
    f.Registers[5] = "0";
    f.Registers[6] = "0";
    f.Registers[7] = "nao";
    f.Registers[9] = laps;
    state.ResumeTiming();
}

void BM_ScriptMix(benchmark::State& state) {
    const WordTable& words = wordTable();
    if (!words.find("inc") || !words.find("reg+")) {
        state.SkipWithError("the register arithmetic words (inc, reg+) are not built in");
        return;
    }
    TForm1& f = *Form1;
    const std::string laps = std::to_string(kMixLaps);
    const std::string sum = std::to_string(static_cast<long long>(kMixLaps) * (kMixLaps + 1) / 2);
    for (auto _ : state) {
        setLoopRegisters(state, laps);
        f.RunScript("mix", -1);
        if (f.Registers[5] != laps || f.Registers[6] != sum) {
            state.SkipWithError("the loop left the wrong registers");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMixLaps * kMixLinesPerLap);
}
BENCHMARK(BM_ScriptMix)->Unit(benchmark::kMillisecond);

// The seven-line mix, with its yardstick in bench/lua/seven_line_loop.lua:
// "inc" with a «$name», a comment, "ifreg=" and "ifreg>" that do not jump, an
// inline "if=" that jumps over a line, "ifreg#" with a «$name» that does not
// jump and "ifreg<" back to the label. Seven lines run per lap; register 6 is
// only touched by the line jumped over.
const char* kSevenLines =
    ":volta\n"
    "inc $cont\n"
    "/ uma volta a mais\n"
    "ifreg= $flag,sim,nunca\n"
    "ifreg> 5,#9,nunca\n"
    "if= 7,nao,goto,passa\n"
    "inc 6\n"
    ":passa\n"
    "ifreg# $flag,nao,nunca\n"
    "ifreg< 5,#9,volta\n"
    ":nunca\n";
constexpr int kSevenLaps = 100000;
constexpr int kSevenLinesPerLap = 7;

void BM_SevenLineLoop(benchmark::State& state) {
    TForm1& f = *Form1;
    const std::string laps = std::to_string(kSevenLaps);
    for (auto _ : state) {
        setLoopRegisters(state, laps);
        f.RunScript("sete", -1);
        if (f.Registers[5] != laps || f.Registers[6] != "0") {
            state.SkipWithError("the loop left the wrong registers");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kSevenLaps * kSevenLinesPerLap);
}
BENCHMARK(BM_SevenLineLoop)->Unit(benchmark::kMillisecond);

// A long script without jumps: comments and register tests that never jump,
// with the status window hidden (0) or shown (1).
constexpr int kStraightBlocks = 25000;
constexpr int kStraightLinesPerBlock = 4;

std::string straightScript() {
    std::string s;
    for (int i = 0; i < kStraightBlocks; ++i) {
        s += "/ bloco " + std::to_string(i) + "\n";
        s += "ifreg= $flag,sim,nunca\n";
        s += "if= 7,sim,goto,nunca\n";
        s += "ifreg> 5,#9,nunca\n";
    }
    s += ":nunca\n";
    return s;
}

void BM_StraightScript(benchmark::State& state) {
    TForm1& f = *Form1;
    const bool shown = state.range(0) != 0;
    Form2z->setVisible(shown);
    vapp::processMessages();
    for (auto _ : state) {
        state.PauseTiming();
        f.Registers[5] = "0";
        f.Registers[7] = "nao";
        f.Registers[9] = "1";
        state.ResumeTiming();
        f.RunScript("reta", -1);
        // The loop ran to the end: nothing jumped to ":nunca" early.
        if (f.ScriptLine != kStraightBlocks * kStraightLinesPerBlock + 1 ||
            Form2z->lbLinha->text() != QString::number(f.ScriptLine)) {
            state.SkipWithError("the run did not end where expected");
            break;
        }
    }
    Form2z->hide();
    state.SetItemsProcessed(state.iterations() * kStraightBlocks * kStraightLinesPerBlock);
}
BENCHMARK(BM_StraightScript)->ArgName("status")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Labels passed and jumps: each block passes a label line and jumps over a
// comment to a label further on. The blocks' count is the argument.
std::string labelScript(int blocks) {
    std::string s;
    for (int i = 0; i < blocks; ++i) {
        const std::string n = std::to_string(i);
        s += ":a" + n + "\ngoto b" + n + "\n/ pulada\n:b" + n + "\n";
    }
    return s;
}

void BM_Labels(benchmark::State& state) {
    TForm1& f = *Form1;
    const int blocks = static_cast<int>(state.range(0));
    const std::string name = "rotulos" + std::to_string(blocks);
    for (auto _ : state) {
        f.RunScript(name, -1);
        if (f.ScriptLine != 4 * blocks + 1) {
            state.SkipWithError("the run did not end where expected");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * blocks);
}
BENCHMARK(BM_Labels)->ArgName("blocks")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return vbench::run(argc, argv, [] {
        vbench::openAdventure({{"mix", kMix},
                               {"sete", kSevenLines},
                               {"reta", straightScript()},
                               {"rotulos1000", labelScript(1000)},
                               {"rotulos10000", labelScript(10000)}},
                              {{5, "cont"}, {7, "flag"}});
    });
}
