/*
 * Prepares one process-wide environment for the fuzz targets and writes their input files. The
 * first setUp call does all the work and fills g_dir; later calls return that folder at once, so
 * the first caller's windows flag decides for the whole process. A folder that cannot be made or a
 * file that cannot be written aborts the process.
 */
#include "fuzz/fuzz_support.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/app.h"
#include "player/form1.h"
#include "player/program.h"

namespace vfuzz {
namespace {

std::string g_dir;

void removeFolder() {
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
}

}  // namespace

const std::string& setUp(bool windows) {
    if (!g_dir.empty()) return g_dir;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "varnelo-fuzz";
    static char* argv[] = {name, nullptr};
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static auto* app = new QApplication(argc, argv);
    (void)app;

    char tmpl[] = "/tmp/varnelo-fuzz-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) std::abort();
    g_dir = std::string(made) + "/";
    // Runs before g_dir is destroyed, as g_dir was constructed earlier.
    std::atexit(removeFolder);
    std::filesystem::copy(VARNELO_DATA_DIR, g_dir, std::filesystem::copy_options::recursive);
    if (windows) {
        TForm1::setProgramPath(g_dir + "varnelo3");
        vapp::setErrorSink([](const std::string&) {});
        vapp::setActiveOverride(1);
        vprogram::createWindows();
    }
    return g_dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace vfuzz
