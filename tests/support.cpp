/*
 * Builds throwaway program folders for tests and runs the player's windows on them. SetUp copies
 * the data folder, points the program path at the copy and captures errors, all before the windows
 * are created. writeAdventure then adds an adventure to the copy from one spec, ready to be
 * loaded.
 */
#include "tests/support.h"

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/strutil.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/program.h"

namespace fs = std::filesystem;

namespace vtest {

TempDir::TempDir() {
    // mkdtemp overwrites the X's in place, so the template must be a writable array.
    char tmpl[] = "/tmp/varnelo-test-XXXXXX";
    char* d = mkdtemp(tmpl);
    path_ = std::string(d) + "/";
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void copyTree(const std::string& from, const std::string& to) {
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void writeAdventure(const std::string& programDir, const AdventureSpec& advSpec) {
    const std::string dir = programDir + advSpec.name + "/";
    fs::create_directories(dir);
    Lines ini = vlines::load(std::string(VARNELO_DATA_DIR) + "/varnelo3.ini");
    ini.resize(110);
    ini[4] = advSpec.name;
    ini[5] = vstr::intToStr(advSpec.registerCount);
    for (const auto& [line, value] : advSpec.settings) ini[static_cast<size_t>(line)] = value;
    vlines::save(dir + advSpec.name + ".ini", ini);
    Lines regs = advSpec.registers;
    // Registers run from 0 to registerCount: 250 gives 251 lines, the unset ones empty.
    regs.resize(static_cast<size_t>(advSpec.registerCount) + 1);
    vlines::save(dir + advSpec.name + ".rgs", regs);
    vlines::save(dir + advSpec.name + ".nrg", Lines(static_cast<size_t>(advSpec.registerCount) + 1));
    Lines ids;
    // Steps by whole objects of 8 lines, the first naming the file. With 17 lines, i takes 0 and
    // 8; the last line goes only into the .obx file.
    for (size_t i = 0; i + 7 < advSpec.objects.size(); i += 8) {
        ids.push_back(advSpec.objects[i]);
        vlines::save(dir + advSpec.objects[i] + ".obj",
                     Lines(advSpec.objects.begin() + static_cast<long>(i), advSpec.objects.begin() + static_cast<long>(i) + 8));
    }
    vlines::save(dir + advSpec.name + ".obz", ids);
    vlines::save(dir + advSpec.name + ".obx", advSpec.objects);
    for (const auto& [name, text] : advSpec.scripts) writeFile(dir + name + ".scp", text);
}

}  // namespace vtest

void ProgramTest::SetUp() {
    vtest::copyTree(VARNELO_DATA_DIR, dir.path());
    TForm1::setProgramPath(dir.path() + "varnelo3");
    vapp::setErrorSink([this](const std::string& m) { errors.push_back(m); });
    vapp::setActiveOverride(1);
    if (createOnSetUp) createWindows();
}

void ProgramTest::createWindows() {
    vprogram::createWindows();
    created = true;
}

// The created flag lets a test destroy the windows itself without TearDown doing it twice.
void ProgramTest::destroyWindows() {
    if (created) vprogram::destroyWindows();
    created = false;
}

// The windows go first, while their errors can still be recorded. The sink captures this fixture,
// so it must be cleared before the fixture is gone.
void ProgramTest::TearDown() {
    destroyWindows();
    vapp::setErrorSink({});
    vapp::setActiveOverride(-1);
}
