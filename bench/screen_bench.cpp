// Typed commands from Enter on the command line through the run, the page
// presented and the registers and objects saved: in display mode "1" a script
// that writes 100 lines of text and pictures on the screen; in display mode "0"
// a script whose text blocks fill the text box with the typewriter on.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>
#include <vector>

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

// A page of text blocks of 400 characters, each written over five script lines
// of words and closed by two line breaks ("§§"), then the end counter. box
// receives the text the text box ends with.
constexpr int kBlockChars = 400;

std::string textScript(int chars, std::string& box) {
    std::string s;
    box.clear();
    for (int block = 0; block * kBlockChars < chars; ++block) {
        std::vector<std::string> lines(1);
        for (int word = 0; static_cast<int>(lines.size() - 1) * 80 + static_cast<int>(lines.back().size()) <
                           kBlockChars - 12;
             ++word) {
            std::string& line = lines.back();
            if (!line.empty()) line += ' ';
            line.append("palavra").append(std::to_string((block * 31 + word) % 97));
            if (line.size() >= 72) lines.emplace_back();
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            const bool last = i + 1 == lines.size();
            if (i == 0) s += '\'';
            s += lines[i];
            box += lines[i];
            if (last) {
                s += "\xA7\xA7'";
                box += "\n\n";
            } else {
                box += ' ';
            }
            s += '\n';
        }
    }
    s += "inc 5\n";
    return s;
}

const std::vector<int> kTextSizes = {1600, 3200, 6400};
std::vector<std::string> g_textBoxes(kTextSizes.size());

void setUp() {
    std::vector<vbench::Script> scripts = {{"saida", outputScript()}, {"sala", "\n"}};
    std::string vocabulary = "OLHAR | saida\n";
    for (size_t i = 0; i < kTextSizes.size(); ++i) {
        const std::string name = "pagina" + std::to_string(kTextSizes[i]);
        scripts.push_back({name, textScript(kTextSizes[i], g_textBoxes[i])});
        vocabulary += "LER " + std::to_string(kTextSizes[i]) + " | " + name + "\n";
    }
    scripts.push_back({"comandos", vocabulary});
    vbench::openAdventure(scripts, {});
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
    Form3->SetupMode("1");
    vapp::processMessages();
    f.Registers[5].assign(1, '0');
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

// The argument is the page's length in characters; the typewriter writes
// without delay.
void BM_TypedCommandWithText(benchmark::State& state) {
    TForm1& f = *Form1;
    Form3->SetupMode("0");
    f.TypeDelay = 0;
    vapp::processMessages();
    size_t size = 0;
    while (size < kTextSizes.size() && kTextSizes[size] != state.range(0)) ++size;
    const QString command = QStringLiteral("ler %1").arg(state.range(0));
    f.Registers[5].assign(1, '0');
    long long runs = 0;
    for (auto _ : state) {
        f.Input->setText(command);
        f.InputKeyUp(vkeys::Enter);
        ++runs;
        if (f.Registers[5] != std::to_string(runs) || f.ScrollMode != "" || !f.MsgMd0->isVisible()) {
            state.SkipWithError("the command did not run its script to the end");
            return;
        }
    }
    const Lines saved = vlines::load(f.AdvDir + f.AdvName + ".rgs");
    if (vtext::fromQ(f.MsgMd0->toPlainText()) != g_textBoxes.at(size))
        state.SkipWithError("the text box does not hold the page");
    else if (saved.size() <= 5 || saved[5] != std::to_string(runs))
        state.SkipWithError("the registers were not saved after the run");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Form3->SetupMode("1");
}
BENCHMARK(BM_TypedCommandWithText)->ArgName("chars")->Arg(1600)->Arg(3200)->Arg(6400)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return vbench::run(argc, argv, setUp); }
