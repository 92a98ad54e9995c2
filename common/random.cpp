#include "common/random.h"

namespace vrandom {
namespace {
std::uint32_t g_seed = 0;
}

int draw(int m) {
    g_seed = g_seed * 134775813u + 1u;
    if (m <= 0) return 0;
    return static_cast<int>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(m)) * g_seed) >> 32);
}

void setSeed(std::uint32_t s) { g_seed = s; }
std::uint32_t seed() { return g_seed; }
}  // namespace vrandom
