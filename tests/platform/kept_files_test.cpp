// Files the program keeps from one run to the next: decoded pictures are read
// again once their file changes, and line files holding the same lines are not
// written again.
#include <gtest/gtest.h>
#include <QEventLoop>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "common/colour.h"
#include "common/lines.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/file_looks.h"
#include "tests/support.h"

namespace {

constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

void writeBmp(const std::string& path, TColor c) {
    Bitmap b(4, 3);
    b.fill(c);
    b.saveToFile(path);
}

TColor loaded(const std::string& path) {
    Bitmap b;
    b.loadFromFile(path);
    return b.canvas().pixel(1, 1);
}

}  // namespace

TEST(KeptPictures, AChangedFileIsReadAgain) {
    vtest::TempDir dir;
    const std::string file = dir.path() + "p.bmp";
    writeBmp(file, kRed);
    EXPECT_EQ(loaded(file), kRed);
    EXPECT_EQ(loaded(file), kRed);

    // Replaced through a new file, and rewritten in place at the same size.
    writeBmp(file, kBlue);
    EXPECT_EQ(loaded(file), kBlue);
    writeBmp(dir.path() + "q.bmp", kGreen);
    const std::string bytes = vtest::readFile(dir.path() + "q.bmp");
    const ino_t before = inodeOf(file);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_EQ(inodeOf(file), before);
    vapp::processMessages();
    EXPECT_EQ(loaded(file), kGreen);

    // Backslashes or another letter case still find the file.
    ::mkdir((dir.path() + "Fotos").c_str(), 0700);
    writeBmp(dir.path() + "Fotos/r.bmp", kRed);
    EXPECT_EQ(loaded(dir.path() + "Fotos\\r.bmp"), kRed);
    EXPECT_EQ(loaded(dir.path() + "fotos\\R.BMP"), kRed);
    EXPECT_EQ(loaded(dir.path() + "P.BMP"), kGreen);

    // A file that is gone is an error, not the picture it once held.
    std::remove(file.c_str());
    vapp::processMessages();
    Bitmap b;
    EXPECT_ANY_THROW(b.loadFromFile(file));
}

// The answer whether a picture's name stays in its folder is kept only until
// events are processed: a link made meanwhile is seen by the next check.
TEST(KeptPictures, AFolderCheckIsMadeAgainAfterEventsAreProcessed) {
    vtest::TempDir dir;
    const std::string a = dir.path() + "a/", b = dir.path() + "b/";
    ::mkdir(a.c_str(), 0700);
    ::mkdir(b.c_str(), 0700);
    writeBmp(dir.path() + "out.bmp", kRed);
    ASSERT_EQ(::symlink((dir.path() + "out.bmp").c_str(), (b + "p.bmp").c_str()), 0);
    vapp::processMessages();
    // The same name in two folders has each folder's own answer.
    EXPECT_TRUE(vlook::inside(a, "p.bmp"));
    EXPECT_FALSE(vlook::inside(b, "p.bmp"));
    EXPECT_TRUE(vlook::inside(a, "p.bmp"));

    ASSERT_EQ(::symlink((dir.path() + "out.bmp").c_str(), (a + "p.bmp").c_str()), 0);
    vapp::processMessages();
    EXPECT_FALSE(vlook::inside(a, "p.bmp"));
}

// A file found is looked at once in an event pass: another program's change
// is seen from the next pass on, the program's own writes at once.
TEST(KeptLooks, AFileFoundServesTheEventPassUntilTheProgramWrites) {
    vtest::TempDir dir;
    const std::string file = dir.path() + "p.bmp";
    writeBmp(file, kRed);
    writeBmp(dir.path() + "q.bmp", kGreen);
    const std::string green = vtest::readFile(dir.path() + "q.bmp");
    vapp::processMessages();
    EXPECT_TRUE(vlook::fileHere(file));
    EXPECT_EQ(loaded(file), kRed);

    // Rewritten in place by another program: the same pass still sees the look.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << green;
    EXPECT_EQ(loaded(file), kRed);
    vapp::processMessages();
    EXPECT_EQ(loaded(file), kGreen);

    // Written by the program itself: seen at once.
    writeBmp(file, kBlue);
    EXPECT_EQ(loaded(file), kBlue);

    // A missing file is not kept: one made in the same pass is found.
    const std::string late = dir.path() + "r.bmp";
    EXPECT_FALSE(vlook::fileHere(late));
    std::ofstream(late, std::ios::binary) << green;
    EXPECT_TRUE(vlook::fileHere(late));

    // As vpath::fileExists: another letter case is found; a folder or nothing is not a file.
    EXPECT_TRUE(vlook::fileHere(dir.path() + "P.BMP"));
    EXPECT_FALSE(vlook::fileHere(dir.path() + "s.bmp"));
    EXPECT_FALSE(vlook::fileHere(dir.path()));
    EXPECT_FALSE(vlook::fileHere(""));
}

// The main loop waiting for the user's next action ends a pass: nothing kept
// from one command serves the next.
TEST(KeptLooks, WaitingForInputEndsAPass) {
    const unsigned before = vapp::eventPasses();
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_NE(vapp::eventPasses(), before);
}

TEST(KeptLineFiles, SameLinesLeaveTheFileAloneAndOtherLinesReplaceIt) {
    vtest::TempDir dir;
    const std::string file = dir.path() + "a.rgs";
    vlines::saveIfChanged(file, {"um", "dois"});
    EXPECT_EQ(vtest::readFile(file), "um\r\ndois\r\n");
    const ino_t first = inodeOf(file);
    vlines::saveIfChanged(file, {"um", "dois"});
    EXPECT_EQ(inodeOf(file), first);
    vlines::saveIfChanged(file, {"um", "tres"});
    EXPECT_EQ(vtest::readFile(file), "um\r\ntres\r\n");
}
