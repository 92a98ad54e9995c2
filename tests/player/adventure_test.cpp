// Opening an adventure, reloading object records and listing objects at a place.
#include <filesystem>

#include "common/colour.h"
#include "common/lines.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tests/support.h"
#include "tools/form2.h"

namespace {

// One record is eight lines in a fixed order: identifier, name, description, place, picture and
// three more. The place is at offset 3, so in a table of two records the places are at 3 and 11,
// the indexes used further down.
Lines object(const std::string& id, const std::string& loc, const std::string& shp = "") {
    return {id, "nome " + id, "desc " + id, loc, shp, "1", "2", "3"};
}

// Records are joined into one flat list with no separator, so each must have exactly eight lines
// or all later ones shift.
void append(Lines& to, const Lines& from) { to.insert(to.end(), from.begin(), from.end()); }

TColor pixelAt(const Bitmap& b, int x, int y) { return b.canvas().pixel(x, y); }

}  // namespace

class AdventureTest : public ProgramTest {
protected:
    std::string advDir(const std::string& name) const { return programDir() + name + "/"; }

    // Opens through the guard, as the launcher's handler does; true when no error was reported.
    bool open(const std::string& name) {
        // Counts are compared, not emptiness, because errors keeps growing over a test that opens
        // several adventures, some of them expected to fail.
        const size_t before = errors.size();
        vapp::guarded([&] { Form1->LoadAdventure(name); });
        return errors.size() == before;
    }
};

// One adventure with a distinct value in nearly every line, so that a value taken from the wrong
// line shows up as a wrong number in the checks.
TEST_F(AdventureTest, OpensWithItsSettingsRegistersNamesAndObjects) {
    vtest::AdventureSpec advSpec;
    // The space in the name is there for AdvURL, where it has to become %20, while AdvDir keeps
    // it.
    advSpec.name = "Minha Aventura";
    advSpec.registerCount = 10;
    // Only two of the eleven values are given; the loaded list must still have entries 0 to 10.
    advSpec.registers = {"zero", "um"};
    Lines objs;
    append(objs, object("chave", "sala"));
    append(objs, object("faca", "jog"));
    advSpec.objects = objs;
    advSpec.settings = {{0, "300"},   {1, "80"},    {2, "500"},   {3, "60"},    {6, "inicio"}, {7, "corre"},
                     {8, "volta"}, {9, "objs"},  {10, "sala"}, {11, "800"},  {12, "600"},   {18, "FF0000"},
                     {22, "10"},   {23, "20"},   {27, "5"},    {28, "7"},    {29, "300"},   {30, "40"},
                     {44, ""},     {53, "*"},    {45, "11"},   {46, "12"},   {47, "90"},    {48, "60"},
                     {49, "400"},  {50, "300"},  {58, "640"},  {59, "480"},  {66, "fim.bmp"}, {72, "Sair"}};
    vtest::writeAdventure(programDir(), advSpec);
    // A countdown, a timer script and a running timer are set up as if left by an earlier
    // adventure. The open has to clear all three, or the old script could fire in the new
    // adventure.
    Form1->Countdown = 3;
    Form1->TimerScript = "relogio";
    Form1->RunTimer.setEnabled(true);

    ASSERT_TRUE(open("Minha Aventura")) << errors.back();

    TForm1& f = *Form1;
    EXPECT_EQ(f.AdvName, "Minha Aventura");
    EXPECT_EQ(f.AdvDir, programDir() + "Minha Aventura/");
    EXPECT_EQ(f.ImageDir, f.AdvDir);
    EXPECT_EQ(f.AdvURL, "file://" + vstr::replaceAll(f.AdvDir, " ", "%20"));
    // Checks the encoded name as literal text, since the line above builds its expected value with
    // replaceAll and would not notice a fault there.
    EXPECT_NE(f.AdvURL.find("Minha%20Aventura/"), std::string::npos);
    EXPECT_EQ(f.Countdown, 0);
    EXPECT_TRUE(f.TimerScript.empty());
    EXPECT_FALSE(f.RunTimer.enabled());

    EXPECT_EQ(f.RegisterCount, 10);
    // An ASSERT, because the next line reads entry 1.
    ASSERT_EQ(f.Registers.size(), 11u);
    EXPECT_EQ(f.Registers[1], "um");
    EXPECT_EQ(f.RegisterNames.size(), 11u);
    EXPECT_EQ(f.Objs.Items, (Lines{"chave", "faca"}));
    EXPECT_EQ(f.Objects, objs);
    EXPECT_EQ(f.Setting(72), "Sair");
    EXPECT_EQ(f.IniScp, "inicio");
    EXPECT_EQ(f.Script, "corre");
    EXPECT_EQ(f.RetScp, "volta");
    EXPECT_EQ(f.Objeto, "objs");
    EXPECT_EQ(f.Posic, "sala");
    EXPECT_EQ(f.Modelo, "1");
    EXPECT_EQ(f.BgColor, "FF0000");
    EXPECT_EQ(f.btFimHint, "fim.bmp");

    EXPECT_EQ(f.Abok0->geometry(), QRect(300, 80, 800, 600));
    EXPECT_EQ(f.Imp->size(), QSize(800, 600));
    EXPECT_EQ(Form2->pos(), QPoint(500, 60));
    EXPECT_EQ(f.Abok1->pos(), QPoint(10, 20));
    // Message area offset by the screen notebook (line 88 not set).
    EXPECT_EQ(f.Msg->geometry(), QRect(15, 27, 300, 40));
    EXPECT_TRUE(f.Msg->isHidden());
    EXPECT_EQ(f.Tela->size(), QSize(640, 480));
    // ScreenBmp is the buffer and Tela the visible surface; both must get the new size and
    // background, and (639, 479) is the last pixel of 640 x 480.
    EXPECT_EQ(f.ScreenBmp->width(), 640);
    EXPECT_EQ(f.ScreenBmp->height(), 480);
    EXPECT_EQ(pixelAt(*f.ScreenBmp, 5, 5), vcolour::rgb(0xFF, 0, 0));
    EXPECT_EQ(pixelAt(f.Tela->bitmap(), 639, 479), vcolour::rgb(0xFF, 0, 0));
    EXPECT_EQ(f.TelMod3.width(), 379);
    EXPECT_EQ(f.TelMod3.height(), 290);
    EXPECT_EQ(f.Abok2->geometry(), QRect(11, 12, 90, 60));
    EXPECT_EQ(f.PanelBmp->width(), 90);
    EXPECT_FALSE(f.Abok2->isHidden());
    EXPECT_TRUE(f.Input->isHidden());
    EXPECT_EQ(f.lbFim->text(), "Sair");
    EXPECT_EQ(f.Abok1->activePage(), "3");
}

TEST_F(AdventureTest, MessageAreaAtItsOwnPlaceWhenLine88IsSet) {
    vtest::AdventureSpec advSpec;
    advSpec.settings = {{22, "10"}, {23, "20"}, {27, "5"}, {28, "7"}, {88, "*"}};
    vtest::writeAdventure(programDir(), advSpec);
    ASSERT_TRUE(open("teste"));
    EXPECT_EQ(Form1->Msg->pos(), QPoint(5, 7));
}

// A names file counts only if it covers all registers. A shorter one is ignored as a whole rather
// than used in part.
TEST_F(AdventureTest, RegisterNamesComeOnlyFromALongEnoughFile) {
    struct Case {
        const char* what;
        bool writeNrg;
        Lines nrg;
        Lines expected;
    };
    // A count of 3 needs 4 names. Two names are too few, so four empty ones are expected; five are
    // enough, and the list is then kept whole, with the fifth.
    const Case cases[] = {
        {"no file", false, {}, Lines(4)},
        {"short file", true, {"a", "b"}, Lines(4)},
        {"long enough", true, {"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}},
    };
    // An adventure with long names is open first: its names must never carry over.
    vtest::AdventureSpec first;
    first.name = "primeira";
    first.registerCount = 3;
    vtest::writeAdventure(programDir(), first);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written and opened again in every round, so that each case starts with five foreign
        // names in memory. The check for "p0" proves they are there.
        vlines::save(advDir("primeira") + "primeira.nrg", {"p0", "p1", "p2", "p3", "p4"});
        ASSERT_TRUE(open("primeira"));
        ASSERT_EQ(Form1->RegisterNames[0], "p0");

        vtest::AdventureSpec advSpec;
        advSpec.name = "adv" + std::to_string(n++);
        advSpec.registerCount = 3;
        vtest::writeAdventure(programDir(), advSpec);
        const std::string nrg = advDir(advSpec.name) + advSpec.name + ".nrg";
        // Makes sure that the case alone decides whether a names file exists; remove does not
        // throw when there is no such file.
        std::filesystem::remove(nrg);
        if (c.writeNrg) vlines::save(nrg, c.nrg);
        ASSERT_TRUE(open(advSpec.name));
        EXPECT_EQ(Form1->RegisterNames, c.expected);
    }
}

// Each case breaks one thing, and the broken adventure also differs from "boa" in register count,
// size and place, so a partial takeover is noticed.
TEST_F(AdventureTest, FailedOpenLeavesTheOpenAdventureUntouched) {
    struct Case {
        const char* what;
        const char* removeExt;  // file of the broken adventure to delete
        int line;               // settings line to spoil (-1: none)
        const char* value;
        const char* messagePart;
    };
    // The first three cases delete a file, the others spoil a line. An empty messagePart is found
    // in any text, so the colour case only asks that an error is reported.
    const Case cases[] = {
        {"missing objects", ".obx", -1, "", ".obx"},
        {"missing registers", ".rgs", -1, "", ".rgs"},
        {"missing settings", ".ini", -1, "", ".ini"},
        {"size not a number", nullptr, 16, "grande", "grande"},
        {"last number line bad", nullptr, 97, "", "''"},
        {"bad colour", nullptr, 18, "GGHHII", ""},
    };
    vtest::AdventureSpec good;
    good.name = "boa";
    good.registerCount = 5;
    good.registers = {"r0"};
    good.objects = object("chave", "sala");
    good.settings = {{58, "320"}, {59, "200"}, {10, "sala"}};
    vtest::writeAdventure(programDir(), good);
    ASSERT_TRUE(open("boa"));
    Form1->Registers[0] = "mudado";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vtest::AdventureSpec bad;
        // The position in the array gives each case its own folder, ruim0 to ruim5. This needs c
        // to be a reference into cases, not a copy.
        bad.name = std::string("ruim") + std::to_string(&c - cases);
        bad.registerCount = 9;
        bad.settings = {{58, "100"}, {59, "50"}, {10, "outra"}};
        // The bad line is added after the plain ones, so the rest of the settings stays readable
        // and the error comes from this line.
        if (c.line >= 0) bad.settings.push_back({c.line, c.value});
        vtest::writeAdventure(programDir(), bad);
        const std::string base = advDir(bad.name) + bad.name;
        if (c.removeExt) std::filesystem::remove(base + c.removeExt);

        EXPECT_FALSE(open(bad.name));
        EXPECT_NE(errors.back().find(c.messagePart), std::string::npos) << errors.back();

        const TForm1& f = *Form1;
        EXPECT_EQ(f.AdvName, "boa");
        EXPECT_EQ(f.AdvDir, advDir("boa"));
        EXPECT_EQ(f.RegisterCount, 5);
        EXPECT_EQ(f.Registers[0], "mudado");
        EXPECT_EQ(f.Objs.Items, Lines{"chave"});
        EXPECT_EQ(f.Posic, "sala");
        // Setting reads the list that was loaded, while the size below comes from the surface;
        // both must still belong to "boa".
        EXPECT_EQ(f.Setting(58), "320");
        EXPECT_EQ(f.Tela->size(), QSize(320, 200));
    }

    // At exit the open adventure is saved into its own folder, and only there.
    const std::string brokenRgs = vtest::readFile(advDir("ruim3") + "ruim3.rgs");
    // ruim3 is the case with "grande" as a size, so it has a complete set of files and its .rgs
    // can be compared before and after the exit.
    destroyWindows();
    EXPECT_EQ(vlines::load(advDir("boa") + "boa.rgs")[0], "mudado");
    EXPECT_EQ(vtest::readFile(advDir("ruim3") + "ruim3.rgs"), brokenRgs);
    // Entry 4 of the program's own settings file names the adventure open at the exit, which must
    // not be one that failed to open.
    EXPECT_EQ(vlines::load(programDir() + "varnelo3.ini")[4], "boa");
}

TEST_F(AdventureTest, PanelTakesTheOpeningPictureWhenItsOwnLineIsEmpty) {
    vtest::AdventureSpec advSpec;
    advSpec.settings = {{13, "abertura.bmp"}, {14, ""}};
    vtest::writeAdventure(programDir(), advSpec);
    Bitmap pic(7, 5);
    pic.fill(vcolour::rgb(0, 0x80, 0));
    pic.saveToFile(advDir("teste") + "abertura.bmp");

    ASSERT_TRUE(open("teste"));
    EXPECT_EQ(Form1->Imp->bitmap().width(), 7);
    EXPECT_EQ(Form1->Imp->bitmap().height(), 5);
    EXPECT_EQ(Form1->TelAber->bitmap().width(), 7);
}

// Initial records are in <identifier>.obj files and the live table in teste.obx. A reload copies
// from the first into memory and then saves the whole table.
TEST_F(AdventureTest, ReloadObjectsReplacesRecordsFromTheirInitialFiles) {
    vtest::AdventureSpec advSpec;
    Lines objs;
    append(objs, object("chave", "sala"));
    append(objs, object("faca", "cozinha"));
    advSpec.objects = objs;
    vtest::writeAdventure(programDir(), advSpec);
    ASSERT_TRUE(open("teste"));
    const std::string obx = advDir("teste") + "teste.obx";
    TForm1& f = *Form1;

    // One identifier: only its record returns to the initial one.
    f.Objects[3] = "jog";
    f.Objects[11] = "jog";
    // Both objects were moved to "jog" before this call. Only "faca" returns to its first place;
    // "chave" at index 3 must stay moved, also in the saved file.
    f.ReloadObjects("faca");
    EXPECT_EQ(f.Objects[3], "jog");
    EXPECT_EQ(f.Objects[11], "cozinha");
    EXPECT_EQ(vlines::load(obx), f.Objects);

    // An identifier not in the list changes nothing, but the table is saved.
    vlines::save(advDir("teste") + "fantasma.obj", object("fantasma", "x"));
    // The file fantasma.obj exists, so it is the missing entry in the object list that makes the
    // call leave the table alone. The changed name serves as the mark that is then found in the
    // saved file.
    f.Objects[1] = "outro nome";
    f.ReloadObjects("fantasma");
    EXPECT_EQ(f.Objects[1], "outro nome");
    EXPECT_EQ(vlines::load(obx), f.Objects);

    // All of them.
    f.ReloadObjects("todos");
    EXPECT_EQ(f.Objects, objs);

    // A short or missing initial file is an error that leaves the table as it was.
    f.Objects[3] = "jog";
    // Taken with "chave" moved to "jog", so a reload that replaced the first record and then
    // failed on the second would not match.
    const Lines before = f.Objects;
    vlines::save(advDir("teste") + "faca.obj", {"faca", "curta"});
    for (const char* id : {"faca", "todos", "nenhum", "../teste/chave"}) {
        SCOPED_TRACE(id);
        const size_t n = errors.size();
        vapp::guarded([&] { f.ReloadObjects(id); });
        EXPECT_EQ(errors.size(), n + 1);
        EXPECT_EQ(f.Objects, before);
    }

    // An empty list empties the table and saves an empty file.
    f.Objs.clear();
    // With no objects left there is nothing to read, so this is no error, and the saved file must
    // have no bytes at all, not even a line end.
    f.ReloadObjects("");
    EXPECT_TRUE(f.Objects.empty());
    EXPECT_TRUE(vtest::readFile(obx).empty());
}

TEST_F(AdventureTest, ListObjectsAtGivesAtMostTwelveInIdentifierOrder) {
    vtest::AdventureSpec advSpec;
    Lines objs, expected;
    for (int i = 1; i <= 15; ++i) {
        // Padded to two digits so that text order is number order; without the zero, "o10" would
        // come before "o2".
        const std::string id = (i < 10 ? "o0" : "o") + std::to_string(i);
        append(objs, object(id, "sala"));
        // Fifteen objects are at the place, but the list stops at twelve, so o13 to o15 are left
        // out.
        if (i <= 12) expected.push_back(id);
    }
    append(objs, object("p1", "jog"));
    append(objs, object("p2", "jog"));
    advSpec.objects = objs;
    advSpec.settings = {{10, "sala"}, {26, "1"}};
    vtest::writeAdventure(programDir(), advSpec);
    ASSERT_TRUE(open("teste"));
    TForm1& f = *Form1;

    f.ListObjectsAt("sala");
    EXPECT_EQ(f.ObjectsHere, expected);
    f.ListObjectsAt("jog");
    EXPECT_EQ(f.ObjectsHere, (Lines{"p1", "p2"}));
    f.ListObjectsAt("loc");
    EXPECT_EQ(f.ObjectsHere, expected);
    f.ListObjectsAt("Sala");
    EXPECT_TRUE(f.ObjectsHere.empty());

    // The text box mode lists nothing and keeps the last list.
    f.ObjectsHere = {"antes"};
    f.Modelo = "0";
    f.ListObjectsAt("jog");
    EXPECT_EQ(f.ObjectsHere, Lines{"antes"});
}
