// The graphic mode's tile maps: the input is a ".tlm" file of the adventure,
// loaded and drawn through the mode's own lines. A map either loads whole or
// raises its error, leaving the map before it; every drawn cell stays inside
// the grid and the buffer.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/errors.h"
#include "fuzz/fuzz_support.h"
#include "graphic/form17.h"
#include "interpreter/form3.h"
#include "player/form1.h"

namespace {

void exec(const std::string& line) {
    Form3->Linha = line;
    Form17->ExecLine();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = vfuzz::setUp(true) + "t/";
    static const bool ready = [] {
        std::filesystem::create_directories(dir);
        Form1->AdvDir = dir;
        Form1->RegisterCount = 250;
        Form1->Registers.assign(251, "");
        Form1->BgColor = "000000";
        Form1->TextColor = "FFFFFF";
        Form3->Cmd = "msg+";
        return true;
    }();
    (void)ready;
    vfuzz::writeFile(dir + "m.tlm", data, size);
    const TileMapData before = Form17->SG2;
    try {
        exec("defplot= 16,16");
        exec("tilemap= m.tlm");
    } catch (const VError&) {
        // A refused map leaves the one before it.
        if (Form17->SG2.Cells != before.Cells || Form17->SG2.Cols != before.Cols) std::abort();
        return 0;
    }
    const TileMapData& map = Form17->SG2;
    if (map.Cols < 0 || map.Rows < 0 || static_cast<size_t>(map.Cols) * map.Rows != map.Cells.size()) std::abort();
    exec("tilemap= 0,0");
    exec("tilemap= 185,100,20,20,3,7");
    exec("tilemap= -5,-5");
    return 0;
}
