// A register file from the input, copied into the registers by a run of lines
// the input also names: the input is split at each 0x1E byte into the file and
// the first register, first line and count texts. Either the lines are copied
// or the copy is refused; the register list keeps its size.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/lines.h"
#include "interpreter/register_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0x1E && parts.size() < 4)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    parts.resize(4);
    const Lines file = vlines::split(parts[0]);
    constexpr int kHighest = 250;
    Lines registers(kHighest + 1);
    vregfile::copyRange(file, registers, kHighest, parts[1], parts[2], parts[3]);
    if (registers.size() != kHighest + 1) std::abort();
    vregfile::takeAll(file, registers, kHighest);
    if (registers.size() != kHighest + 1) std::abort();
    return 0;
}
