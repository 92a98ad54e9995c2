// Tile maps of the graphic mode: ".tlm" files of two hexadecimal digits per
// cell, a tile set of one row of cell-sized tiles, and tiles placed on the plot
// grid's cells. Every placed tile also records its number in the grid.
#include <sys/stat.h>

#include <algorithm>

#include "common/errors.h"
#include "common/lines.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "graphic/gm_words.h"
#include "interpreter/form3.h"
#include "platform/controls.h"
#include "player/form1.h"

using Flow = TForm17::Flow;

namespace gmtiles {

namespace {
// -1 marks a character that is no hexadecimal digit; parse uses the same value for a position past
// the end of a line.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

TileMapData parse(const Lines& lines) {
    if (lines.empty()) throw EConvertError("'' is not a valid integer value");
    // The first line sets the width for all of them: "0A1B2" gives 2 columns and its odd last
    // digit is ignored. Later lines may be longer, and what goes beyond the width is not read.
    const size_t cols = lines[0].size() / 2;
    // Checked before the cells are allocated, which bounds the memory and lets both sizes fit an
    // int.
    if (lines.size() > static_cast<size_t>(kMaxMapSide) || cols > static_cast<size_t>(kMaxMapSide))
        throw EListError("Invalid tile map size (" + vstr::intToStr(static_cast<long long>(cols)) + " x " +
                         vstr::intToStr(static_cast<long long>(lines.size())) + ")");
    TileMapData map;
    map.Cols = static_cast<int>(cols);
    map.Rows = static_cast<int>(lines.size());
    map.Cells.resize(cols * lines.size());
    size_t k = 0;
    for (const std::string& line : lines) {
        // k runs on across the lines, so the cells are stored row by row: column c of row r is at
        // r * cols + c.
        for (size_t c = 0; c < cols; ++c, ++k) {
            const int hi = 2 * c < line.size() ? hexDigit(line[2 * c]) : -1;
            const int lo = 2 * c + 1 < line.size() ? hexDigit(line[2 * c + 1]) : -1;
            // A short line, even by one character, or a pair that is not
            // hexadecimal: the reader's own message.
            if (hi < 0 || lo < 0)
                throw EConvertError("'$" + vstr::copy(line, static_cast<long long>(2 * c + 1), 2) +
                                    "' is not a valid integer value");
            // Two digits give 0 to 255, which just fits a byte: "1F" becomes 31.
            map.Cells[k] = static_cast<unsigned char>(hi * 16 + lo);
        }
    }
    return map;
}

}  // namespace gmtiles

void TForm17::LoadTileMap(const std::string& name) {
    if (name.empty()) return;
    const std::string file = vpath::inside(Form1->AdvDir, name);
    // The file's size bounds what the map can take before anything is read.
    struct stat st {};
    // The limit is the largest number of rows times two digits per column plus two characters for
    // a line end. When the size cannot be read, the test is skipped and the loading deals with the
    // file.
    if (::stat(vpath::resolve(file).c_str(), &st) == 0 &&
        st.st_size > static_cast<long long>(gmtiles::kMaxMapSide) * (2 * gmtiles::kMaxMapSide + 2))
        throw EListError("Invalid tile map size");
    // Parsed whole before it replaces the map: a bad line leaves the old map.
    SG2 = gmtiles::parse(vlines::load(file));
}

// x and y are grid cells, not pixels. Tile n begins n * CellW into the set's single row: with
// cells 32 wide, tile 3 starts at 96. The products are taken in long long so that large cell
// numbers do not overflow.
void TForm17::DrawTile(long long x, long long y, int n, bool transparent) {
    gmpix::drawPart(Buf, gmpix::reach(x * CellW), gmpix::reach(y * CellH), CellW, CellH, TMtls->bitmap(),
                    gmpix::reach(static_cast<long long>(n) * CellW), 0, CellW, CellH, transparent);
}

// Two instructions in one. A first parameter that is empty or names a ".tlm" file loads a map, a
// tile set or both, and draws nothing; otherwise the parameters place a window of the loaded map
// on the grid.
Flow TForm17::DoTileMap() {
    std::string p[6];
    for (int k = 0; k < 6; ++k) p[k] = Form3->RegValueOf(Param[static_cast<size_t>(k)]);
    if (p[0].empty() || p[0].find(".tlm") != std::string::npos) {
        if (!p[0].empty()) {
            // A missing map ends the instruction here, so the old map and the old tile set stay
            // together. With an empty map name just the tile set can change.
            if (!gmfile::existsInAdventure(p[0])) return Flow::Done;
            LoadTileMap(p[0]);
            MapFile = p[0];
        }
        if (gmfile::isPictureName(p[1]) && gmfile::existsInAdventure(p[1])) {
            LoadPictureToImage(p[1], TMtls);
            TileSetFile = p[1];
        }
        return Flow::Done;
    }
    const int x = NumEF(p[0], "0", 0);
    const int y = NumEF(p[1], "0", 0);
    // By default the window takes the cells left to the right of x: a screen 640 wide with cells
    // of 32 has 20, so x 5 leaves 15. The subtraction is done in long long because x may be a
    // large negative number.
    const int fitCols = static_cast<int>(std::clamp<long long>(static_cast<long long>(ScreenWidth / CellW) - x,
                                                               INT32_MIN, INT32_MAX));
    const int fitRows = static_cast<int>(std::clamp<long long>(static_cast<long long>(ScreenHeight / CellH) - y,
                                                               INT32_MIN, INT32_MAX));
    const int cols = NumEF(p[2], "", fitCols);
    const int rows = NumEF(p[3], "", fitRows);
    // The first row of the map comes before the first column in the parameters. Negative starts
    // are raised to 0, so the map is not read before its beginning.
    const int row0 = std::max(NumEF(p[4], "0", 0), 0);
    const int col0 = std::max(NumEF(p[5], "0", 0), 0);
    // The window is remembered as the script asked for it, before it is cut to the map's size.
    MapX = x;
    MapY = y;
    MapCols = cols;
    MapRows = rows;
    MapRow0 = row0;
    MapCol0 = col0;
    // Only the part of the window that lies on the map.
    const long long r1 = std::min<long long>(rows, static_cast<long long>(SG2.Rows) - row0);
    const long long c1 = std::min<long long>(cols, static_cast<long long>(SG2.Cols) - col0);
    for (long long r = 0; r < r1; ++r) {
        for (long long c = 0; c < c1; ++c) {
            const int t = SG2.at(static_cast<int>(c + col0), static_cast<int>(r + row0));
            // In a map 0 means an empty cell: nothing is drawn and the grid keeps its earlier
            // number, so maps can be laid over each other.
            if (t == 0) continue;
            SetGridCell(x + c, y + r, t);
            DrawTile(x + c, y + r, t, true);
        }
    }
    return Flow::Done;
}

// Places one tile. Unlike in a map, number 0 is an ordinary tile here: it is drawn and recorded.
Flow TForm17::DoTile() {
    const int x = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    const int y = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    const int n = NumEF(Form3->RegValueOf(Param[2]), "0", 0);
    DrawTile(x, y, n, true);
    SetGridCell(x, y, n);
    MapX = x;
    MapY = y;
    return Flow::Done;
}

// Places a tile and then a group around it, without transparency, so each one covers what was in
// its cell.
Flow TForm17::DoTiles() {
    const int x = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    const int y = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    const int n = NumEF(Form3->RegValueOf(Param[2]), "0", 0);
    const std::string list = Form3->RegValueOf(Param[3]);
    MapX = x;
    MapY = y;
    DrawTile(x, y, n, false);
    SetGridCell(x, y, n);
    if (list.empty()) return Flow::Done;
    std::vector<std::string> items;
    size_t from = 0;
    // Cuts at the bars and keeps empty pieces, so that each value stays at its place within its
    // group of three.
    for (;;) {
        const size_t bar = list.find('|', from);
        items.push_back(list.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    // A final "|" may be left out, or written.
    if (items.size() % 3 == 1 && items.back().empty()) items.pop_back();
    // Each group is an offset in x, an offset in y and a tile, counted from the first tile and not
    // from the one before. At 5, 5 the list "1|0|7|2|0|8" puts tile 7 at 6, 5 and tile 8 at 7, 5.
    for (size_t k = 0; k < items.size(); k += 3) {
        const int dx = vstr::toInt(items[k]);
        const int dy = vstr::toInt(k + 1 < items.size() ? items[k + 1] : std::string());
        const int tile = vstr::toInt(k + 2 < items.size() ? items[k + 2] : std::string());
        // Added in long long, since the sum of two large int values could overflow.
        const long long cx = static_cast<long long>(x) + dx, cy = static_cast<long long>(y) + dy;
        DrawTile(cx, cy, tile, false);
        SetGridCell(cx, cy, tile);
    }
    return Flow::Done;
}

void registerGmTileWords(GmWordTable& t) {
    for (const char* w : {"tilemap", "tilemap="}) t.add(w, &TForm17::DoTileMap);
    for (const char* w : {"tile", "tile="}) t.add(w, &TForm17::DoTile);
    for (const char* w : {"tiles", "tiles="}) t.add(w, &TForm17::DoTiles);
}
