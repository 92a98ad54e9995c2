/*
 * Checks the shared helpers for numbers, byte strings, line files, paths, colours, random draws
 * and key-scrambled text against fixed expected results. Text is held one byte per character in
 * Windows-1252, so positions and lengths count bytes. The file tests work in temporary folders of
 * their own, and several count directory entries or read permissions to see what a write leaves
 * behind. The random seed is state shared by the whole process, so that test sets it before each
 * run of draws.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QString>
#include <filesystem>

#include "common/colour.h"
#include "common/errors.h"
#include "common/lines.h"
#include "common/paths.h"
#include "common/random.h"
#include "common/scx.h"
#include "common/strutil.h"
#include "common/text.h"
#include "tests/support.h"

// Hexadecimal is read as a 32-bit pattern, so $FFFFFFFF is -1, while nine digits are too many.
// Decimal has to fit the signed range, so 2147483648 fails. Blanks may lead but not trail.
TEST(Numbers, WholeNumberReadingFollowsTheSystemRules) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"42", true, 42},       {"  -7", true, -7},   {"+5", true, 5},          {"$FF", true, 255},
        {"xff", true, 255},     {"0x10", true, 16},   {"0X1f", true, 31},       {"-$10", true, -16},
        {"$FFFFFFFF", true, -1}, {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"", false, 0},      {"5 ", false, 0},         {"1.5", false, 0},
        {"abc", false, 0},      {"-", false, 0},      {"$", false, 0},          {"$1FFFFFFFF", false, 0},
    };
    for (const auto& c : cases) {
        auto v = vstr::tryToInt(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        // The value is compared only when there is one, as reading an empty optional is undefined.
        if (c.ok && v) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
    EXPECT_THROW(vstr::toInt("red"), EConvertError);
    // The x announces hexadecimal, but g is no such digit, so the whole text fails and the default
    // comes back.
    EXPECT_EQ(vstr::toIntDef("x1g", 9), 9);
}

// Position 0 means not found. A copy starting past the end is empty, and a start of 0 acts like 1
// without shortening the count.
TEST(Strings, TrimCopyAndPositionCountFromOne) {
    EXPECT_EQ(vstr::trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(vstr::pos("b", "abc"), 2);
    EXPECT_EQ(vstr::pos("z", "abc"), 0);
    EXPECT_EQ(vstr::copy("abcdef", 3, 2), "cd");
    EXPECT_EQ(vstr::copy("abc", 5, 2), "");
    EXPECT_EQ(vstr::copy("abc", 0, 2), "ab");
}

TEST(Text, Windows1252RoundTripsThroughQt) {
    const std::string s = W("Ação § € ñ");
    // Ten characters give ten bytes; in UTF-8 the accented letters and signs would take more.
    // Counting from zero, § is at 5 and € at 7.
    EXPECT_EQ(s.size(), 10u);
    EXPECT_EQ(static_cast<unsigned char>(s[5]), 0xA7);
    EXPECT_EQ(static_cast<unsigned char>(s[7]), 0x80);
    EXPECT_EQ(vtext::fromQ(vtext::toQ(s)), s);
    EXPECT_EQ(vtext::toUtf8(s), "Ação § € ñ");
}

TEST(LineFiles, LineEndsAreReadInEveryFormAndWrittenAsCrLf) {
    EXPECT_EQ(vlines::split("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    // A line end closes its line and opens no further one, so two of them make two lines, not
    // three.
    EXPECT_EQ(vlines::split("a\r\n\r\n"), (Lines{"a", ""}));
    EXPECT_EQ(vlines::split(""), Lines{});
    vtest::TempDir d;
    vlines::save(d.path() + "x.txt", {"um", "", W("dois§")});
    EXPECT_EQ(vtest::readFile(d.path() + "x.txt"), "um\r\n\r\ndois\xA7\r\n");
    EXPECT_THROW(vlines::load(d.path() + "none.txt"), EFOpenError);
}

// Whole files come back byte for byte whatever their size, and a file written
// in pieces keeps its old permissions and is complete or not there at all.
TEST(LineFiles, FilesOfEverySizeAreReadAndWrittenWhole) {
    vtest::TempDir d;
    for (const size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{300000}}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // The i / 251 term keeps 64 KiB blocks from looking alike: i * 7 repeats every 256 bytes,
        // but 65536 places on the quotient has grown by 261 or 262, so a repeated or swapped block
        // shows.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
        vlines::writeAll(d.path() + "f.bin", bytes);
        EXPECT_EQ(vlines::readAll(d.path() + "f.bin"), bytes);
    }
    // A file whose size the system does not tell is read to its end.
    EXPECT_NE(vlines::readAll("/proc/self/status").find("Pid:"), std::string::npos);

    const std::string file = d.path() + "p.txt";
    vlines::writeAll(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    {
        vlines::AtomicFile f(file);
        f.write("new ");
        f.write("text");
        // Until commit() the name still leads to the old contents.
        EXPECT_EQ(vlines::readAll(file), "old");
        f.commit();
    }
    EXPECT_EQ(vlines::readAll(file), "new text");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    {
        // Leaving the scope without commit() discards what was written.
        vlines::AtomicFile dropped(file);
        dropped.write("lost");
    }
    EXPECT_EQ(vlines::readAll(file), "new text");
    // The two entries are f.bin and p.txt; a temporary file left behind would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.path()), std::filesystem::directory_iterator()), 2);

    // Named in another letter case: the file there is read and replaced, keeping its permissions.
    vlines::writeAll(d.path() + "P.TXT", "other case");
    EXPECT_EQ(vlines::readAll(d.path() + "p.TXT"), "other case");
    // Looks the file up by its first spelling, which has to survive the write through P.TXT.
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.path()), std::filesystem::directory_iterator()), 2);
}

TEST(Paths, BackslashesAndLetterCaseResolveToTheFileOnDisk) {
    vtest::TempDir d;
    vtest::writeFile(d.path() + "Aventura/Sala.SCP", "x");
    EXPECT_TRUE(vpath::fileExists(d.path() + "aventura\\sala.scp"));
    EXPECT_EQ(vpath::resolve(d.path() + "AVENTURA/sala.scp"), d.path() + "Aventura/Sala.SCP");
    EXPECT_FALSE(vpath::fileExists(d.path() + "aventura/outra.scp"));
    // Names from scripts stay inside their folder.
    EXPECT_TRUE(vpath::isInside(d.path(), "sub/../a.txt"));
    // Backslashes count as separators and a drive letter as an absolute path, so both are refused
    // like their slash forms.
    EXPECT_FALSE(vpath::isInside(d.path(), "../a.txt"));
    EXPECT_FALSE(vpath::isInside(d.path(), "..\\a.txt"));
    EXPECT_FALSE(vpath::isInside(d.path(), "/etc/passwd"));
    EXPECT_FALSE(vpath::isInside(d.path(), "C:\\x.txt"));
    EXPECT_THROW(vpath::inside(d.path(), "../x"), EFOpenError);
}

TEST(Colours, ColourTextsSwapToTheScreenOrder) {
    EXPECT_EQ(vcolour::swapRGB("FF8000"), "0080FF");
    EXPECT_EQ(vcolour::swapRGB("ABCD"), "CDAB");
    // Red sits in the lowest byte of the number, though it comes first in the text.
    EXPECT_EQ(vcolour::fromText("FF0000"), 0x0000FF);
    EXPECT_EQ(vcolour::toText(0x0000FF), "FF0000");
    EXPECT_THROW(vcolour::fromText("red"), EConvertError);
}

TEST(Colours, OnlySixHexadecimalDigitsAreAColourText) {
    // " FFFFF" and "+12345" have six characters, yet a blank or sign that a number reader would
    // accept is refused here.
    const struct {
        const char* text;
        TColor colour;  // -1: the conversion error
    } cases[] = {
        {"00ff80", 0x80FF00}, {"ABCDEF", 0xEFCDAB}, {"FFF", -1},     {"FF", -1},       {"", -1},
        {"1234567", -1},      {"FFFFFFx", -1},      {"GG0000", -1}, {" FFFFF", -1},   {"+12345", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.colour < 0) {
            EXPECT_THROW(vcolour::fromText(c.text), EConvertError);
        } else {
            EXPECT_EQ(vcolour::fromText(c.text), c.colour);
        }
        // The default passed equals the table's error mark, so one comparison serves good and bad
        // texts; six digits cannot yield -1.
        EXPECT_EQ(vcolour::fromTextDef(c.text, -1), c.colour);
    }
}

TEST(Paths, ASymbolicLinkThatLeadsOutOfTheFolderIsOutside) {
    vtest::TempDir d, outside;
    const std::string folder = d.path() + "adv/";
    vtest::writeFile(folder + "sub/in.txt", "x");
    vtest::writeFile(outside.path() + "out.txt", "x");
    namespace fs = std::filesystem;
    fs::create_directory_symlink(outside.path(), folder + "fora");
    fs::create_directory_symlink(folder + "sub", folder + "dentro");
    fs::create_symlink(outside.path() + "out.txt", folder + "out.txt");
    // Writing through a dangling link would create its target, so it is judged by where it points
    // even though nothing is there.
    fs::create_symlink(outside.path() + "none.txt", folder + "pendente.txt");  // target yet to be written
    fs::create_symlink("sub/in.txt", folder + "rel.txt");
    // A link to itself never reaches a file and counts as outside.
    fs::create_symlink("laco", folder + "laco");
    const struct {
        const char* name;
        bool inside;
    } cases[] = {
        {"sub/in.txt", true},      {"dentro/in.txt", true}, {"rel.txt", true},  {"dentro/novo.txt", true},
        {"fora/out.txt", false},   {"fora\\x.txt", false}, {"FORA/out.txt", false},
        {"out.txt", false},        {"pendente.txt", false}, {"laco", false},
        {"dentro/../fora/x", false},
    };
    // dentro/novo.txt does not exist but its folder resolves to sub, so it is inside. FORA finds
    // the link fora despite the letter case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vpath::isInside(folder, c.name), c.inside);
    }
    EXPECT_THROW(vpath::inside(folder, "fora/x.txt"), EFOpenError);
}

TEST(Random, DrawsRepeatFromTheZeroSeed) {
    vrandom::setSeed(0);
    // The seed after each draw is seed * 134775813 + 1.
    EXPECT_EQ(vrandom::draw(10), 0);
    EXPECT_EQ(vrandom::seed(), 1u);
    EXPECT_EQ(vrandom::draw(10), 0);  // 10 * 134775814 >> 32
    EXPECT_EQ(vrandom::seed(), 134775814u);
    vrandom::setSeed(0);
    // By the same rule a is 100 * 1 >> 32 = 0 and b is 100 * 134775814 >> 32 = 3.
    int a = vrandom::draw(100), b = vrandom::draw(100);
    vrandom::setSeed(0);
    EXPECT_EQ(vrandom::draw(100), a);
    EXPECT_EQ(vrandom::draw(100), b);
}

// Each code is three decimal digits, less one key digit. In the second text 1 - 1, 2 - 2 and 3 - 1
// give bytes 0, 0 and 2; the expected string states its length because it would otherwise end at
// the first zero.
TEST(Scrambled, KeyDigitsRunOnAcrossLinesAndEachLineGetsABlank) {
    // "A" (65) + 3, "B" (66) + 1 on line one; "C" (67) + 4 on line two.
    EXPECT_EQ(vscx::decode("068067\r\n071", "314"), (Lines{"AB ", "C "}));
    // The key starts again after its last digit; codes wrap modulo 256.
    EXPECT_EQ(vscx::decode("001002003", "12"), (Lines{std::string("\0\0\2 ", 4)}));
    EXPECT_THROW(vscx::decode("06a", "1"), EConvertError);
}
