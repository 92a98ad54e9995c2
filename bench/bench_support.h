// What the benchmarks share: a temporary program folder with the windows
// created, and an adventure opened in it with the benchmark's scripts.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace vbench {

struct Script {
    std::string name;
    std::string text;  // lines separated by "\n"
};

// Writes the adventure "bench" (250 registers; register names as given, by
// index) into the program folder and opens it.
void openAdventure(const std::vector<Script>& scripts, const std::vector<std::pair<int, std::string>>& registerNames);

}  // namespace vbench
