// Opening an adventure whose numbers or pictures are out of bounds: the open
// fails as a whole and the open adventure goes on untouched; no number line,
// however large, overflows the layout arithmetic.
#include <QImage>
#include <QListWidget>
#include <QTest>
#include <climits>
#include <filesystem>
#include <set>

#include "common/colour.h"
#include "common/errors.h"
#include "common/lines.h"
#include "common/numbers.h"
#include "common/settings_lines.h"
#include "common/settings_ranges.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "player/form1.h"
#include "tests/support.h"
#include "tools/form2.h"
#include "tools/menu2.h"

namespace {

// Every line of the settings list that holds a whole number.
const int kNumberLines[] = {0,  1,  2,  3,  5,  11, 12, 16, 22, 23, 24, 25, 27, 28, 29, 30, 33, 36, 37, 38, 39, 42,
                            45, 46, 47, 48, 49, 50, 51, 52, 54, 55, 58, 59, 61, 64, 65, 70, 87, 96, 97, 98, 99, 101};

// Settings lines hold text, so the two extremes are kept as text. The same strings, put in quotes,
// are looked for in the error messages.
const std::string kMax = std::to_string(INT_MAX);
const std::string kMin = std::to_string(INT_MIN);

// A failed save only leaves this function, because ASSERT_TRUE returns from the function it stands
// in; the calling test is marked as failed but goes on.
void writePng(const std::string& path, QRgb colour, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG"));
}

}  // namespace

// Fixture for failed opens. A test first calls openGood, which loads "boa" and takes a snapshot,
// then tries another adventure through failedOpen, then calls expectGoodStillOpen to compare Form1
// with the snapshot and with the values that good() wrote.
class AdventureLimits : public ProgramTest {
protected:
    // The trailing slash is part of the result: file names are appended directly, and the text is
    // compared as it is with Form1->AdvDir.
    std::string advDir(const std::string& name) const { return programDir() + name + "/"; }

    // The adventure "boa": a red 4 x 3 PNG panel, a screen of 320 x 200.
    vtest::AdventureSpec good() const {
        vtest::AdventureSpec a;
        a.name = "boa";
        a.registerCount = 5;
        a.registers = {"r0 boa"};
        a.settings = {{SL::PanelPicture, "painel.png"}, {58, "320"}, {59, "200"}, {10, "sala"}};
        a.scripts = {{"start", "//inicio de boa\r\n"}, {"vazio", ""}};
        return a;
    }
    void writeGood() {
        // The adventure is written first because QImage::save creates no folder; the picture needs
        // the folder to be there already.
        vtest::writeAdventure(programDir(), good());
        writePng(advDir("boa") + "painel.png", qRgb(255, 0, 0), 4, 3);
    }
    void openGood() {
        writeGood();
        Form1->LoadAdventure("boa");
        // Changed in memory only, after the load. The file still says "r0 boa", so an open that
        // reloads or clears the registers before it fails would show up in the comparison.
        Form1->Registers[0] = "mudado";
        settingsBefore = Form1->Settings;
    }

    // The message of the error a failed open raises; it must be an E.
    template <class E>
    std::string failedOpen(const std::string& name) {
        // Handlers are tried in order, so the one for E must stand before std::exception, which
        // would also take errors derived from it. Both failure paths return an empty string, so
        // the caller's own comparison runs on and adds its message.
        try {
            Form1->LoadAdventure(name);
        } catch (const E& e) {
            return e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "another error: " << e.what();
            return {};
        }
        ADD_FAILURE() << name << " opened";
        return {};
    }

    // Uses EXPECT throughout, so one run reports every part that a failed open has changed: paths,
    // settings, registers, position and the bitmaps. Valid only after openGood, which fills
    // settingsBefore.
    void expectGoodStillOpen() {
        const TForm1& f = *Form1;
        EXPECT_EQ(f.AdvName, "boa");
        EXPECT_EQ(f.AdvDir, advDir("boa"));
        EXPECT_EQ(f.ImageDir, advDir("boa"));
        EXPECT_EQ(f.Settings, settingsBefore);
        EXPECT_EQ(f.RegisterCount, 5);
        // A register count of 5 means entries 0 to 5, hence 6.
        EXPECT_EQ(f.Registers.size(), 6u);
        EXPECT_EQ(f.Registers[0], "mudado");
        EXPECT_EQ(f.RegisterNames.size(), 6u);
        EXPECT_EQ(f.Posic, "sala");
        EXPECT_EQ(f.Tela->bitmap().width(), 320);
        EXPECT_EQ(f.ScreenBmp->height(), 200);
        EXPECT_EQ(f.Imp->bitmap().width(), 4);
        EXPECT_EQ(f.Imp->bitmap().canvas().pixel(1, 1), vcolour::rgb(255, 0, 0));
    }

    // The whole settings list as it stood right after the last openGood; calling openGood again
    // renews it.
    Lines settingsBefore;
};

TEST_F(AdventureLimits, SizesOutsideTheirRangeAreTheLineConversionErrorAndNothingIsTakenOver) {
    // Each case gives the settings to spoil, and the value and line the message must name. Where
    // two lines are bad together, this fixes which of them is reported.
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> settings;
        const char* text;  // the value the message names
        int line;          // and its line
    };
    // Two kinds of limit meet here. 30000 is too large by itself, so the first line, 58, is named.
    // 16384 is allowed for a single side, as the end of this test shows, but 16384 x 16384 is
    // 268435456 pixels, so the pair is refused and the second line, 59 or 48, is named.
    const Case cases[] = {
        {"register count of 6 GB", {{5, "201000000"}}, "201000000", 5},
        {"screen of 12 GB", {{58, "30000"}, {59, "30000"}}, "30000", 58},
        {"screen of 16384 x 16384", {{58, "16384"}, {59, "16384"}}, "16384", 59},
        {"functions area of 1 GB", {{47, "16384"}, {48, "16384"}}, "16384", 48},
        {"register count below -1", {{5, "-2"}}, "-2", 5},
        {"negative width", {{24, "-1"}}, "-1", 24},
        {"font size", {{33, "1001"}}, "1001", 33},
        {"place far off", {{0, "16385"}}, "16385", 0},
    };
    // Opened once for all cases. No case opens it again, so damage done by one failed open would
    // also show in the cases after it.
    openGood();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vtest::AdventureSpec bad;
        bad.name = "grande";
        bad.settings = c.settings;
        vtest::writeAdventure(programDir(), bad);
        const std::string message = failedOpen<EConvertError>("grande");
        EXPECT_EQ(message.rfind(std::string("'") + c.text + "' is not a valid integer value for settings line " +
                                    std::to_string(c.line) + " (",
                                0),
                  0u)
            << message;
        expectGoodStillOpen();
    }

    // The bounds themselves open.
    vtest::AdventureSpec edge;
    edge.name = "limite";
    // Values at the ends of their ranges, such as -1 registers and places at -16384 and 16384. The
    // width of 16384 goes with a height of 100, since the two sides are also limited together.
    edge.settings = {{5, "-1"}, {0, "-16384"}, {1, "16384"}, {33, "0"}, {16, "1000"}, {24, "0"}, {58, "16384"}, {59, "100"}};
    vtest::writeAdventure(programDir(), edge);
    Form1->LoadAdventure("limite");
    EXPECT_EQ(Form1->RegisterCount, -1);
    EXPECT_EQ(Form1->ScreenBmp->width(), 16384);
    EXPECT_EQ(Form1->ScreenBmp->height(), 100);
}

TEST_F(AdventureLimits, APictureThatFailsLeavesTheOpenAdventureAsItWas) {
    // The value in the settings and the damaged file can differ: for the two buttons, "bt.png" in
    // the line leads to the file "U-bt.png".
    struct Case {
        int line;
        const char* value;
        const char* file;  // the damaged file
    };
    const Case cases[] = {
        {SL::OpeningPicture, "abre.png", "abre.png"},
        {SL::PanelPicture, "painel.png", "painel.png"},
        {SL::EditBtnPicture, "bt.png", "U-bt.png"},
        {SL::EndBtnPicture, "fim.png", "U-fim.png"},
    };
    openGood();
    // These QImage copies keep their pixels when the form's bitmaps change later, because Qt
    // separates shared image data on the first write.
    const QImage panel = Form1->Imp->bitmap().image();
    const QImage opening = Form1->TelAber->bitmap().image();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        vtest::AdventureSpec bad;
        bad.name = "ruim";
        // The panel line is blanked first and the case's own line comes last, so in the panel case
        // the later pair has to win. The width of 100 differs from the 320 of "boa", which makes
        // an early resize visible.
        bad.settings = {{SL::PanelPicture, ""}, {58, "100"}, {c.line, c.value}};
        vtest::writeAdventure(programDir(), bad);
        // All four pictures are written sound before one is overwritten, so the damaged file is
        // the only reason for the open to fail.
        for (const char* f : {"abre.png", "painel.png", "U-bt.png", "U-fim.png"})
            writePng(advDir("ruim") + f, qRgb(0, 0, 255), 2, 2);
        // The PNG signature is right but no valid chunk follows, so the file is recognised as a
        // PNG and then fails while it is decoded.
        vtest::writeFile(advDir("ruim") + c.file, "\x89PNG\r\n\x1a\n damaged");

        EXPECT_EQ(failedOpen<VError>("ruim"), "Error Reading File!");
        expectGoodStillOpen();
        EXPECT_EQ(Form1->Imp->bitmap().image(), panel);
        EXPECT_EQ(Form1->TelAber->bitmap().image(), opening);
    }

    // With every picture sound, the same adventure opens and shows them.
    writePng(advDir("ruim") + "U-fim.png", qRgb(0, 0, 255), 2, 2);
    // The settings of the last case are still on disk, so repairing U-fim.png was enough.
    Form1->LoadAdventure("ruim");
    EXPECT_EQ(Form1->AdvName, "ruim");
    EXPECT_EQ(Form1->btFim->bitmap().canvas().pixel(1, 1), vcolour::rgb(0, 0, 255));
    EXPECT_EQ(Form1->btFim->width(), 2);
}

TEST_F(AdventureLimits, AFailedOpenFromTheListLeavesTheToolsWindowOnTheOpenAdventure) {
    // Only written, not opened: here both adventures are opened through the list, as a user would
    // do it.
    writeGood();
    vtest::AdventureSpec bad;
    bad.name = "ruim";
    bad.settings = {{SL::PanelPicture, "painel.png"}};
    bad.scripts = {{"start", "//inicio de ruim\r\n"}};
    vtest::writeAdventure(programDir(), bad);
    vtest::writeFile(advDir("ruim") + "painel.png", "\x89PNG\r\n\x1a\n damaged");
    // Names and bytes of the folder are taken after the damaged picture is in place and before the
    // attempt, to prove at the end that nothing was written there.
    std::vector<std::pair<std::string, std::string>> ruimFiles;
    for (const auto& e : std::filesystem::directory_iterator(advDir("ruim")))
        ruimFiles.push_back({e.path().string(), vtest::readFile(e.path().string())});

    // The clicks go to the viewport because visualItemRect gives viewport coordinates. A failed
    // ASSERT_EQ leaves only the lambda, and the test goes on after the call.
    auto doubleClick = [](const std::string& name) {
        QTest::mouseClick(Menu2->btCri, Qt::LeftButton);
        const auto found = Menu2->Games->findItems(vtext::toQ(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        const QPoint at = Menu2->Games->visualItemRect(found[0]).center();
        QWidget* list = Menu2->Games->viewport();
        QTest::mouseClick(list, Qt::LeftButton, {}, at);
        QTest::mouseDClick(list, Qt::LeftButton, {}, at);
        QTest::mouseRelease(list, Qt::LeftButton, {}, at);
    };
    doubleClick("boa");
    // The streamed part is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    Form1->Registers[0] = "mudado";

    doubleClick("ruim");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Error Reading File!");

    // The checks are written out here because openGood was not called: settingsBefore is empty, so
    // the settings are compared with the file instead.
    const TForm1& f = *Form1;
    EXPECT_EQ(f.AdvName, "boa");
    EXPECT_EQ(f.AdvDir, advDir("boa"));
    EXPECT_EQ(f.Settings, vlines::load(advDir("boa") + "boa.ini"));  // as saved before the attempt
    EXPECT_EQ(f.Registers[0], "mudado");
    EXPECT_EQ(EditorLines(Form2->Fonte), Lines{"//inicio de boa"});
    EXPECT_EQ(vtext::fromQ(Form2->lbEd->text()), "start.scp");
    EXPECT_EQ(Form2->NomeItm.Directory, advDir("boa"));
    EXPECT_EQ(vtext::fromQ(Form2->lbNoAdv->text()), "boa");

    // Saving and running the editor's script afterwards write into the open adventure only.
    SetEditorLines(Form2->Fonte, {"//mudado"});
    Form2->btGrvClick();
    EXPECT_EQ(vlines::load(advDir("boa") + "start.scp"), Lines{"//mudado"});
    SetEditorLines(Form2->Fonte, {"//executado"});
    // Running also saves: the new text must be in start.scp although btGrvClick was not called for
    // it.
    Form2->btExeClick();
    EXPECT_EQ(vlines::load(advDir("boa") + "start.scp"), Lines{"//executado"});
    EXPECT_EQ(errors.size(), 1u);

    // The windows are gone after this call, so f and the Form pointers must not be used below;
    // only files are checked.
    destroyWindows();  // the exit saves the open adventure
    EXPECT_EQ(vlines::load(advDir("boa") + "boa.rgs")[0], "mudado");
    for (const auto& [path, bytes] : ruimFiles) EXPECT_EQ(vtest::readFile(path), bytes) << path;
    // The loop above finds changed or deleted files, and this count finds added ones.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(advDir("ruim")), {}),
              static_cast<long>(ruimFiles.size()));
}

// Goes through 44 lines with two values each, 88 opens. Lines with a range must refuse both
// extremes; the others must open without disturbing the layout.
TEST_F(AdventureLimits, TheLargestAndSmallestWholeNumberInAnyNumberLine) {
    openGood();
    for (int line : kNumberLines) {
        for (const std::string& value : {kMax, kMin}) {
            SCOPED_TRACE("line " + std::to_string(line) + " = " + value);
            vtest::AdventureSpec a;
            a.name = "extremo";
            a.settings = {{line, value}};
            vtest::writeAdventure(programDir(), a);
            if (vsettings::rangeOf(line)) {
                EXPECT_NE(failedOpen<EConvertError>("extremo").find("'" + value + "'"), std::string::npos);
                expectGoodStillOpen();
            } else {
                // Lines that size nothing at the open leave the layout as the rest gives it.
                Form1->LoadAdventure("extremo");
                EXPECT_EQ(Form1->AdvName, "extremo");
                EXPECT_EQ(Form1->Tela->width(), 596);
                // "extremo" has replaced "boa", and the next line may expect "boa" to be the open
                // one, so it is opened again and the snapshot renewed.
                openGood();
            }
        }
    }
}

// Covers the other way a bad value gets in: SetSetting changes a line after the open, so the check
// has to happen again when a run starts.
TEST_F(AdventureLimits, ARunStartRefusesALineAScriptPutOutOfRange) {
    openGood();
    // Lines every fresh run reads, whatever the page.
    const std::set<int> alwaysRead = {16, 33, 36, 37, 38, 39, 42, 45, 46, 47, 48, 49, 50, 58, 59, 96, 97};
    for (const char* page : {"0", "1", "3"}) {
        for (int line : kNumberLines) {
            for (const std::string& value : {kMax, kMin}) {
                SCOPED_TRACE(std::string("page ") + page + ", line " + std::to_string(line) + " = " + value);
                // The old value is put back at the end of each round, so only one line is out of
                // range at a time.
                const std::string old = Form1->Setting(line);
                Form1->SetSetting(line, value);
                Form1->Abok1->setActivePage(page);
                errors.clear();
                // The guard turns an exception into an entry in errors. The script "vazio" is
                // empty, so an error can only come from starting the run.
                vapp::guarded([] { Form1->RunScript("vazio", -1); });
                // No error at all is accepted here, since some lines are read only on certain
                // pages; but an error that does come must quote the value just set.
                for (const std::string& e : errors) EXPECT_NE(e.find("'" + value + "'"), std::string::npos) << e;
                if (alwaysRead.count(line) && vsettings::rangeOf(line)) {
                    EXPECT_EQ(errors.size(), 1u);
                }
                Form1->SetSetting(line, old);
            }
        }
    }
    // With the lines back, a run lays the page out again.
    errors.clear();
    vapp::guarded([] { Form1->RunScript("vazio", -1); });
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Sums stop at INT_MAX and INT_MIN instead of wrapping round, which would be undefined behaviour
// for int.
TEST(WholeNumbers, SumsAndFontSizesStopAtTheirLimits) {
    EXPECT_EQ(vnum::add(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(vnum::add(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(vnum::sub(INT_MIN, 21), INT_MIN);
    EXPECT_EQ(vnum::sub(INT_MAX, -10), INT_MAX);
    EXPECT_EQ(vnum::add(39, 5), 44);
    // Points become pixels as (points * 96 + 36) / 72 in whole numbers: 12 gives 1188 / 72 = 16.
    // For 0 the formula gives 0, but the result must be at least 1.
    EXPECT_EQ(vnum::fontPixels(12), 16);
    EXPECT_EQ(vnum::fontPixels(0), 1);
    EXPECT_EQ(vnum::fontPixels(INT_MIN), 1);
    EXPECT_EQ(vnum::fontPixels(INT_MAX), vnum::fontPixels(vnum::kMaxFontPoints));
    QLabel label;
    setWidgetFont(&label, makeFont("Arial", INT_MAX, 0));
    // INT_MAX has to be cut to kMaxFontPoints before the multiplication by 96, which would
    // overflow otherwise.
    EXPECT_EQ(label.font().pixelSize(), (vnum::kMaxFontPoints * 96 + 36) / 72);
}
