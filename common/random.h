// The process-wide random generator shared by the interpreter, the rain and
// the graphic mode. Seeded with 0 at start, so draws repeat after each start.
#pragma once
#include <cstdint>

namespace vrandom {
// A draw for a range m: 0 .. m-1 (0 when m <= 0).
int draw(int m);
// A draw for an unsigned range m: 0 .. m-1 (0 when m is 0).
std::uint32_t drawUnsigned(std::uint32_t m);
void setSeed(std::uint32_t seed);
std::uint32_t seed();
}  // namespace vrandom
