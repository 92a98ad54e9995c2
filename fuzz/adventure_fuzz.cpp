// Opening an adventure whose files come from the input. The input is split at
// each 0x1E byte into the ".ini", ".rgs", ".nrg", ".obz" and ".obx" files and a
// picture (written as "p.png", "p.jpg", "p.gif" and "p.bmp", for the settings
// to name); a part the input lacks is a missing file. The open either
// succeeds or reports its error.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/app.h"
#include "player/form1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = vfuzz::setUp(true) + "f/";
    static const bool made = std::filesystem::create_directories(dir);
    (void)made;
    static const std::vector<std::string> kFiles = {"f.ini", "f.rgs", "f.nrg", "f.obz", "f.obx"};
    static const char* const kPictures[] = {"p.png", "p.jpg", "p.gif", "p.bmp"};

    std::vector<std::pair<const uint8_t*, size_t>> parts;
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i)
        if (i == size || data[i] == 0x1E) {
            parts.emplace_back(data + start, i - start);
            start = i + 1;
        }
    for (size_t k = 0; k < kFiles.size(); ++k) {
        std::error_code ec;
        if (k < parts.size())
            vfuzz::writeFile(dir + kFiles[k], parts[k].first, parts[k].second);
        else
            std::filesystem::remove(dir + kFiles[k], ec);
    }
    for (const char* p : kPictures) {
        std::error_code ec;
        if (parts.size() > kFiles.size())
            vfuzz::writeFile(dir + p, parts[kFiles.size()].first, parts[kFiles.size()].second);
        else
            std::filesystem::remove(dir + p, ec);
    }
    vapp::guarded([] { Form1->LoadAdventure("f"); });
    return 0;
}
