/*
 * Runs benchmarks against the real program inside a disposable copy of its data folder, without
 * needing a display or a sound device. run creates the application, the folder and the windows,
 * calls setUp, and then times whatever benchmarks the linked program registered. openAdventure is
 * meant for use inside setUp, because it writes under Form1's ExeDir and so relies on the windows
 * already existing.
 */
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/lines.h"
#include "common/strutil.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/program.h"

namespace vbench {

void openAdventure(const std::vector<Script>& scripts, const std::vector<std::pair<int, std::string>>& registerNames) {
    constexpr int kRegisters = 250;
    const std::string name = "bench";
    const std::string dir = Form1->ExeDir + name + "/";
    std::filesystem::create_directories(dir);
    Lines ini = vlines::load(std::string(VARNELO_DATA_DIR) + "/varnelo3.ini");
    // Guarantees that indexes 4 and 5 exist however short the shipped file is; lines past 110 are
    // dropped.
    ini.resize(110);
    ini[4] = name;
    ini[5] = vstr::intToStr(kRegisters);
    vlines::save(dir + name + ".ini", ini);
    vlines::save(dir + name + ".rgs", Lines(kRegisters + 1));
    Lines names(kRegisters + 1);
    // at() throws for an index outside 0 to 250, negative ones included.
    for (const auto& [i, n] : registerNames) names.at(static_cast<size_t>(i)) = n;
    vlines::save(dir + name + ".nrg", names);
    vlines::save(dir + name + ".obz", {});
    vlines::save(dir + name + ".obx", {});
    for (const Script& s : scripts) vlines::save(dir + s.name + ".scp", vlines::split(s.text));
    Form1->LoadAdventure(name);
}

int run(int argc, char** argv, const std::function<void()>& setUp) {
    // The last argument 0 keeps a value already set in the environment. Qt reads its platform when
    // QApplication is built, so this comes first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QApplication app(argc, argv);

    // mkdtemp overwrites the X's in place, hence a writable array.
    char tmpl[] = "/tmp/varnelo-bench-XXXXXX";
    const std::string dir = std::string(mkdtemp(tmpl)) + "/";
    std::filesystem::copy(VARNELO_DATA_DIR, dir, std::filesystem::copy_options::recursive);
    TForm1::setProgramPath(dir + "varnelo3");
    vapp::setErrorSink([](const std::string& m) { std::fprintf(stderr, "error: %s\n", m.c_str()); });
    vprogram::createWindows();
    setUp();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    vprogram::destroyWindows();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}

}  // namespace vbench
