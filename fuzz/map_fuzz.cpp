// A map file from the input: read as the map editor reads it, then compiled
// cell by cell in both modes into a scratch folder, so that every walk through
// the corridors the input draws is traced. A map that does not read is refused
// with the conversion error; nothing else may escape.
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/errors.h"
#include "fuzz/fuzz_support.h"
#include "tools/map_compiler.h"
#include "tools/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = vfuzz::setUp(false) + "m/";
    static const bool made = std::filesystem::create_directories(dir);
    (void)made;
    Lines map;
    try {
        map = vmap::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const EConvertError&) {
        return 0;
    }
    for (bool indexed : {false, true}) {
        vmap::CompileSettings s;
        s.indexed = indexed;
        s.deviation = "d";
        s.registerCount = 250;
        s.advDir = dir;
        for (int c = 0; c < vmap::kCells; ++c) {
            try {
                vmap::compileCell(map, c, s);
            } catch (const VError&) {
                // Names the folder cannot hold are refused as file errors.
            }
        }
    }
    return 0;
}
