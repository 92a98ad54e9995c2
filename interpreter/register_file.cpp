/*
 * Fills registers from a file's lines, either as a checked run or by replacing the whole list. The
 * run's three texts are parsed and tested before the first write, so a refusal changes nothing.
 */
#include "interpreter/register_file.h"

#include <algorithm>
#include <cstddef>

#include "common/strutil.h"

namespace vregfile {

Copy copyRange(const Lines& file, Lines& registers, int highest, const std::string& firstReg,
               const std::string& firstLine, const std::string& count) {
    if (firstReg.empty()) return Copy::NoFirstRegister;
    const auto r0 = vstr::tryToInt(firstReg);
    if (!r0) return Copy::BadFirstRegister;
    if (*r0 < 0 || *r0 > highest) return Copy::RegisterOutOfRange;
    const long long lines = static_cast<long long>(file.size());
    const auto i0 = vstr::tryToInt(firstLine);
    if (!i0) return Copy::BadFirstLine;
    if (*i0 < 0 || *i0 >= lines) return Copy::FirstLineBeyond;
    const auto n = vstr::tryToInt(count);
    if (!n) return Copy::BadCount;
    if (*n < 0 || *n > lines) return Copy::CountBeyond;
    for (long long j = 0; j < *n; ++j) {
        const long long line = *i0 + j, reg = *r0 + j;
        if (line >= lines || reg > highest || reg >= static_cast<long long>(registers.size())) break;
        registers[static_cast<size_t>(reg)] = file[static_cast<size_t>(line)];
    }
    return Copy::Done;
}

void takeAll(const Lines& file, Lines& registers, int highest) {
    // Widened before adding 1, so the largest int cannot overflow; a negative highest empties the
    // list.
    const size_t size = highest < 0 ? 0 : static_cast<size_t>(highest) + 1;
    registers.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min(size, file.size())));
    registers.resize(size);
}

}  // namespace vregfile
