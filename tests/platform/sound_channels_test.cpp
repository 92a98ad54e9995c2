// The sound layer on SDL's dummy driver: the six script channels (play, volume,
// pan, loop, stop), the music player's end hand-over, and MIDI through FluidSynth.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include "platform/channels.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "tests/sound_files.h"

namespace {

class SoundLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(vsound::openDevice());
        vtest::writeFile(dir.path() + "beep.wav", vtest::waveBytes(300));
        vtest::writeFile(dir.path() + "song.mid", vtest::midiBytes());
    }
    vtest::TempDir dir;
};

}  // namespace

TEST_F(SoundLayerTest, ChannelsPlayWithTheirOwnVolumePanAndLoop) {
    SoundChannel ch[6] = {SoundChannel(0), SoundChannel(1), SoundChannel(2),
                          SoundChannel(3), SoundChannel(4), SoundChannel(5)};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(ch[i].load(dir.path() + "beep.wav")) << i;
        ch[i].Looped = i % 2 == 1;
        ch[i].setVolume(-1000 * i);
        ch[i].setPan(i == 0 ? -10000 : 2000 * i);
        ASSERT_TRUE(ch[i].play()) << i;
    }
    // All six play at once, each on its own mixer channel.
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(ch[i].playing()) << i;
        EXPECT_EQ(Mix_GetChunk(i) != nullptr, true);
    }
    // A short sound never takes a script channel.
    const int shortOne = vsound::playWaveChannel(dir.path() + "beep.wav");
    EXPECT_GE(shortOne, vsound::kReservedChannels);

    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);  // 0 = full
    EXPECT_EQ(Mix_Volume(2, -1), 13);              // -20 dB: a tenth
    int l = 0, r = 0;
    ch[0].panLevels(l, r);
    EXPECT_EQ(l, 255);
    EXPECT_EQ(r, 0);  // all left
    ch[1].panLevels(l, r);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(l, 26);  // -20 dB on the far side
    ch[5].panLevels(l, r);
    EXPECT_EQ(l, 0);  // all right
    // Out of range values are held to the device's range.
    ch[1].setVolume(500);
    EXPECT_EQ(ch[1].volume(), 0);
    ch[1].setPan(-20000);
    EXPECT_EQ(ch[1].pan(), -10000);

    // A looped channel plays on; stopping one leaves the others.
    EXPECT_EQ(Mix_Playing(1), 1);
    ch[3].stop();
    EXPECT_FALSE(ch[3].playing());
    EXPECT_TRUE(ch[2].playing());
    for (auto& c : ch) c.stop();
    vsound::stopWaves();
    EXPECT_FALSE(vsound::channelPlaying(shortOne));

    // A file that does not decode keeps the channel's wave.
    vtest::writeFile(dir.path() + "bad.wav", "RIFF0000WAVEjunk");
    EXPECT_FALSE(ch[0].load(dir.path() + "bad.wav"));
    EXPECT_TRUE(ch[0].loaded());
    EXPECT_TRUE(ch[0].play());
    ch[0].stop();
}

TEST_F(SoundLayerTest, MusicEndIsHandedOnOnceForTheCurrentPlay) {
    MusicDeck deck;
    int notified = 0;
    deck.onNotify = [&] { ++notified; };
    ASSERT_TRUE(deck.open(dir.path() + "beep.wav"));
    deck.notifyAtEnd();
    deck.play();
    EXPECT_TRUE(deck.playing());
    const unsigned first = deck.generation();

    // The end of an earlier play, arriving late, changes nothing.
    deck.endReached(first - 1);
    EXPECT_TRUE(deck.playing());
    EXPECT_EQ(notified, 0);

    deck.endReached(first);
    EXPECT_TRUE(deck.atEnd());
    EXPECT_EQ(notified, 1);
    // Notification is asked for one end at a time.
    deck.play();
    deck.endReached(deck.generation());
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(deck.atEnd());

    // A stop is no end.
    deck.notifyAtEnd();
    deck.play();
    const unsigned stopped = deck.generation();
    deck.stop();
    deck.endReached(stopped);
    EXPECT_FALSE(deck.atEnd());
    EXPECT_EQ(notified, 1);

    deck.setVolume(2000);
    EXPECT_EQ(deck.volume(), 1000);
}

TEST_F(SoundLayerTest, MusicLengthAndPosition) {
    MusicDeck deck;
    EXPECT_EQ(deck.lengthMs(), 0);
    EXPECT_EQ(deck.positionMs(), 0);
    ASSERT_TRUE(deck.open(dir.path() + "beep.wav"));
    EXPECT_NEAR(deck.lengthMs(), 300, 5);
    deck.play();
    EXPECT_GE(deck.positionMs(), 0);
    EXPECT_LE(deck.positionMs(), 300);
    deck.close();
    EXPECT_EQ(deck.lengthMs(), 0);
}

TEST_F(SoundLayerTest, MidiPlaysThroughFluidSynth) {
    MusicDeck deck;
    ASSERT_TRUE(deck.open(dir.path() + "song.mid")) << deck.LastError;
    EXPECT_EQ(deck.decoder(), "FLUIDSYNTH");
    SDL_ClearError();
    deck.play();
    EXPECT_TRUE(deck.playing());
    EXPECT_EQ(std::string(Mix_GetError()), "");
    deck.stop();

    // No decoder takes a file that is no sound.
    vtest::writeFile(dir.path() + "junk.mp3", "not a sound at all");
    EXPECT_FALSE(deck.open(dir.path() + "junk.mp3"));
    EXPECT_FALSE(deck.LastError.empty());
}
