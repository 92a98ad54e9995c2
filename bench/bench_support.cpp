#include "bench/bench_support.h"

#include <filesystem>

#include "common/lines.h"
#include "common/strutil.h"
#include "player/form1.h"

namespace vbench {

void openAdventure(const std::vector<Script>& scripts, const std::vector<std::pair<int, std::string>>& registerNames) {
    constexpr int kRegisters = 250;
    const std::string name = "bench";
    const std::string dir = Form1->ExeDir + name + "/";
    std::filesystem::create_directories(dir);
    Lines ini = vlines::load(std::string(VARNELO_DATA_DIR) + "/varnelo3.ini");
    ini.resize(110);
    ini[4] = name;
    ini[5] = vstr::intToStr(kRegisters);
    vlines::save(dir + name + ".ini", ini);
    vlines::save(dir + name + ".rgs", Lines(kRegisters + 1));
    Lines names(kRegisters + 1);
    for (const auto& [i, n] : registerNames) names.at(static_cast<size_t>(i)) = n;
    vlines::save(dir + name + ".nrg", names);
    vlines::save(dir + name + ".obz", {});
    vlines::save(dir + name + ".obx", {});
    for (const Script& s : scripts) vlines::save(dir + s.name + ".scp", vlines::split(s.text));
    Form1->LoadAdventure(name);
}

}  // namespace vbench
