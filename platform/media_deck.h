// A media player for one sound at a time, on the wave channels of the sound
// layer: open a file, play it, stop it, read its length and position in
// milliseconds, and be told when a play reaches the end of the sound.
#pragma once
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>

class MediaDeck {
public:
    MediaDeck();
    ~MediaDeck();
    MediaDeck(const MediaDeck&) = delete;
    MediaDeck& operator=(const MediaDeck&) = delete;

    // Loads the sound (a file-system path); false when the device cannot open
    // or the file is no sound it decodes. A sound open before is closed first.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return chunk_ != nullptr; }

    // Plays the open sound from its start.
    void play();
    void stop();
    bool playing() const { return playing_; }
    // Milliseconds of the open sound, and how far the last play has come.
    int length() const { return lengthMs_; }
    int position() const;
    // 0 (silent) to 1000 (the device's full level); kept for later plays.
    void setVolume(int volume);
    int volume() const { return volume_; }

    // Asks for one call of onNotify when the next play reaches the end of the
    // sound. A stop ends the play without it.
    void notifyAtEnd() { notify_ = true; }
    std::function<void()> onNotify;

private:
    void watch();
    void* chunk_ = nullptr;  // the decoded sound (the sound layer's own type)
    int channel_ = -1;
    int lengthMs_ = 0;
    int volume_ = 1000;
    bool playing_ = false;
    bool notify_ = false;
    int stoppedAt_ = 0;
    std::chrono::steady_clock::time_point started_;
    QTimer watcher_;
};
