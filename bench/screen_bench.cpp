// A typed command in display mode "1" whose script writes 100 lines of text
// and pictures on the screen: from Enter on the command line through the run,
// the screen presented and the registers and objects saved.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <string>

#include "bench/bench_support.h"
#include "common/lines.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/keys.h"
#include "player/form1.h"

namespace {

// 40 pictures, 30 text boxes, 20 linked texts and 10 message lines, then a
// counter that shows the run reached its end.
std::string outputScript() {
    std::string s;
    for (int i = 0; i < 40; ++i)
        s += "display= peca.bmp,tel," + std::to_string(i * 13 % 560) + "," + std::to_string(i * 29 % 240) + "\n";
    for (int i = 0; i < 30; ++i)
        s += "btxt= Linha~" + std::to_string(i) + "~de~texto~que~quebra~em~palavras," + std::to_string(i * 17 % 400) +
             "," + std::to_string(i * 7 % 200) + ",180,40\n";
    for (int i = 0; i < 20; ++i)
        s += "lnktel= Ir~para~" + std::to_string(i) + ",sala," + std::to_string(i * 25 % 500) + ",250\n";
    for (int i = 0; i < 10; ++i) s += "msg+ Mais uma linha de mensagem " + std::to_string(i) + ".\n";
    s += "inc 5\n";
    return s;
}

void setUp() {
    vbench::openAdventure({{"comandos", "OLHAR | saida\n"}, {"saida", outputScript()}, {"sala", "\n"}}, {});
    Bitmap piece(40, 30);
    piece.fill(0x3366CC);
    piece.saveToFile(Form1->AdvDir + "peca.bmp");
    Form1->show();
    Form1->Abok0->show();
    Form3->SetupMode("1");
    vapp::processMessages();
}

void BM_TypedCommandWithScreenOutput(benchmark::State& state) {
    TForm1& f = *Form1;
    f.Registers[5] = "0";
    long long runs = 0;
    for (auto _ : state) {
        f.Input->setText(QStringLiteral("olhar"));
        f.InputKeyUp(vkeys::Enter);
        ++runs;
        if (f.Registers[5] != std::to_string(runs) || f.Script != "saida") {
            state.SkipWithError("the command did not run its script to the end");
            return;
        }
    }
    // The last run's registers and links are on disk and on the screen.
    const Lines saved = vlines::load(f.AdvDir + f.AdvName + ".rgs");
    if (saved.size() <= 5 || saved[5] != std::to_string(runs) || !f.Links[19].Active)
        state.SkipWithError("the registers were not saved after the run");
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TypedCommandWithScreenOutput)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return vbench::run(argc, argv, setUp); }
