/*
 * Draws come from one 32-bit state that drawUnsigned advances and draw reuses, so every caller
 * shares a single sequence.
 */
#include "common/random.h"

namespace vrandom {
namespace {
std::uint32_t g_seed = 0;
}

int draw(int m) {
    const std::uint32_t r = drawUnsigned(m <= 0 ? 0u : static_cast<std::uint32_t>(m));
    return static_cast<int>(r);
}

std::uint32_t drawUnsigned(std::uint32_t m) {
    g_seed = g_seed * 134775813u + 1u;
    // The product's high half scales the state: m = 6 with 0x80000000 gives 3.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(m) * g_seed) >> 32);
}

void setSeed(std::uint32_t s) { g_seed = s; }
std::uint32_t seed() { return g_seed; }
}  // namespace vrandom
