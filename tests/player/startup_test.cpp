/*
 * Checks what creating and destroying the program's windows does to the global window pointers,
 * the error list and the files on disk. A test first prepares the program folder, then calls
 * createWindows, changes fields of Form1 if it needs to, and calls destroyWindows, which is the
 * step that writes the exit saves. The results are then read back from the settings files and the
 * adventure's own files. Folder changes meant for start-up have to come before createWindows, and
 * changes meant for the exit saves have to come between the two calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/lines.h"
#include "graphic/form17.h"
#include "interpreter/form3.h"
#include "interpreter/form4.h"
#include "player/avisos.h"
#include "player/form1.h"
#include "player/form10.h"
#include "player/form14.h"
#include "player/form15.h"
#include "player/form16.h"
#include "player/form1f.h"
#include "tests/support.h"
#include "tools/form19.h"
#include "tools/form2.h"
#include "tools/form2z.h"
#include "tools/form5.h"
#include "tools/form8.h"
#include "tools/form9.h"
#include "tools/menu2.h"

namespace fs = std::filesystem;

namespace {
// Every file of the folder but the launcher's own state file, which the launcher
// writes at exit whatever is open.
std::set<std::string> listFiles(const std::string& dir) {
    // A set is sorted, so two listings compare equal whatever order the directory walk returns the
    // files in.
    std::set<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().filename() != "varnelo3.stt") out.insert(e.path().string());
    return out;
}
}  // namespace

class StartupTest : public ProgramTest {
protected:
    // The base fixture must not create the windows by itself, because several tests change the
    // folder or the program path first.
    StartupTest() { createOnSetUp = false; }
};

TEST_F(StartupTest, CreatesAllWindowsAndStartsWithNoAdventure) {
    createWindows();
    // The windows have different class types; as untyped pointers they fit in one array and need
    // just one null check.
    const void* windows[] = {Form1, Form2, Menu2,  Form19, Form14, Form15, Form16, Form3, Form10,
                             Form17, Form1F, Form5, Form8, Form9,  Form4,  Form2z, Avisos};
    for (const void* w : windows) EXPECT_NE(w, nullptr);
    EXPECT_TRUE(Form1->TraceOff);
    EXPECT_EQ(Form1->VersionText, "3.0p");
    EXPECT_TRUE(Form1->AdvName.empty());
    // The register lists hold one entry even with no adventure. The exit test below keeps the same
    // shape: a count of 2 goes with three entries.
    EXPECT_EQ(Form1->Registers.size(), 1u);
    EXPECT_EQ(Form1->RegisterNames.size(), 1u);
    EXPECT_EQ(Form1->ExeDir, programDir());
    EXPECT_EQ(Form1->ServerAppURL, Form1->ServerURL + "varnelo/");
    EXPECT_EQ(Form1->Settings.size(), 110u);
    EXPECT_FALSE(Form1->RunTimer.enabled());
    // The message part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    destroyWindows();
    EXPECT_EQ(Form1, nullptr);
}

TEST_F(StartupTest, ProgramStemDropsTheExtensionButSettingsFileKeepsItsName) {
    TForm1::setProgramPath(programDir() + "player.exe");
    createWindows();
    EXPECT_EQ(Form1->ExeStem, "player");
    destroyWindows();
    EXPECT_TRUE(fs::exists(programDir() + "varnelo3.ini"));
    EXPECT_FALSE(fs::exists(programDir() + "player.ini"));
}

TEST_F(StartupTest, ShortSettingsFileComesBackWith110LinesAndTheExitLinesFilled) {
    vlines::save(programDir() + "varnelo3.ini", Lines{"1", "2", "3"});
    createWindows();
    Form1->Script = "sala";
    Form1->Posic = "praia";
    destroyWindows();
    Lines back = vlines::load(programDir() + "varnelo3.ini");
    // The size check is fatal because the indexes below, up to 109, would otherwise read past the
    // end.
    ASSERT_EQ(back.size(), 110u);
    EXPECT_EQ(back[7], "sala");
    EXPECT_EQ(back[10], "praia");
    EXPECT_EQ(back[5], "0");
    for (int i : {0, 1, 2, 3, 11, 12}) EXPECT_FALSE(back[static_cast<size_t>(i)].empty()) << i;
    for (size_t i = 13; i < 110; ++i) EXPECT_TRUE(back[i].empty()) << i;
}

TEST_F(StartupTest, LongSettingsFileKeepsAllItsLines) {
    Lines ini = vlines::load(programDir() + "varnelo3.ini");
    // Index 114 is the last of 115 lines, past the usual 110, so a save that cut the list to its
    // normal length would lose it.
    ini.resize(115);
    ini[114] = "extra";
    vlines::save(programDir() + "varnelo3.ini", ini);
    createWindows();
    destroyWindows();
    Lines back = vlines::load(programDir() + "varnelo3.ini");
    ASSERT_EQ(back.size(), 115u);
    EXPECT_EQ(back[114], "extra");
}

TEST_F(StartupTest, ExitWithNoAdventureWritesOnlyTheSettingsFile) {
    vtest::writeAdventure(programDir(), {});
    // Taken after the adventure is written and before the windows exist, so a file added or
    // removed by either step shows up as a difference.
    const auto before = listFiles(programDir());
    const std::string rgs = vtest::readFile(programDir() + "teste/teste.rgs");
    createWindows();
    destroyWindows();
    EXPECT_EQ(listFiles(programDir()), before);
    EXPECT_EQ(vtest::readFile(programDir() + "teste/teste.rgs"), rgs);
}

TEST_F(StartupTest, ExitSavesTheOpenAdventureButKeepsAnEmptyObjectTableOnDisk) {
    vtest::AdventureSpec advSpec;
    advSpec.objects = {"chave", "Chave", "Uma chave.", "sala", "", "", "", ""};
    vtest::writeAdventure(programDir(), advSpec);
    const std::string dir = programDir() + "teste/";
    const std::string obx = vtest::readFile(dir + "teste.obx");
    const std::string obz = vtest::readFile(dir + "teste.obz");
    // With the file gone beforehand, its content below can only come from the exit save.
    fs::remove(dir + "teste.nrg");

    createWindows();
    Form1->AdvName = "teste";
    Form1->AdvDir = dir;
    // The state is set by hand instead of loading the adventure. A count of 2 goes with entries 0
    // to 2, and the save writes all three, empty names included.
    Form1->RegisterCount = 2;
    Form1->Registers = {"a", "b", "c"};
    Form1->RegisterNames = {"x", "", ""};
    // The tables are empty in memory while the files still hold "chave". Writing them out would
    // wipe the object, so both files must keep their old bytes.
    Form1->Objects.clear();
    Form1->Objs.clear();
    destroyWindows();

    EXPECT_EQ(vtest::readFile(dir + "teste.rgs"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(vtest::readFile(dir + "teste.nrg"), "x\r\n\r\n\r\n");
    EXPECT_EQ(vtest::readFile(dir + "teste.obx"), obx);
    EXPECT_EQ(vtest::readFile(dir + "teste.obz"), obz);
    Lines ini = vlines::load(dir + "teste.ini");
    ASSERT_EQ(ini.size(), 110u);
    EXPECT_EQ(ini[4], "teste");
    EXPECT_EQ(ini[5], "2");
    EXPECT_EQ(vlines::load(programDir() + "varnelo3.ini")[4], "teste");
}

TEST_F(StartupTest, ToolsWindowPlaceIsTakenBeforeItIsDestroyed) {
    createWindows();
    Form2->move(321, 123);
    destroyWindows();
    Lines back = vlines::load(programDir() + "varnelo3.ini");
    EXPECT_EQ(back[2], "321");
    EXPECT_EQ(back[3], "123");
}

TEST_F(StartupTest, ReadOnlyFolderStopsTheExitSavesAndIsReported) {
    vtest::writeAdventure(programDir(), {});
    createWindows();
    Form1->AdvName = "teste";
    // The save is made to fail through a folder that does not exist, which needs no change of
    // access rights.
    Form1->AdvDir = programDir() + "missing-folder/";
    destroyWindows();
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("teste.ini"), std::string::npos);
    EXPECT_TRUE(fs::exists(programDir() + "varnelo3.ini"));
}

TEST_F(StartupTest, MissingSplashIsReportedAndStartUpGoesOn) {
    fs::remove(programDir() + "splash.png");
    createWindows();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Error Opening File " + programDir() + "splash.png!");
    EXPECT_NE(Form3, nullptr);
    EXPECT_NE(Avisos, nullptr);
}

TEST_F(StartupTest, SplashIsCentredAndAClickHidesIt) {
    createWindows();
    // An empty bitmap would make the centring check below meaningless, so the picture must have
    // loaded first.
    ASSERT_FALSE(Form1->Splash->bitmap().empty());
    EXPECT_EQ(Form1->Splash->x(), (Form1->width() - Form1->Splash->width()) / 2);
    Form1->SplashClick();
    EXPECT_FALSE(Form1->Splash->isVisible());
}
