// The sound instructions through the interpreter on SDL's dummy driver:
// "dxsound" on every channel, the music with its volume and its loop restart
// (from the end notification and from the watcher), "playsnd", and the
// opening music.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include "common/text.h"
#include "player/form1.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/sound.h"
#include "tests/interpreter/interp_support.h"
#include "tests/sound_files.h"

namespace {

class SoundWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        open();
        for (const char* name : {"rain.wav", "bell.wav", "door.wav", "theme.wav"})
            vtest::writeFile(advDir() + name, vtest::waveBytes(200));
    }
    void TearDown() override {
        for (auto& c : Form3->dxSons) c.stop();
        Form3->Deck1.close();
        InterpTest::TearDown();
    }
};

}  // namespace

TEST_F(SoundWordsTest, ChannelsPlayStopAndKeepTheirSettings) {
    TForm3& f3 = *Form3;
    // Each channel by its number; numbers outside 1 .. 6 are channel 1.
    const struct {
        const char* line;
        int channel;
    } plays[] = {{"dxsound 1,on,rain", 0},       {"dxsound 2,on,bell,on,off,-10,5", 1},
                 {"dxsound= 3,on,door", 2},      {"dxsound 4,,rain", 3},
                 {"dxsound 5,on,bell", 4},       {"dxsound 6,on,door,off,off,-5,-20", 5}};
    for (const auto& p : plays) {
        exec(p.line);
        EXPECT_TRUE(f3.SndChannel[p.channel]) << p.line;
        EXPECT_TRUE(f3.dxSons[p.channel].playing()) << p.line;
    }
    EXPECT_EQ(f3.dxSons[1].Name, "bell");
    EXPECT_TRUE(f3.dxSons[1].Looped);
    EXPECT_EQ(f3.dxSons[1].volume(), -1000);
    EXPECT_EQ(f3.dxSons[1].pan(), 500);
    EXPECT_FALSE(f3.dxSons[5].Looped);
    EXPECT_EQ(f3.dxSons[5].pan(), -2000);
    EXPECT_EQ(Mix_Volume(1, -1), 40);  // -10 dB: a third of the level

    // A busy channel is not started again; a bad volume keeps the old one.
    exec("dxsound 2,on,bell,on,off,abc");
    EXPECT_EQ(f3.dxSons[1].volume(), -1000);
    exec("dxsound 2,off");
    EXPECT_FALSE(f3.SndChannel[1]);
    EXPECT_FALSE(f3.dxSons[1].playing());
    EXPECT_TRUE(f3.dxSons[2].playing());

    exec("dxsound 1,off");
    exec("dxsound 9,on,door");
    EXPECT_EQ(f3.dxSons[0].Name, "door");
    EXPECT_TRUE(f3.SndChannel[0]);

    // A missing file keeps the channel's wave.
    exec("dxsound 3,off");
    exec("dxsound 3,on,nada");
    EXPECT_EQ(f3.dxSons[2].Name, "door");
    EXPECT_TRUE(f3.dxSons[2].playing());

    exec("dxsound stop");
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(f3.SndChannel[i]) << i;
        EXPECT_FALSE(f3.dxSons[i].playing()) << i;
    }
}

TEST_F(SoundWordsTest, MusicLoopsAtItsEndOnlyWhenLoopingIsOn) {
    TForm3& f3 = *Form3;
    exec("play theme.wav");
    EXPECT_TRUE(f3.Deck1.playing());
    EXPECT_TRUE(f3.Deck1.notifying());

    // The mixer's end callback with looping off: the music stays ended.
    f3.Deck1.endReached(f3.Deck1.generation());
    EXPECT_TRUE(f3.Deck1.atEnd());
    EXPECT_FALSE(f3.Deck1.playing());

    exec("looping= on");
    EXPECT_TRUE(f3.MusicLoop);
    exec("play theme.wav");
    const unsigned first = f3.Deck1.generation();
    f3.Deck1.endReached(first);
    // Restarted from its beginning, with notification asked for again.
    EXPECT_TRUE(f3.Deck1.playing());
    EXPECT_NE(f3.Deck1.generation(), first);
    EXPECT_TRUE(f3.Deck1.notifying());
    f3.Deck1.endReached(f3.Deck1.generation());
    EXPECT_TRUE(f3.Deck1.playing());

    // The watcher restarts an ended music too.
    f3.Deck1.stop();
    f3.Deck1.play();  // a play without notification
    f3.Deck1.endReached(f3.Deck1.generation());
    EXPECT_TRUE(f3.Deck1.atEnd());
    f3.Soner.setEnabled(true);
    f3.Soner.tick();
    EXPECT_TRUE(f3.Deck1.playing());

    exec("looping= off");
    EXPECT_FALSE(f3.MusicLoop);
    exec("play off");
    EXPECT_FALSE(f3.Deck1.playing());
    EXPECT_FALSE(f3.Soner.enabled());
}

TEST_F(SoundWordsTest, VolumeWaveSoundsAndOpeningMusic) {
    TForm3& f3 = *Form3;
    exec("play theme.wav");
    exec("volume= 500");
    EXPECT_EQ(f3.Deck1.volume(), 500);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    exec("volume= abc");
    EXPECT_EQ(f3.Deck1.volume(), 0);
    EXPECT_NE(Form3->TraceLine.find("volume= 0"), std::string::npos);

    // A missing music plays nothing and says nothing.
    f3.Deck1.stop();
    exec("play nada.mp3");
    EXPECT_FALSE(f3.Deck1.playing());
    // One that does not decode is silent and traced.
    vtest::writeFile(advDir() + "ruim.ogg", "not a sound");
    exec("play ruim.ogg");
    EXPECT_FALSE(f3.Deck1.playing());
    EXPECT_NE(Form3->TraceLine.find(W("não consegui tocar a música")), std::string::npos);

    std::vector<std::string> played;
    vsound::setPlayHook([&](const std::string& p) { played.push_back(p); });
    exec("playsnd door.wav");
    exec("playsnd door.wav,x");
    exec("playsnd ../door.wav");
    EXPECT_NE(Form3->TraceLine.find(W("não consegui tocar o som")), std::string::npos);
    exec("playsnd");
    EXPECT_NE(Form3->TraceLine.find(W("não definiu nome de arquivo .wav")), std::string::npos);
    exec("playsnd off");
    vsound::setPlayHook({});
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0].find("door.wav"), std::string::npos);

    // A waiting play returns when its sound has ended (a sound of 60 ms).
    vtest::writeFile(advDir() + "curto.wav", vtest::waveBytes(60));
    exec("playsnd curto.wav,on");
    EXPECT_NE(Form3->TraceLine.find("curto.wav,on"), std::string::npos);
    for (int ch = vsound::kReservedChannels; ch < Mix_AllocateChannels(-1); ++ch)
        EXPECT_FALSE(vsound::channelPlaying(ch)) << ch;
    exec("dxsound 4,on,curto,off,on");
    EXPECT_FALSE(f3.dxSons[3].playing());
    EXPECT_TRUE(f3.SndChannel[3]);

    // The opening music: the volume and notification as at start-up.
    f3.PlayOpeningMusic(advDir() + "theme.wav", 250);
    EXPECT_TRUE(f3.Deck1.playing());
    EXPECT_EQ(f3.Deck1.volume(), 250);
    EXPECT_TRUE(f3.Deck1.notifying());
}

// Each channel holds a start-up wave of its own from creation, under the names
// "Som1" .. "Som6"; nothing plays until a "dxsound" load has started the
// device, and then a channel without a file of its own plays its start-up wave.
TEST_F(SoundWordsTest, ChannelsHoldStartUpWavesThatPlayOnceTheDeviceStarted) {
    TForm3& f3 = *Form3;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f3.dxSons[i].Name, "Som" + std::to_string(i + 1)) << i;
    exec("dxsound 2,on");
    EXPECT_FALSE(f3.dxSons[1].playing());
    EXPECT_FALSE(f3.SndChannel[1]);

    exec("dxsound 1,on,rain");
    EXPECT_TRUE(f3.dxSons[0].playing());
    for (const char* line : {"dxsound 2,on", "dxsound 3,on,nada"}) {
        exec(line);
        const int ch = line[8] - '1';
        EXPECT_TRUE(f3.dxSons[ch].playing()) << line;
        EXPECT_TRUE(f3.SndChannel[ch]) << line;
        EXPECT_EQ(f3.dxSons[ch].Name, "Som" + std::to_string(ch + 1)) << line;
    }
}

// "playsnd" is the system's simple sound: one sound at a time, a new one (or a
// click sound) replacing the one playing, and "off" stopping it.
TEST_F(SoundWordsTest, WaveSoundsPlayOneAtATime) {
    vtest::writeFile(advDir() + "longo1.wav", vtest::waveBytes(2000));
    vtest::writeFile(advDir() + "longo2.wav", vtest::waveBytes(2000));
    auto playingNow = [] {
        int n = 0;
        for (int ch = vsound::kReservedChannels; ch < Mix_AllocateChannels(-1); ++ch) n += vsound::channelPlaying(ch);
        return n;
    };
    exec("playsnd longo1.wav");
    EXPECT_EQ(playingNow(), 1);
    exec("playsnd longo2.wav");
    EXPECT_EQ(playingNow(), 1);
    Form1->PlaySound(advDir() + "longo1.wav");
    EXPECT_EQ(playingNow(), 1);
    exec("playsnd off");
    EXPECT_EQ(playingNow(), 0);
}

TEST_F(SoundWordsTest, OnlyHttpAndHttpsVideoNamesAreWebAddresses) {
    // A name that merely holds the web marker is a file of the adventure
    // folder: one outside it, or missing, plays nothing.
    vtest::writeFile(programDir() + "http.mp4", "x");
    for (const std::string& name : {"file://" + programDir() + "http.mp4", std::string("../http.mp4"),
                                   std::string("ftp://host/http.mp4"), std::string("falta-http.mp4")}) {
        SCOPED_TRACE(name);
        exec("playvideo " + name);
        EXPECT_FALSE(Form1->hasCine());
    }
}
