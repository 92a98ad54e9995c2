// Flow control: end, goto, gosub and return, script changes and nested runs,
// waits and the pause script; and the two mechanisms of the conditional
// instructions (conditional jump and inline conditional).
#include <QThread>

#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/form4.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "player/form1.h"

namespace {

const std::string kNestedScriptWord = "script\xA7";  // "script§"
const std::string kDashes(48, '-');
const std::string kEquals(48, '=');

// Nested runs started by "script§" inside one another; a script that starts
// itself this way ends with the run-time's stack error instead of a crash.
constexpr int kMaxNestedRuns = 1000;

// A script named by a script exists in the adventure folder in the form the
// runner loads; a name that leads out of the folder names none.
bool scriptAvailable(const std::string& name) {
    return vpath::isInside(Form1->AdvDir, name + ".scp") && Form1->ScriptExists(name);
}

// Loads a script aside, so that a file that fails to load leaves the running one.
bool loadScript(const std::string& name, Lines& into) {
    Lines lines;
    if (!Form1->LoadScript(name, lines)) return false;
    into = std::move(lines);
    return true;
}

}  // namespace

void registerFlowWords(WordTable& t) {
    t.add("fim", &TForm3::DoEnd);
    t.add("end", &TForm3::DoEnd);
    t.add("gosub", &TForm3::DoGosub);
    t.add("return", &TForm3::DoReturn);
    t.add("ret", &TForm3::DoReturn);
    t.add("script", &TForm3::DoScript);
    t.add(kNestedScriptWord, &TForm3::DoScriptNested);
    for (const char* w : {"pausa=", "pause=", "pausa", "pause", "delay"}) t.add(w, &TForm3::DoWait);
    t.add("recall", &TForm3::DoRecall);
}

void registerGotoWord(WordTable& t) { t.add("goto", &TForm3::DoGoto); }

// --- Mechanisms ----------------------------------------------------------------

TForm3::Flow TForm3::GotoLabel(const std::string& name) {
    int i = -1;
    if (activeLabelLines_) {
        // A floating window's own lines.
        const Lines& own = *activeLabelLines_;
        const std::string label = ":" + name;
        for (size_t k = 0; k < own.size() && i < 0; ++k)
            if (vstr::trim(own[k]) == label) i = static_cast<int>(k);
    } else {
        i = FindLabel(name);
    }
    if (i < 0) {
        TraceLine += W(" <--- não existe este label");
        return Flow::Done;
    }
    const Lines& lines = activeLabelLines_ ? *activeLabelLines_ : static_cast<const Lines&>(Form1->ScriptLines);
    Form1->ScriptLine = i + 1;
    if (static_cast<size_t>(i) + 1 >= lines.size()) return Flow::Done;  // the label ends the script
    Linha = lines[static_cast<size_t>(i) + 1];
    // Line entry need not compare it with the running script's line.
    nextInScript_ = !activeLabelLines_;
    return Flow::NextLine;
}

TForm3::Flow TForm3::ConditionalJump(bool holds, const std::string& target, bool allowScript,
                                     std::string_view jumpedText, std::string_view notJumpedText) {
    if (!holds) {
        TraceLine += notJumpedText;
        return Flow::Done;
    }
    TraceLine += jumpedText;
    // Prm1 first: the target may be Prm1 itself, never Cmd.
    const size_t scp = allowScript ? target.find(".scp") : std::string::npos;
    if (scp != std::string::npos) {
        Prm1.assign(target, 0, scp);
        Cmd = kNestedScriptWord;
    } else {
        Prm1 = target;
        Cmd.assign("goto", 4);
    }
    return Flow::Redispatch;
}

TForm3::Flow TForm3::InlineConditional(int wordParam, bool resolve) {
    if (wordParam < 1 || wordParam > 9) throwListIndex(wordParam);
    std::string* const prm[10] = {nullptr, &Prm1, &Prm2, &Prm3, &Prm4, &Prm5, &Prm6, &Prm7, &Prm8, &Prm9};
    if (resolve)
        for (int k = wordParam; k <= 9; ++k) ResolveValue(*prm[k]);
    Cmd = std::move(*prm[wordParam]);
    int to = 1;
    for (int from = wordParam + 1; from <= 9; ++from, ++to) {
        if (prm[from]->empty())
            prm[to]->clear();
        else
            *prm[to] = std::move(*prm[from]);
    }
    for (; to <= 9; ++to) prm[to]->clear();
    TraceLine.assign("Exec: ");
    TraceLine += Cmd;
    TraceLine += ' ';
    return Flow::Redispatch;
}

// --- Instructions --------------------------------------------------------------

TForm3::Flow TForm3::DoEnd() {
    CountInstruction();
    Form1->ScriptLine = static_cast<int>(Form1->ScriptLines.size()) + 10;
    TraceLine += W("<-Encerrou a execução");
    TraceOut(TraceLine);
    TraceOut(kEquals);
    TraceLine.clear();
    return Flow::Done;
}

TForm3::Flow TForm3::DoGoto() {
    CountInstruction();
    ResolveValue(Prm1);
    TraceLine += Prm1;
    return GotoLabel(Prm1);
}

TForm3::Flow TForm3::DoGosub() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    if (Form1->GosubLine > -1) {
        TraceLine += W(" <--- já existe gosub em execução (") + Form1->GosubScript + ")";
        return Flow::Done;
    }
    if (Prm1.empty()) {
        TraceLine += W(" <--- não informou o script/label");
        return Flow::Done;
    }
    Prm1 = Form1->ResolveMoveWord(Prm1);
    const bool label = !Prm1.empty() && Prm1[0] == ':';
    if (!label && !scriptAvailable(Prm1)) {
        TraceLine += Prm1 + W(" <--- não existe este script");
        return Flow::Done;
    }

    if (!label) {
        Lines lines;
        if (!loadScript(Prm1, lines)) {
            TraceLine += Prm1 + W(" <--- não existe este script");
            return Flow::Done;
        }
        Form1->GosubScript = Form1->Script;
        Form1->GosubLine = Form1->ScriptLine;
        Form1->Script = Prm1;
        Form1->ScriptLine = -1;  // the runner's increment makes line 0 the next
        Form1->ScriptLines = std::move(lines);
        TraceLine += Prm1 + W(" <- script em subrotina");
        TraceOut(TraceLine);
        TraceLine = kDashes;
        TraceOut(TraceLine);
        TraceOut("Executando script: " + Prm1 + ".scp");
        TraceOut("Labels neste script...");
        TraceOut(ListLabels());
        TraceOut("");
        return Flow::Done;
    }

    Form1->GosubScript = Form1->Script;
    Form1->GosubLine = Form1->ScriptLine;
    Prm1.erase(0, 1);
    TraceLine += Prm1 + W(" <- label em subrotina!");
    TraceOut(TraceLine);
    // From here on it is a goto: the label name takes goto's value form.
    TraceLine = kDashes;
    Prm1 = RegValueOf(Prm1);
    TraceLine += Prm1;
    // A missing label leaves the gosub pending.
    return GotoLabel(Prm1);
}

TForm3::Flow TForm3::DoReturn() {
    CountInstruction();
    if (Form1->GosubLine == -1) {
        TraceLine += W(" <--- não há gosub em execução!");
        return Flow::Done;
    }
    const std::string back = Form1->GosubScript;
    const int line = Form1->GosubLine;
    const bool reload = Form1->Script != back;
    const bool reloaded = reload && loadScript(back, Form1->ScriptLines);
    Form1->ScriptLines.touch();
    if (reload && !reloaded) {
        // The script to return to is gone: the run ends there rather than going
        // on in the subroutine's lines at the caller's line number.
        Form1->ScriptLines.clear();
        TraceLine += back + W(" <--- não existe este script");
    }
    Form1->Script = back;
    Form1->ScriptLine = line;
    Form1->GosubLine = -1;
    TraceLine += " <- retorno ao script " + back + " na linha: " + vstr::intToStr(line);
    TraceOut(TraceLine);
    TraceLine = kDashes;
    return Flow::Done;
}

TForm3::Flow TForm3::DoScript() { return runScriptWord(false); }

TForm3::Flow TForm3::DoScriptNested() { return runScriptWord(true); }

TForm3::Flow TForm3::runScriptWord(bool nested) {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    if (Prm1.empty()) {
        TraceLine += W(" <--- não informou o nome do script");
        return Flow::Done;
    }
    if (Prm1.find('&') != std::string::npos) Prm1 = Form1->SplitScriptParams(Prm1);
    TraceLine += Prm1;
    Prm1 = Form1->ResolveMoveWord(Prm1);
    Lines lines;
    if (!scriptAvailable(Prm1) || !loadScript(Prm1, lines)) {
        TraceLine += W(" <- script não existe");
        return Flow::Done;
    }
    const std::string name = Prm1;
    Form1->Script = name;
    Form1->ScriptLines = std::move(lines);
    if (Prm2 != "on") {
        Form1->ResetLinks();
        Form1->Tela->setCursor(Qt::ArrowCursor);
        Form1->ClickScript.clear();
    }
    if (!Form1->LogName.empty()) {
        const std::string log = vpath::inside(Form1->AdvDir, Form1->LogName + ".txt");
        Lines entries;
        if (vpath::fileExists(log)) entries = vlines::load(log);
        entries.push_back(name);
        vlines::save(log, entries);
    }
    Form1->ScriptLine = 0;
    TraceOut(TraceLine);

    if (!nested) {
        // The runner's increment makes line 1 the next line.
        if (Form4 && Form4->isVisible()) {
            TraceOut("Desvio: executando script: " + name + ".scp");
            TraceOut("Labels neste script...");
            TraceOut(ListLabels());
            TraceOut("");
        }
        return Flow::Done;
    }

    // A full run of its own; the outer run then finds that run's lines and
    // counter and ends too.
    if (NestedRuns >= kMaxNestedRuns) throw VError("Stack overflow");
    ++NestedRuns;
    struct Depth {
        int& n;
        ~Depth() { --n; }
    } depth{NestedRuns};
    Form1->RunScript(name, -1);
    return Flow::Done;
}

TForm3::Flow TForm3::DoWait() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    const int steps = Prm1.empty() ? 1 : vstr::toIntDef(Prm1, 1);
    TraceLine += vstr::intToStr(steps);
    // Nested runs during the wait may change the shared fields: the step length
    // and the "off" switch of this line hold for all its steps.
    const unsigned long stepMs = Cmd == "delay" ? 1 : 10;
    const bool processEvents = Prm2 != "off";
    for (int i = 0; i < steps && !vapp::terminated(); ++i) {
        if (processEvents) vapp::processMessages();
        QThread::msleep(stepMs);
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoRecall() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    // Half-seconds; the product wraps like the original's 32-bit arithmetic.
    const auto seconds = static_cast<unsigned>(vstr::toIntDef(Prm1, 0));
    Form1->PauseTicks = static_cast<int>(seconds * 2u);
    Form1->PauseScript = Prm2;
    return Flow::Done;
}
