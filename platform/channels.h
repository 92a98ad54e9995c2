// The scripts' six sound channels: each keeps one wave, its name, a looped
// flag, a volume and a pan, and plays on a mixer channel of its own, so that
// the channels play together and independently of the short sounds.
#pragma once
#include <string>

class SoundChannel {
public:
    // index: 0 .. 5, the channel's mixer channel.
    explicit SoundChannel(int index = 0) : index_(index) {}
    ~SoundChannel();
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;
    void setIndex(int index) { index_ = index; }
    int index() const { return index_; }

    // Loads the wave of a file-system path; false (the old wave kept) when the
    // device cannot open or the file does not decode. Stops the channel first.
    bool load(const std::string& path);
    bool loaded() const { return chunk_ != nullptr; }

    std::string Name;     // the file stem the wave came from
    bool Looped = false;
    // Hundredths of a decibel of attenuation: 0 is full, -10000 silent.
    int volume() const { return volume_; }
    void setVolume(int v);
    // -10000 (left only) .. 10000 (right only).
    int pan() const { return pan_; }
    void setPan(int p);

    // Starts the wave from its beginning (looped or once); false when nothing plays.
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
    int volume_ = 0;
    int pan_ = 0;
};
