// A keyword list and a script from the input (split at the first NUL byte; the
// shipped list when there is none): both passes of the script check and its
// sentence. Nothing may escape.
#include <cstdint>
#include <string>

#include "common/lines.h"
#include "fuzz/fuzz_support.h"
#include "tools/syntax_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Lines shipped = vlines::load(std::string(VARNELO_DATA_DIR) + "/sintax.txt");
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const size_t nul = in.find('\0');
    Lines words = shipped;
    std::string_view script = in;
    if (nul != std::string_view::npos) {
        words = vlines::split(in.substr(0, nul));
        script = in.substr(nul + 1);
    }
    const vsyntax::Result r = vsyntax::check(vlines::split(script), words);
    (void)vsyntax::message(r);
    return 0;
}
