// Support for the interpreter's tests: an open adventure, the trace captured
// through the interpreter's trace hook, and lines fed to Exec as the runner does.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "common/lines.h"
#include "interpreter/form3.h"
#include "player/form1.h"
#include "tests/support.h"

class InterpTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Form3->TraceSink = [this](const std::string& t) { trace.push_back(t); };
    }

    // Writes and opens the adventure (250 registers unless told otherwise).
    void open(const vtest::AdventureSpec& advSpec = {}) {
        vtest::writeAdventure(programDir(), advSpec);
        Form1->LoadAdventure(advSpec.name);
    }
    std::string advDir() const { return Form1->AdvDir; }

    // The runner's line loop over lines already loaded.
    void run(const Lines& lines, int from = 0) {
        Form1->ScriptLines = lines;
        Form1->ScriptLine = from;
        continueRun();
    }
    void continueRun() {
        while (Form1->ScriptLine >= 0 && Form1->ScriptLine < static_cast<int>(Form1->ScriptLines.size())) {
            Form3->Linha = Form1->ScriptLines[static_cast<size_t>(Form1->ScriptLine)];
            Form3->Exec();
            Form3->TraceOut(Form3->TraceLine);
            ++Form1->ScriptLine;
        }
    }
    // One line, standing at index line of the running script.
    void exec(const std::string& text, int line = 0) {
        Form1->ScriptLine = line;
        Form3->Linha = text;
        Form3->Exec();
    }

    bool traced(const std::string& text) const { return std::find(trace.begin(), trace.end(), text) != trace.end(); }
    // The trace texts that start with a line number, in order.
    std::vector<std::string> lineTraces() const {
        std::vector<std::string> r;
        for (const auto& t : trace)
            if (t.size() >= 6 && t.compare(4, 2, ": ") == 0) r.push_back(t);
        return r;
    }

    std::vector<std::string> trace;
};
