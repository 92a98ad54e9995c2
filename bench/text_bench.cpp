// The typewriter effect of the text box of display mode "0", shown on the
// main window, with a check of the text the box ends with.
#include <benchmark/benchmark.h>

#include <QPlainTextEdit>
#include <string>

#include "common/text.h"
#include "platform/app.h"
#include "player/form1.h"

namespace {

// Words of four letters and a blank: n characters in one paragraph.
std::string paragraph(int n) {
    std::string s;
    while (static_cast<int>(s.size()) < n) s += "abcd ";
    s.resize(static_cast<size_t>(n));
    return s;
}

void showTextBox() {
    Form1->Abok0->setActivePage("0");
    Form1->show();
    Form1->MsgMd0->show();
    vapp::processMessages();
}

// 3,200 characters with no delay between them.
void BM_TypewriterNoDelay(benchmark::State& state) {
    TForm1& f = *Form1;
    showTextBox();
    f.ScrollMode.clear();
    f.TypeDelay = 0;
    const std::string text = paragraph(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        f.MsgMd0->clear();
        state.ResumeTiming();
        f.PrintText(text);
        if (vtext::fromQ(f.MsgMd0->toPlainText()) != text) {
            state.SkipWithError("the box does not hold the text");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    f.hide();
}
BENCHMARK(BM_TypewriterNoDelay)->ArgName("chars")->Arg(3200)->Unit(benchmark::kMillisecond);

// 100 characters at 1 ms each, after a page of the argument's length: the
// time should not depend on what the page already holds.
void BM_TypewriterDelayAfterPage(benchmark::State& state) {
    TForm1& f = *Form1;
    showTextBox();
    f.ScrollMode.clear();
    f.TypeDelay = 1;
    const std::string page = paragraph(static_cast<int>(state.range(0)));
    const std::string text = paragraph(100);
    for (auto _ : state) {
        state.PauseTiming();
        f.MsgMd0->setPlainText(vtext::toQ(page));
        state.ResumeTiming();
        f.PrintText(text);
        if (vtext::fromQ(f.MsgMd0->toPlainText()) != page + text) {
            state.SkipWithError("the box does not hold the text");
            break;
        }
    }
    f.TypeDelay = 0;
    f.hide();
}
BENCHMARK(BM_TypewriterDelayAfterPage)->ArgName("page")->Arg(0)->Arg(3200)->Unit(benchmark::kMillisecond);

}  // namespace
