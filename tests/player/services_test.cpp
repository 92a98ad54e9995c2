/*
 * Checks the player's sounds, document opening, colour swapping and video placement, and the sound
 * and shell layers beneath them. ServicesTest installs hooks that record what Form1 passes down,
 * in played and opened, and tests compare those lists with what was asked. The plain TEST cases
 * use no form: they call SwapRGB, vsound or vshell directly, and the last two work on real files
 * in a temporary folder. waveBytes() supplies a small valid wave for the sound tests.
 */
#include <sys/stat.h>

#include <QDir>
#include <QRect>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <thread>

#include "common/paths.h"
#include "common/settings_lines.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "player/form1.h"
#include "tests/support.h"

namespace {

// A short PCM wave: 8 kHz, 16-bit mono, 400 samples of silence.
std::string waveBytes() {
    // 400 samples of two bytes each.
    const std::uint32_t data = 800;
    std::string w;
    auto u32 = [&w](std::uint32_t v) {
        // Writes the low byte first, as the wave format wants, whatever the machine's own byte
        // order: 16000 (0x3E80) becomes 80 3E 00 00.
        for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&w](std::uint16_t v) {
        w += static_cast<char>(v & 0xFF);
        w += static_cast<char>(v >> 8);
    };
    w += "RIFF";
    // The RIFF size counts what follows it: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data header make 36, plus the samples, 836 in all.
    u32(36 + data);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    // Bytes per second: 8000 samples of 2 bytes. This and the block size of 2 below must agree
    // with the rate, channels and bits.
    u32(16000);
    u16(2);
    u16(16);
    w += "data";
    u32(data);
    // Built by count, since a literal of zero bytes would end at its first one.
    w += std::string(data, '\0');
    return w;
}

// Sounds and shell calls observed for one test; the current folder is the
// program folder while it runs, as after opening an adventure.
class ServicesTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Read before the folder is changed, so that TearDown can return to it.
        oldDir_ = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(programDir()));
        vsound::setPlayHook([this](const std::string& p) { played.push_back(p); });
        vshell::setOpenHook([this](const std::string& f, const std::string& p) { opened.emplace_back(f, p); });
    }
    void TearDown() override {
        // The hooks capture this fixture, so they must be gone before it is destroyed. The steps
        // undo SetUp in reverse order.
        vsound::setPlayHook({});
        vshell::setOpenHook({});
        QDir::setCurrent(oldDir_);
        ProgramTest::TearDown();
    }
    std::vector<std::string> played;
    std::vector<std::pair<std::string, std::string>> opened;

private:
    QString oldDir_;
};

}  // namespace

TEST(ServicesSwapRGB, SwapsPairsAndKeepsWhatShortTextsHave) {
    // The pairs are taken from the end: "FF8000" gives 00, 80, FF. Characters past the sixth are
    // dropped, and a short text gives what it has: "12345" yields "5", "34", "12".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"FF8000", "0080FF"}, {"123456", "563412"}, {"1234567", "563412"}, {"12345", "53412"},
        {"1234", "3412"},     {"123", "312"},       {"1", "1"},             {"", ""},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(TForm1::SwapRGB(in), want) << in;
}

TEST_F(ServicesTest, PlaySoundPlaysUnlessSwitchedOffOrUnnamed) {
    vtest::writeFile(programDir() + "sons/click.wav", waveBytes());
    Form1->SetSetting(SL::SoundsOff, "");
    Form1->PlaySound("Sons\\Click.WAV");  // the name as a script writes it
    ASSERT_EQ(played.size(), 1u);
    // The recorded path exists on disk although the script's name has other case and a backslash,
    // so the hook receives the resolved name.
    EXPECT_TRUE(std::filesystem::exists(played[0])) << played[0];
    EXPECT_TRUE(vsound::deviceOpen());

    Form1->PlaySound("");
    EXPECT_EQ(played.size(), 1u);

    Form1->SetSetting(SL::SoundsOff, "*");
    Form1->PlaySound("sons/click.wav");
    Form1->PlaySound("sons/click.wav");
    // Neither of the two calls got as far as the hook.
    EXPECT_EQ(played.size(), 1u);

    // Only the exact "*" switches the sounds off; a missing file is silent.
    Form1->SetSetting(SL::SoundsOff, " *");
    Form1->PlaySound("nada.wav");
    // The missing file still reaches the hook, which raises the count to 2, but it raises no
    // error.
    EXPECT_EQ(played.size(), 2u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ServicesTest, ASoundNamedWithoutAFolderIsTheOpenAdventuresOwn) {
    vtest::writeAdventure(programDir(), {});
    vtest::writeFile(programDir() + "teste/clk3.wav", waveBytes());
    vapp::guarded([] { Form1->LoadAdventure("teste"); });
    Form1->SetSetting(SL::SoundsOff, "");
    Form1->PlaySound("clk3.wav");
    Form1->PlaySound("../clk3.wav");  // never outside the adventure folder
    // Only the first call was recorded; the name that climbs out of the folder stops before the
    // hook.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], vpath::resolve(programDir() + "teste/clk3.wav"));
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(ServicesSound, PlayWaveStartsARealWaveAndIgnoresMissingOnes) {
    vtest::TempDir dir;
    vtest::writeFile(dir.path() + "a.wav", waveBytes());
    // The file exists but holds no wave, so the refusal below comes from its content and not from
    // a missing name.
    vtest::writeFile(dir.path() + "ruim.wav", "isto nao e um som");
    EXPECT_TRUE(vsound::playWave(dir.path() + "a.wav"));
    EXPECT_TRUE(vsound::playWave(dir.path() + "a.wav"));  // a second at once, on another channel
    EXPECT_FALSE(vsound::playWave(dir.path() + "nada.wav"));
    EXPECT_FALSE(vsound::playWave(dir.path() + "ruim.wav"));
    EXPECT_FALSE(vsound::playWave(""));
    vsound::closeDevice();
    EXPECT_FALSE(vsound::deviceOpen());
    EXPECT_TRUE(vsound::playWave(dir.path() + "a.wav"));  // opens again on use
}

TEST_F(ServicesTest, OpenDocumentReachesTheShell) {
    Form1->OpenDocument("http://127.0.0.1/varnelo/jogo.php?Pfx=teste", "");
    Form1->OpenDocument(W("leia-me.txt"), "");
    Form1->OpenDocument("atlz", W("varnelo3 pacote"));
    const std::vector<std::pair<std::string, std::string>> want = {
        {"http://127.0.0.1/varnelo/jogo.php?Pfx=teste", ""},
        {"leia-me.txt", ""},
        {"atlz", W("varnelo3 pacote")},
    };
    // Order counts as well as content: each name and its parameters must arrive unchanged, in the
    // order of the calls.
    EXPECT_EQ(opened, want);
}

TEST(ServicesShell, StartsAProgramWithItsParameters) {
    vtest::TempDir dir;
    const std::string script = dir.path() + "Prog.sh";
    // The script writes its first two parameters to the file named by the third, which shows that
    // the parameter text is split at blanks.
    vtest::writeFile(script, "#!/bin/sh\necho \"$1|$2\" > \"$3\"\n");
    ::chmod(script.c_str(), 0755);
    const std::string out = dir.path() + "saida.txt";
    vshell::open(dir.path() + "prog.SH", "um dois " + out);  // the name in any case
    // The program runs on its own, so the test polls for its output, for about two seconds at
    // most, and goes on as soon as there is some.
    for (int i = 0; i < 200 && vtest::readFile(out).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(vtest::readFile(out), "um|dois\n");
}

TEST_F(ServicesTest, WindowsVersionAndVideoPlacement) {
    EXPECT_FALSE(Form1->GetWindowsVersion().empty());

    // The panel is a local with a parent: it is destroyed at the end of the test and leaves
    // Form1's children then. It owns the video widget and deletes it.
    QWidget panel(Form1);
    panel.resize(320, 200);
    QWidget* video = new QWidget(&panel);
    const QRect r(0, 0, 320, 200);
    Form1->SetOleControlRects(video, r, r);
    EXPECT_EQ(video->geometry(), r);
    Form1->SetOleControlRects(nullptr, r, r);  // no control, nothing to place
}
