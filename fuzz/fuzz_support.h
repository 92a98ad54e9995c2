// Shared set-up of the fuzz targets: Qt headless, a temporary program folder
// (a copy of the shipped program files) and, where a target needs them, the
// program's windows over that folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vfuzz {

// Starts Qt once and returns the temporary program folder (ending with "/"),
// removed at exit. With windows, the program's windows are created over it and
// error reports are dropped.
const std::string& setUp(bool windows);

void writeFile(const std::string& path, const uint8_t* data, size_t size);

}  // namespace vfuzz
