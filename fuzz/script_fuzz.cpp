// Script lines from the input, run over an open adventure the way the runner
// feeds them to the interpreter, at most a few thousand lines per input so
// that a loop ends. Waits end at once: the harness marks the program as ending.
// A jump runs the line after its label within the same call of the
// interpreter, which nothing here can bound; so an input where a jump (any
// "if", "goto" or "gosub") follows a label, which could loop inside one call,
// is left out.
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/errors.h"
#include "common/lines.h"
#include "fuzz/fuzz_support.h"
#include "interpreter/form3.h"
#include "interpreter/host.h"
#include "platform/http.h"
#include "platform/shell.h"
#include "platform/app.h"
#include "platform/shell.h"
#include "player/form1.h"

namespace {

constexpr int kMaxLines = 64;
constexpr int kMaxSteps = 4000;

Lines g_registers;

void openAdventure(const std::string& programDir) {
    const std::string dir = programDir + "s/";
    std::filesystem::create_directories(dir);
    Lines ini = vlines::load(programDir + "varnelo3.ini");
    ini.resize(110);
    ini[4] = "s";
    ini[5] = "20";
    vlines::save(dir + "s.ini", ini);
    Lines regs(21);
    regs[1] = "1";
    regs[2] = "-5";
    regs[3] = "abc";
    regs[4] = "sala";
    regs[5] = "2147483647";
    vlines::save(dir + "s.rgs", regs);
    Lines names(21);
    names[1] = "um";
    names[3] = "nome";
    vlines::save(dir + "s.nrg", names);
    const Lines object = {"chave", "uma chave", "desc", "sala", "", "1", "2", "3"};
    vlines::save(dir + "s.obz", {"chave"});
    vlines::save(dir + "s.obx", object);
    vlines::save(dir + "chave.obj", object);
    vlines::save(dir + "b.scp", {"/ outro script", ":volta", "return", ":fim", "fim"});
    vlines::save(dir + "start.scp", {":inicio", "goto fim", ":fim"});
    Form1->LoadAdventure("s");
    g_registers = Form1->Registers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        openAdventure(vfuzz::setUp(true));
        // Nothing that a line names is opened or started.
        vshell::setOpenHook([](const std::string&, const std::string&) {});
        vapp::terminate();
        // Nothing leaves the harness: no program, address, request or wait.
        vshell::setOpenHook([](const std::string&, const std::string&) {});
        vhost::Hooks& h = vhost::hooks();
        h.sleep = [](int) {};
        h.httpGet = [](const std::string&, int) -> std::string { throw EHttpError("offline", 0); };
        h.httpGetToFile = [](const std::string&, const std::string&, int) { throw EHttpError("offline", 0); };
        h.runAndWait = [](const std::string&, const std::string&) { return false; };
        return true;
    }();
    (void)ready;

    Lines lines;
    std::string line;
    for (size_t i = 0; i < size && static_cast<int>(lines.size()) < kMaxLines; ++i) {
        if (data[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(data[i]);
        }
    }
    if (static_cast<int>(lines.size()) < kMaxLines && !line.empty()) lines.push_back(line);

    bool label = false;
    for (const std::string& l : lines) {
        size_t first = 0;
        while (first < l.size() && static_cast<unsigned char>(l[first]) <= ' ') ++first;
        if (first < l.size() && l[first] == ':')
            label = true;
        else if (label && (l.find("if") != std::string::npos || l.find("goto") != std::string::npos ||
                           l.find("gosub") != std::string::npos))
            return 0;
    }

    Form1->Registers = g_registers;
    Form1->PauseTicks = 0;
    Form1->ScriptLines = lines;
    Form1->ScriptLine = 0;
    int steps = 0;
    vapp::guarded([&] {
        while (Form1->ScriptLine >= 0 && Form1->ScriptLine < static_cast<int>(Form1->ScriptLines.size()) &&
               steps++ < kMaxSteps) {
            Form3->Linha = Form1->ScriptLines[static_cast<size_t>(Form1->ScriptLine)];
            Form3->Exec();
            Form3->TraceOut(Form3->TraceLine);
            ++Form1->ScriptLine;
        }
    });
    return 0;
}
