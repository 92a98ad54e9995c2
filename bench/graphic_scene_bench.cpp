// A graphic-mode game frame over an opened adventure: a 760 x 420 scene of
// 16 x 16 tiles drawn in full from a tile map (48 x 27 = 1,296 tiles), twenty 32 x 32
// sprites of four frames moving, twenty box collision tests, a text line and
// "refresh". The frame script runs through the mode's runner; every frame's
// buffer is checked against the checksums of the first cycle.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_support.h"
#include "common/lines.h"
#include "graphic/form17.h"
#include "interpreter/form3.h"
#include "player/form1.h"

namespace {

constexpr int kSprites = 20;
constexpr int kCycle = 16;  // frames before every position and animation frame repeats

std::array<unsigned long long, kCycle> g_expected{};
long long g_frames = 0;  // frames run since the first cycle began

unsigned long long checksum(const Bitmap& b) {
    unsigned long long sum = 1469598103934665603ULL;
    for (int y = 0; y < b.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(b.image().constScanLine(y));
        for (int x = 0; x < b.width(); ++x) sum = (sum ^ (line[x] & 0xFFFFFFu)) * 1099511628211ULL;
    }
    return sum;
}

std::string n(long long v) { return std::to_string(v); }

// One frame: the cycle's counter, the sprites' moves (back to their start
// every kCycle frames), the whole map, the sprites, the collisions counted in
// register 50, the score line and "refresh".
Lines frameScript() {
    Lines l = {"inc 1", "ifreg< 1," + n(kCycle + 1) + ",move", "reg= 1,1", "reg= 50,0"};
    for (int i = 0; i < kSprites; ++i) {
        l.push_back("reg= " + n(101 + i) + "," + n(20 + 35 * i));
        l.push_back("reg= " + n(131 + i) + "," + n(30 + 17 * i));
    }
    l.push_back(":move");
    for (int i = 0; i < kSprites; ++i) {
        l.push_back("reg+ " + n(101 + i) + "," + n(1 + i % 5));
        l.push_back("reg+ " + n(131 + i) + "," + n(i % 2 ? 2 : -2));
    }
    l.push_back("tilemap= 0,0,48,27");
    for (int i = 0; i < kSprites; ++i)
        l.push_back("sprite s" + n(i) + ",#" + n(101 + i) + ",#" + n(131 + i));
    for (int i = 0; i < kSprites; ++i) {
        l.push_back("collsprite s" + n(i) + ",s" + n((i + 1) % kSprites) + ",c" + n(i));
        l.push_back("goto n" + n(i));
        l.push_back(":c" + n(i));
        l.push_back("inc 50");
        l.push_back(":n" + n(i));
    }
    l.push_back("reg= 60,colisoes:");
    l.push_back("reg$ 60,#50");
    l.push_back("btxt= #60,10,390,740,30");
    l.push_back("refresh");
    return l;
}

void runFrame() {
    Form17->LineIndex = 0;
    Form17->RunScript();
    ++g_frames;
}

void BM_GraphicScene(benchmark::State& state) {
    Form17->SetLines(frameScript());
    for (auto _ : state) runFrame();
    if (checksum(Form17->Buf) != g_expected[static_cast<size_t>((g_frames - 1) % kCycle)])
        state.SkipWithError("the frame changed");
    state.counters["collisions_reg50"] = std::stod("0" + Form1->Registers[50]);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GraphicScene)->Unit(benchmark::kMicrosecond);

void writePictures(const std::string& dir) {
    // Eight opaque tiles of 16 x 16 (the map is drawn with the transparent
    // colour all the same).
    Bitmap tiles(8 * 16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < tiles.width(); ++x) {
            const int t = x / 16;
            const TColor c = vcolour::rgb(30 * t, 255 - 20 * t, (x + y) % 2 ? 90 : 60);
            tiles.canvas().setPixel(x, y, c);
        }
    tiles.saveToFile(dir + "tiles.bmp");
    // Four frames of 32 x 32: a disc of the frame's colour on the transparent colour.
    Bitmap hero(4 * 32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < hero.width(); ++x) {
            const int f = x / 32, dx = x % 32 - 16, dy = y - 16;
            hero.canvas().setPixel(x, y, dx * dx + dy * dy < 196 ? vcolour::rgb(255, 60 * f, 40) : clMagenta);
        }
    hero.saveToFile(dir + "hero.bmp");
    // 48 x 27 cells, no empty tile: the last column and row are cut by the
    // screen's edge, so that every pixel is drawn anew each frame.
    Lines map;
    for (int r = 0; r < 27; ++r) {
        std::string line;
        for (int c = 0; c < 48; ++c) {
            static const char* const hex = "0123456789ABCDEF";
            const int t = 1 + (r * 7 + c * 3) % 7;
            line += hex[t / 16];
            line += hex[t % 16];
        }
        map.push_back(line);
    }
    vlines::save(dir + "level.tlm", map);
}

}  // namespace

int main(int argc, char** argv) {
    return vbench::run(argc, argv, [] {
        std::string setUp = "defplot= 16,16\ntilemap= level.tlm,tiles.bmp\n";
        for (int i = 0; i < kSprites; ++i) setUp += "loadsprite s" + n(i) + ",hero.bmp,4\n";
        setUp += "reg= 1," + n(kCycle) + "\n";
        vbench::openAdventure({{"cena", setUp}}, {});
        writePictures(Form1->AdvDir);
        Form1->BgColor = "000000";
        Form1->TextColor = "FFFFFF";
        Form1->FontName = "Arial";
        Form1->FontSize = 12;
        Form3->Cmd = "msg+";
        Form17->StartMode("cena", "0", "0", "760", "420");
        // The first cycle gives every frame's checksum; the next one must repeat it.
        Form17->SetLines(frameScript());
        for (int k = 0; k < kCycle; ++k) {
            runFrame();
            g_expected[static_cast<size_t>(k)] = checksum(Form17->Buf);
        }
        for (int k = 0; k < kCycle; ++k) {
            runFrame();
            if (checksum(Form17->Buf) != g_expected[static_cast<size_t>(k)]) {
                std::fprintf(stderr, "frame %d of the second cycle differs\n", k);
                std::abort();
            }
        }
        if (Form17->SG2.Cols != 48 || Form17->Sprites.size() != kSprites) {
            std::fprintf(stderr, "the scene did not load\n");
            std::abort();
        }
    });
}
