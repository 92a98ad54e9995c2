// What the benchmarks share: a temporary program folder with the windows
// created, and an adventure opened in it with the benchmark's scripts.
#pragma once
#include <functional>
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

// A benchmark program's main: headless application, a temporary program folder
// with the shipped files and the windows created, setUp, the benchmarks, and
// everything removed again.
int run(int argc, char** argv, const std::function<void()>& setUp);

}  // namespace vbench
