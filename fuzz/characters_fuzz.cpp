// A character file and a start script from the input (split at the first 0x1E
// byte): the character's assignments and declarations go into the script, or
// its base register is refused and the script is left as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/errors.h"
#include "common/lines.h"
#include "tools/characters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\x1E');
    const vchars::Character c = vchars::fromLines(vlines::split(input.substr(0, cut)));
    const Lines start = cut == std::string::npos ? Lines{} : vlines::split(input.substr(cut + 1));
    for (int pass = 0; pass < 2; ++pass) {
        Lines out = start;
        try {
            if (pass == 0)
                vchars::updateAssignments(out, c);
            else
                vchars::declareNames(out, c);
        } catch (const EConvertError&) {
            if (out != start) std::abort();
            continue;
        }
        if (out.size() < start.size() || out.size() > start.size() + vchars::kValues) std::abort();
    }
    return 0;
}
