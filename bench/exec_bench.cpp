// Line execution speed: lines with three parameters, one a register reference,
// through TForm3::Exec, as the runner feeds them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "interpreter/form3.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/program.h"

namespace {

void runLine(benchmark::State& state, const std::string& line) {
    int n = 0;
    for (auto _ : state) {
        Form1->ScriptLine = n++ & 1023;
        Form3->Linha = line;
        Form3->Exec();
        benchmark::DoNotOptimize(Form3->TraceLine.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// A word that matches no instruction: trimming, trace, split and lookup.
void BM_ExecUnknownWord(benchmark::State& state) { runLine(state, "  mostra texto,#5,outro  "); }
BENCHMARK(BM_ExecUnknownWord);

// A flow word that acts and does nothing more ("pausa" with no steps).
void BM_ExecWaitNoSteps(benchmark::State& state) { runLine(state, "pausa 0,#5,off"); }
BENCHMARK(BM_ExecWaitNoSteps);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QApplication app(argc, argv);

    char tmpl[] = "/tmp/varnelo-bench-XXXXXX";
    const std::string dir = std::string(mkdtemp(tmpl)) + "/";
    TForm1::setProgramPath(dir + "varnelo3");
    vapp::setErrorSink([](const std::string&) {});
    vprogram::createWindows();

    Form1->RegisterCount = 250;
    Form1->Registers.assign(251, "valor");
    Form1->RegisterNames.assign(251, "");
    Form1->ScriptLines.assign(1024, "linha");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    vprogram::destroyWindows();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
