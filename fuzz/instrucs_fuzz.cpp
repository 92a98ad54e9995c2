// An instruction list file from the input: its words, its groups and each
// group's words, the words containing the first one, and the help file and web
// names of every word. Nothing may escape.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/instruction_help.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Lines list = vlines::split(std::string_view(reinterpret_cast<const char*>(data), size));
    const Lines all = vins::instructionsOf(list, "todas");
    const Lines groups = vins::groupsOf(list);
    size_t n = 0;
    for (const std::string& g : groups) {
        if (++n > 64) break;
        (void)vins::instructionsOf(list, "@" + g);
    }
    if (!all.empty()) (void)vins::wordsContaining(list, all.front());
    bool flip = false;
    for (const std::string& w : all) {
        (void)vins::helpFileName(w, [&](const std::string&) { return flip = !flip; });
        (void)vins::webName(w);
        (void)vins::saveFileName(w);
    }
    return 0;
}
