// The updater program: started by the launcher as "atlz.exe" with the hand-off
// text, it lays the new program package over the program in its own folder,
// waits for the old program to end, and starts the new one.
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "tools/installer.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {
// Whether a process still runs the program file that the install replaced.
bool oldProgramRuns(const fs::path& program) {
    const std::string replaced = program.string() + " (deleted)";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        std::error_code linkError;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
        if (!linkError && exe.string() == replaced) return true;
    }
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    std::string parameters;
    for (int i = 1; i < argc; ++i) parameters += (i > 1 ? " " : "") + std::string(argv[i]);
    std::error_code ec;
    const fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec) return 1;

    switch (vinstall::install(dir.string() + "/", parameters)) {
        case vinstall::Result::Installed:
            break;
        case vinstall::Result::NoPackage:
            std::fputs("Pacote da nova versão não encontrado.\n", stderr);
            return 1;
        case vinstall::Result::Refused:
            std::fputs("Atualização recusada.\n", stderr);
            return 1;
        case vinstall::Result::Failed:
            std::fputs("Não foi possível instalar a nova versão.\n", stderr);
            return 1;
    }

    // The launcher ends as it hands over; the new program starts once it has,
    // so the two never share the program folder's state files.
    const fs::path program = dir / "varnelo3";
    for (int i = 0; i < 150 && oldProgramRuns(program); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    const std::string path = program.string();
    char* args[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, args, environ);
    posix_spawnattr_destroy(&attr);
    return rc == 0 ? 0 : 1;
}
