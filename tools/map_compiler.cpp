/*
 * Turns cells of the adventure's map into script text. compileCell takes one cell, checks its
 * picture, adds its text and, if asked, its movement links, then either writes a script for that
 * cell or puts one line into start.scp. The links come from moveLink, which walks from cell to
 * cell through corridor tiles until it meets a room. Tiles 1 to 16 are rooms and 17 to 27
 * corridors; hasExit, corridorTurn and moveLink must agree on that split.
 */
#include "tools/map_compiler.h"

#include <initializer_list>

#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "tools/map_file.h"

namespace vmap {

namespace {

bool among(int tile, std::initializer_list<int> set) {
    for (int t : set)
        if (t == tile) return true;
    return false;
}

// Cells are numbered row by row from 0. The edge tests return -1 because plain arithmetic would
// wrap: a step east from the last column would land in the first column of the next row.
int stepCell(int cell, Dir d) {
    const int col = cell % kCols, row = cell / kCols;
    switch (d) {
        case Dir::North: return row == 0 ? -1 : cell - kCols;
        case Dir::South: return row == kRows - 1 ? -1 : cell + kCols;
        case Dir::East: return col == kCols - 1 ? -1 : cell + 1;
        case Dir::West: return col == 0 ? -1 : cell - 1;
    }
    return -1;
}

// Where a corridor tile sends a walk arriving in direction d; false ends it.
bool corridorTurn(int tile, Dir& d) {
    // d is the direction of travel, not the side entered. Tile 24 joins south and east: a walk
    // going north turns east, one going west turns south, and one going east or south ends with d
    // unchanged. Tiles 19, 20 and 21 let a walk go straight on in all four directions.
    switch (d) {
        case Dir::North:
            if (among(tile, {17, 19, 20, 21})) return true;
            if (among(tile, {24, 26})) return d = Dir::East, true;
            if (among(tile, {23, 27})) return d = Dir::West, true;
            return false;
        case Dir::East:
            if (among(tile, {18, 19, 20, 21})) return true;
            if (among(tile, {22, 26})) return d = Dir::North, true;
            if (among(tile, {23, 27})) return d = Dir::South, true;
            return false;
        case Dir::South:
            if (among(tile, {17, 19, 20, 21})) return true;
            if (among(tile, {25, 27})) return d = Dir::East, true;
            if (among(tile, {22, 26})) return d = Dir::West, true;
            return false;
        case Dir::West:
            if (among(tile, {18, 19, 20, 21})) return true;
            if (among(tile, {25, 27})) return d = Dir::North, true;
            if (among(tile, {24, 26})) return d = Dir::South, true;
            return false;
    }
    return false;
}

bool isPicture(const std::string& name) {
    for (const char* ext : {".bmp", ".gif", ".jpg", ".png"})
        if (vstr::contains(name, ext)) return true;
    return false;
}

// Lines of a text built from items each followed by a line break.
Lines linesOf(const std::string& text) { return vlines::split(vstr::replaceAll(text, "\n", "\r\n")); }

// Pairs are replaced before single carriage returns; the other way round, each pair would become
// two line breaks.
std::string memoText(const std::string& text) {
    // The memos hold their lines with bare line feeds; the compiler's output
    // has the file's line ends.
    return vstr::replaceAll(vstr::replaceAll(text, "\r\n", "\n"), "\r", "\n");
}

CellOutcome failed(std::string message) {
    CellOutcome o;
    o.status = CellOutcome::Status::Failed;
    o.message = std::move(message);
    return o;
}

}  // namespace

const char* dirWord(Dir d) {
    switch (d) {
        case Dir::North: return "norte";
        case Dir::East: return "leste";
        case Dir::South: return "sul";
        case Dir::West: return "oeste";
    }
    return "";
}

// Only rooms have exits here: tile 1 has none, 2 to 5 have one each, 12 has all four.
bool hasExit(int tile, Dir d) {
    switch (d) {
        case Dir::North: return among(tile, {2, 6, 7, 8, 9, 10, 11, 12});
        case Dir::East: return among(tile, {3, 6, 9, 10, 12, 13, 14, 15});
        case Dir::South: return among(tile, {4, 7, 9, 11, 12, 13, 15, 16});
        case Dir::West: return among(tile, {5, 8, 10, 11, 12, 14, 15, 16});
    }
    return false;
}

std::string headingLine(const std::string& name) { return W("//=== Posição: ") + name + " =================="; }

bool isCompiledScript(const Lines& existing, const Lines& replacement) {
    if (existing.size() != replacement.size()) return false;
    for (size_t i = 0; i < existing.size(); ++i)
        if (existing[i] != replacement[i] && !(i >= 3 && vstr::startsWith(existing[i], "  '") &&
                                               vstr::startsWith(replacement[i], "  '")))
            return false;
    return true;
}

// The link keeps the starting direction even when the corridor bends: going north into tile 24,
// with room Sala to the east of it, gives "@norte|Sala|" when not indexed. The result is empty
// when the walk leaves the map or meets an empty or 0 tile, an unnamed room or a corridor closed
// to it.
std::string moveLink(const Lines& map, Dir d, int cell, const CompileSettings& s) {
    const std::string prefix = std::string("@") + dirWord(d) + "|";
    Dir now = d;
    // Corridor tiles never lead a walk back into a state it has left, so a walk
    // ends within one visit of every cell in every direction; the bound only
    // guards that.
    for (int steps = 0; steps <= kCells * 4; ++steps) {
        // The step comes before the tile test, otherwise the walk would end at once in the room it
        // starts from.
        cell = stepCell(cell, now);
        if (cell < 0) return {};
        const std::string& tileText = cellLine(map, cell, kTile);
        if (tileText.empty() || tileText == "0") return {};
        const int tile = tileOf(map, cell);
        if (tile >= 1 && tile <= 16) {
            const std::string& name = cellLine(map, cell, kName);
            if (name.empty()) return {};
            if (s.indexed) return prefix + s.deviation + "&Prm=" + name + "|";
            return prefix + name + "|";
        }
        if (!corridorTurn(tile, now)) return {};
    }
    return {};
}

CellOutcome compileCell(const Lines& map, int cell, const CompileSettings& s, const ReplaceCheck& mayReplace) {
    const std::string n = vstr::intToStr(cell);
    const std::string& name = cellLine(map, cell, kName);
    const std::string& tileText = cellLine(map, cell, kTile);
    // A cell without a name or tile is no failure: it gives a default outcome and touches no file.
    if (name.empty() || tileText.empty()) return {};

    std::string t;
    const std::string& image = cellLine(map, cell, kImage);
    if (!image.empty()) {
        if (!isPicture(image)) return failed(W("Célula ") + n + W(" imagem não é arquivo gráfico!"));
        if (!vpath::isInside(s.advDir, image) || !vpath::fileExists(s.advDir + image))
            return failed(W("Célula ") + n + W(" não existe este arquivo gráfico!"));
        t = "#fig," + image + " ";
    }
    t += cellLine(map, cell, kText);
    if (s.links) {
        std::string m;
        int count = 0;
        const int tile = tileOf(map, cell);
        for (Dir d : {Dir::North, Dir::East, Dir::South, Dir::West})
            if (hasExit(tile, d)) {
                // count follows the tile's exits, not the links found: an exit whose walk reaches
                // no room still adds its two spaces and counts towards the plural.
                m += moveLink(map, d, cell, s) + "  ";
                ++count;
            }
        if (count == 1) t += "Movimento: " + m;
        if (count > 1) t += "Movimentos: " + m;
    }

    CellOutcome out;
    std::string fileName;
    if (!s.indexed) {
        checkFileStem(name, ".scp");
        fileName = name + ".scp";
        std::string text;
        for (const std::string& item : {headingLine(name), "  retscp= " + name, "  posic= " + name,
                                        memoText(s.header), std::string(), "  '" + t + "'", std::string(),
                                        memoText(s.footer)})
            text += item + "\n";
        out.output = linesOf(text);
    } else {
        const std::optional<int> r = vstr::tryToInt(name);
        if (!r) return failed(W("Célula ") + n + W(" não é numérica!"));
        // With a registerCount of 100, the names 1 to 99 pass.
        if (*r <= 0 || *r >= s.registerCount) return failed(W("Célula ") + n + " fora da faixa de registradores!");
        fileName = "start.scp";
        const std::string path = vpath::inside(s.advDir, fileName);
        // An adventure without its start script gets one holding the line.
        if (vpath::fileExists(path)) out.output = vlines::load(path);
        // The closing comma keeps register 1 from matching the line of register 12. Only the first
        // match is replaced; without one, the line is appended.
        const std::string key = "regtxt= " + name + ",";
        const std::string line = "  " + key + "'" + t + "'";
        bool replaced = false;
        for (std::string& l : out.output)
            if (vstr::contains(l, key)) {
                l = line;
                replaced = true;
                break;
            }
        if (!replaced) out.output.push_back(line);
    }

    const std::string path = vpath::inside(s.advDir, fileName);
    // The file is read again because in indexed mode out.output already holds the new line.
    // Without a callback or an existing file, the save goes ahead unasked.
    if (mayReplace && vpath::fileExists(path) && !mayReplace(fileName, vlines::load(path), out.output)) {
        out.status = CellOutcome::Status::Kept;
        out.file = fileName;
        return out;
    }
    vlines::save(path, out.output);
    out.status = CellOutcome::Status::Written;
    out.file = fileName;
    if (!s.indexed) out.message = W("Célula ") + n + " gravada!";
    return out;
}

}  // namespace vmap
