// The map file and the map compiler, without windows: corridors traced to the
// positions they reach, dead ends, a corridor that loops back, the scripts of
// both modes and the refusals.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "common/lines.h"
#include "common/paths.h"
#include "common/text.h"
#include "tests/support.h"
#include "tools/map_compiler.h"
#include "tools/map_file.h"

namespace {

int cellAt(int col, int row) { return 20 * row + col; }

void put(Lines& map, int col, int row, const std::string& name, int tile, const std::string& image = "",
         const std::string& text = "") {
    const size_t base = static_cast<size_t>(5 * cellAt(col, row));
    map[base] = name;
    map[base + 1] = std::to_string(tile);
    map[base + 2] = image;
    map[base + 3] = text;
}

// sala (1,1) exits north (nothing there), east (a corridor that bends south to
// cozinha) and south (hall, next door). hall's south exit walks a corridor
// loop that comes back into hall. porao's east exit meets a north-south
// corridor, which blocks a walk going east.
Lines fixtureMap() {
    Lines map = vmap::emptyMap();
    put(map, 1, 1, "sala", 9, "sala.jpg", W("Uma sala. §Grande."));
    put(map, 2, 1, "", 18);
    put(map, 3, 1, "", 23);
    put(map, 3, 2, "", 17);
    put(map, 3, 3, "cozinha", 2, "", "Cozinha.");
    put(map, 1, 2, "hall", 7, "", "Hall.");
    put(map, 1, 3, "", 25);
    put(map, 2, 3, "", 22);
    put(map, 2, 2, "", 23);
    put(map, 5, 5, "porao", 3);
    put(map, 6, 5, "", 17);
    return map;
}

class MapCompilerTest : public ::testing::Test {
protected:
    vtest::TempDir dir;
    vmap::CompileSettings settings() const {
        vmap::CompileSettings s;
        s.advDir = dir.path();
        s.registerCount = 250;
        return s;
    }
    Lines file(const std::string& name) const { return vlines::load(dir.path() + name); }
};

}  // namespace

TEST_F(MapCompilerTest, PositionScriptsFollowCorridorsDeadEndsAndLoops) {
    vtest::writeFile(dir.path() + "sala.jpg", "x");
    const Lines map = fixtureMap();
    vmap::CompileSettings s = settings();
    s.header = "  cls\n  ' cabecalho";
    for (int c = 0; c < vmap::kCells; ++c)
        ASSERT_NE(vmap::compileCell(map, c, s).status, vmap::CellOutcome::Status::Failed) << c;

    const std::string heading = W("//=== Posição: ");
    EXPECT_EQ(file("sala.scp"),
              (Lines{heading + "sala ==================", "  retscp= sala", "  posic= sala", "  cls", "  ' cabecalho",
                     "", W("  '#fig,sala.jpg Uma sala. §Grande.Movimentos:   @leste|cozinha|  @sul|hall|  '"), "",
                     ""}));
    EXPECT_EQ(file("cozinha.scp"),
              (Lines{heading + "cozinha ==================", "  retscp= cozinha", "  posic= cozinha", "  cls",
                     "  ' cabecalho", "", "  'Cozinha.Movimento: @norte|sala|  '", "", ""}));
    // The loop leaves through the south exit and comes back in from the east.
    EXPECT_EQ(file("hall.scp"),
              (Lines{heading + "hall ==================", "  retscp= hall", "  posic= hall", "  cls", "  ' cabecalho",
                     "", "  'Hall.Movimentos: @norte|sala|  @sul|hall|  '", "", ""}));
    EXPECT_EQ(file("porao.scp").at(6), "  'Movimento:   '");
    // Corridor cells have no name and give no script.
    EXPECT_FALSE(vpath::fileExists(dir.path() + ".scp"));
}

TEST_F(MapCompilerTest, EmptyHeaderAndFooterGiveTheEightLinesOfASimplePosition) {
    Lines map = vmap::emptyMap();
    put(map, 0, 1, "sala", 2, "", "Uma sala.");
    put(map, 0, 0, "hall", 1);
    const vmap::CellOutcome out = vmap::compileCell(map, cellAt(0, 1), settings());
    EXPECT_EQ(out.status, vmap::CellOutcome::Status::Written);
    EXPECT_EQ(out.message, W("Célula 20 gravada!"));
    EXPECT_EQ(file("sala.scp"), (Lines{W("//=== Posição: sala =================="), "  retscp= sala", "  posic= sala",
                                       "", "", "  'Uma sala.Movimento: @norte|hall|  '", "", ""}));
}

TEST_F(MapCompilerTest, WalksTurnAndStopAtTheGridEdge) {
    Lines map = vmap::emptyMap();
    // North over 17, turning east at 26, then east over 18 to x.
    put(map, 0, 4, "a", 2);
    put(map, 0, 3, "", 17);
    put(map, 0, 2, "", 26);
    put(map, 1, 2, "", 18);
    put(map, 2, 2, "x", 1);
    put(map, 19, 0, "b", 3);
    put(map, 0, 1, "c", 1);
    const vmap::CompileSettings s = settings();
    EXPECT_EQ(vmap::moveLink(map, vmap::Dir::North, cellAt(0, 4), s), "@norte|x|");
    // East from column 19 does not wrap into the next row.
    EXPECT_EQ(vmap::moveLink(map, vmap::Dir::East, cellAt(19, 0), s), "");
    // A position without name ends the walk.
    put(map, 2, 2, "", 1);
    EXPECT_EQ(vmap::moveLink(map, vmap::Dir::North, cellAt(0, 4), s), "");
}

namespace {

// The passages each corridor tile draws, as pairs of edges (0 north, 1 east,
// 2 south, 3 west).
const std::map<int, std::vector<std::pair<int, int>>>& passages() {
    static const std::map<int, std::vector<std::pair<int, int>>> p = {
        {17, {{0, 2}}},         {18, {{1, 3}}},         {19, {{0, 2}, {1, 3}}}, {20, {{0, 2}, {1, 3}}},
        {21, {{0, 2}, {1, 3}}}, {22, {{0, 3}}},         {23, {{2, 3}}},         {24, {{2, 1}}},
        {25, {{0, 1}}},         {26, {{0, 3}, {2, 1}}}, {27, {{0, 1}, {2, 3}}},
    };
    return p;
}

// The link a walk from a cell gives, traced along the passages; a walk that
// comes back to a cell going the same way never ends, and fails the test.
std::string tracedLink(const Lines& map, vmap::Dir start, int cell) {
    static const vmap::Dir dirs[] = {vmap::Dir::North, vmap::Dir::East, vmap::Dir::South, vmap::Dir::West};
    int d = static_cast<int>(start);
    std::set<std::pair<int, int>> seen;
    while (seen.insert({cell, d}).second) {
        const int col = cell % 20 + (d == 1) - (d == 3), row = cell / 20 + (d == 2) - (d == 0);
        if (col < 0 || col > 19 || row < 0 || row > 19) return "";
        cell = cellAt(col, row);
        const std::string& tile = map[static_cast<size_t>(5 * cell + 1)];
        const int t = tile.empty() ? 0 : std::stoi(tile);
        if (t == 0) return "";
        if (t <= 16) {
            const std::string& name = map[static_cast<size_t>(5 * cell)];
            return name.empty() ? "" : std::string("@") + vmap::dirWord(start) + "|" + name + "|";
        }
        const int in = (d + 2) % 4;  // the edge the walk enters by
        int out = -1;
        for (auto [a, b] : passages().at(t)) out = a == in ? b : b == in ? a : out;
        if (out < 0) return "";
        d = out;
    }
    ADD_FAILURE() << "the walk from cell " << cell << " towards " << vmap::dirWord(dirs[d]) << " never ends";
    return "";
}

// One corridor that winds through every row, from "inicio" at the top left to
// "fim" at the bottom left: the longest walk a map can hold.
Lines windingMap() {
    Lines map = vmap::emptyMap();
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 20; ++col) put(map, col, row, "", 18);
    for (int row = 0; row < 20; row += 2) {
        put(map, 19, row, "", 23);
        put(map, 19, row + 1, "", 22);
        if (row > 0) put(map, 0, row, "", 25);
        put(map, 0, row + 1, "", 24);
    }
    put(map, 0, 0, "inicio", 3);
    put(map, 0, 19, "fim", 3);
    return map;
}

}  // namespace

TEST_F(MapCompilerTest, EveryWalkEndsWhereItsPassagesLead) {
    // Maps of mostly corridor tiles in every arrangement a seed gives, and the
    // map that is one winding corridor: each walk ends, at the cell its
    // passages lead to.
    std::vector<Lines> maps = {windingMap()};
    unsigned seed = 7;
    for (int round = 0; round < 20; ++round) {
        Lines map = vmap::emptyMap();
        for (int c = 0; c < vmap::kCells; ++c) {
            seed = seed * 1103515245u + 12345u;
            const int r = static_cast<int>((seed >> 16) % 100);
            if (r < 80) put(map, c % 20, c / 20, "", 17 + r % 11);
            else if (r < 95) put(map, c % 20, c / 20, "p" + std::to_string(c), 1 + r % 16);
        }
        maps.push_back(std::move(map));
    }
    const vmap::CompileSettings s = settings();
    for (const Lines& map : maps)
        for (int c = 0; c < vmap::kCells; ++c)
            for (vmap::Dir d : {vmap::Dir::North, vmap::Dir::East, vmap::Dir::South, vmap::Dir::West})
                ASSERT_EQ(vmap::moveLink(map, d, c, s), tracedLink(map, d, c)) << c << " " << vmap::dirWord(d);
    EXPECT_EQ(vmap::moveLink(maps[0], vmap::Dir::East, cellAt(0, 0), s), "@leste|fim|");
    EXPECT_EQ(vmap::moveLink(maps[0], vmap::Dir::East, cellAt(0, 19), s), "@leste|inicio|");
}

TEST_F(MapCompilerTest, IndexedModeWritesOneRegtxtLinePerPositionIntoTheStartScript) {
    vtest::writeFile(dir.path() + "start.scp", "  cls\r\n  regtxt= 12,'velho'\r\n  fim\r\n");
    Lines map = vmap::emptyMap();
    put(map, 0, 0, "12", 3, "", "Doze.");
    put(map, 1, 0, "7", 5, "", "Sete.");
    vmap::CompileSettings s = settings();
    s.indexed = true;
    s.deviation = "desvio";
    for (int c : {0, 1, 0}) ASSERT_EQ(vmap::compileCell(map, c, s).status, vmap::CellOutcome::Status::Written);
    EXPECT_EQ(file("start.scp"), (Lines{"  cls", "  regtxt= 12,'Doze.Movimento: @leste|desvio&Prm=7|  '", "  fim",
                                        "  regtxt= 7,'Sete.Movimento: @oeste|desvio&Prm=12|  '"}));
}

TEST_F(MapCompilerTest, RefusalsLeaveTheFilesAsTheyWere) {
    vtest::writeFile(dir.path() + "start.scp", "linha\r\n");
    struct Case {
        std::string name, image;
        bool indexed;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"sala", "sala.txt", false, W("Célula 0 imagem não é arquivo gráfico!")},
        {"sala", "falta.png", false, W("Célula 0 não existe este arquivo gráfico!")},
        {"sala", "../fora.png", false, W("Célula 0 não existe este arquivo gráfico!")},
        {"sala", "", true, W("Célula 0 não é numérica!")},
        {"0", "", true, W("Célula 0 fora da faixa de registradores!")},
        {"250", "", true, W("Célula 0 fora da faixa de registradores!")},
    };
    for (const Case& c : cases) {
        Lines map = vmap::emptyMap();
        put(map, 0, 0, c.name, 1, c.image);
        vmap::CompileSettings s = settings();
        s.indexed = c.indexed;
        const vmap::CellOutcome out = vmap::compileCell(map, 0, s);
        EXPECT_EQ(out.status, vmap::CellOutcome::Status::Failed) << c.name << c.image;
        EXPECT_EQ(out.message, c.message);
    }
    EXPECT_EQ(file("start.scp"), Lines{"linha"});
    EXPECT_FALSE(vpath::fileExists(dir.path() + "sala.scp"));
    // A name that leaves the folder is refused before anything is written.
    Lines map = vmap::emptyMap();
    put(map, 0, 0, "../fora", 1);
    EXPECT_THROW(vmap::compileCell(map, 0, settings()), EFOpenError);
    // A cell with a tile and no name, or a name and no tile, is skipped.
    map = vmap::emptyMap();
    map[1] = "1";
    map[5] = "sozinho";
    EXPECT_EQ(vmap::compileCell(map, 0, settings()).status, vmap::CellOutcome::Status::Skipped);
    EXPECT_EQ(vmap::compileCell(map, 1, settings()).status, vmap::CellOutcome::Status::Skipped);
}

TEST_F(MapCompilerTest, ReplaceCheckKeepsAnExistingScript) {
    vtest::writeFile(dir.path() + "sala.scp", "meu script\r\n");
    Lines map = vmap::emptyMap();
    put(map, 0, 0, "sala", 1);
    const auto keep = [](const std::string& f, const Lines& existing, const Lines& replacement) {
        EXPECT_EQ(f, "sala.scp");
        EXPECT_EQ(existing, Lines{"meu script"});
        EXPECT_EQ(replacement.front(), vmap::headingLine("sala"));
        return false;
    };
    EXPECT_EQ(vmap::compileCell(map, 0, settings(), keep).status, vmap::CellOutcome::Status::Kept);
    EXPECT_EQ(file("sala.scp"), Lines{"meu script"});
}

TEST_F(MapCompilerTest, CompiledScriptsDifferOnlyInTheirTextLine) {
    Lines map = vmap::emptyMap();
    put(map, 0, 0, "sala", 1, "", "Antes.");
    vmap::compileCell(map, 0, settings());
    const Lines before = file("sala.scp");
    put(map, 0, 0, "sala", 1, "", "Depois.");
    Lines now;
    vmap::compileCell(map, 0, settings(), [&](const std::string&, const Lines& existing, const Lines& replacement) {
        now = replacement;
        return vmap::isCompiledScript(existing, replacement);
    });
    EXPECT_EQ(file("sala.scp"), now);
    EXPECT_NE(before, now);
    Lines added = before;
    added.push_back("  norte= hall");
    EXPECT_FALSE(vmap::isCompiledScript(added, now));
    Lines changed = before;
    changed[1] = "  retscp= outra";
    EXPECT_FALSE(vmap::isCompiledScript(changed, now));
}

TEST(MapFile, ReadsPadsAndRefusesBadTileLines) {
    Lines map = vmap::parse("sala\r\n3\r\nimg.png\r\n");
    ASSERT_EQ(map.size(), 2001u);
    EXPECT_EQ(vmap::tileOf(map, 0), 3);
    EXPECT_EQ(map[2], "img.png");
    std::string big;
    for (int i = 0; i < 2100; ++i) big += "\r\n";
    EXPECT_EQ(vmap::parse(big).size(), 2001u);
    for (const char* bad : {"x\r\nabc\r\n", "x\r\n28\r\n", "x\r\n-1\r\n", "x\r\n 3\r\n", "x\r\n03\r\n"})
        EXPECT_THROW(vmap::parse(bad), EConvertError) << bad;
    EXPECT_EQ(vmap::tileOf(vmap::parse("\r\n0\r\n"), 0), 0);
}

TEST(MapFile, FileStemsStayInsideTheFolder) {
    for (const char* ok : {"sala", "sala de estar", "12"}) EXPECT_NO_THROW(vmap::checkFileStem(ok, ".scp")) << ok;
    for (const std::string& bad :
         std::vector<std::string>{"", ".", "..", "../x", "a/b", "a\\b", std::string(300, 'a'), "a\tb"})
        EXPECT_THROW(vmap::checkFileStem(bad, ".scp"), EFOpenError) << bad;
}
