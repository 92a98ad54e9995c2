// The scripts' six sound channels: each keeps one wave, its name, a looped
// flag, a volume and a pan, and plays on a mixer channel of its own, so that
// the channels play together and independently of the short sounds. Until a
// file is loaded into it, a channel holds its built-in start-up wave (a short
// tone of its own pitch) under the name "Som1" .. "Som6".
#pragma once
#include <string>

class SoundChannel {
public:
    // index: 0 .. 5, the channel's mixer channel.
    explicit SoundChannel(int index = 0) : Name(startupName(index)), index_(index) {}
    ~SoundChannel();
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;
    void setIndex(int index) { index_ = index; }
    int index() const { return index_; }
    static std::string startupName(int index) { return "Som" + std::to_string(index + 1); }

    // Loads the wave of a file-system path; false (the old wave kept) when the
    // device cannot open or the file does not decode. Stops the channel first.
    bool load(const std::string& path);
    // True once a file's wave was loaded (the start-up wave does not count).
    bool loaded() const { return chunk_ != nullptr && !startup_; }

    std::string Name;     // the file stem the wave came from
    bool Looped = false;
    // Hundredths of a decibel of attenuation: 0 is full, -10000 silent.
    int volume() const { return volume_; }
    void setVolume(int v);
    // -10000 (left only) .. 10000 (right only).
    int pan() const { return pan_; }
    void setPan(int p);

    // Starts the wave from its beginning (looped or once); false when nothing
    // plays. The start-up wave is decoded on its first play.
    bool play();
    void stop();
    bool playing() const;
    // Mixer level 0 .. 128 and the left and right levels 0 .. 255 the volume
    // and pan give.
    int mixerVolume() const;
    void panLevels(int& left, int& right) const;

private:
    void apply() const;
    int index_;
    void* chunk_ = nullptr;
    bool startup_ = false;  // chunk_ is the start-up wave
    int volume_ = 0;
    int pan_ = 0;
};
