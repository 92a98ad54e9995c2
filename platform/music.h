// The music player: one music at a time on SDL2_mixer's music stream (WAV,
// MP3, OGG, and MIDI through FluidSynth), streamed rather than decoded whole.
// The mixer tells the end of a play from its audio thread; the player hands
// it to the window thread, where onNotify is called.
#pragma once
#include <functional>
#include <string>

class MusicDeck {
public:
    MusicDeck();
    ~MusicDeck();
    MusicDeck(const MusicDeck&) = delete;
    MusicDeck& operator=(const MusicDeck&) = delete;

    // Opens the music of a file-system path; false (nothing open) when the
    // device cannot open or no decoder takes the file. LastError then says why.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return music_ != nullptr; }
    std::string FileName;   // the path last opened
    std::string LastError;  // the mixer's reason for the last failure

    // Plays the open music from its beginning.
    void play();
    void stop();
    bool playing() const;
    // The last play has run to the end of the music (the position has reached
    // the length); false while it plays and after a stop.
    bool atEnd() const { return atEnd_; }
    // 0 (silent) to 1000 (the device's full level); kept for later plays.
    void setVolume(int volume);
    int volume() const { return volume_; }

    // Asks for one call of onNotify when the next play reaches its end.
    void notifyAtEnd() { notify_ = true; }
    bool notifying() const { return notify_; }
    std::function<void()> onNotify;

    // The end of the play numbered generation (the mixer's end callback,
    // delivered on the window thread). A later play or stop makes it stale.
    void endReached(unsigned generation);
    unsigned generation() const { return generation_; }
    // The open music's length and the playing position, in milliseconds; 0
    // when nothing is open or the decoder cannot tell.
    int lengthMs() const;
    int positionMs() const;
    // The name of the decoder of the open music ("FLUIDSYNTH", "MPG123", ...).
    std::string decoder() const;

private:
    void* music_ = nullptr;
    int volume_ = 1000;
    bool playing_ = false;
    bool atEnd_ = false;
    bool notify_ = false;
    unsigned generation_ = 0;
};
