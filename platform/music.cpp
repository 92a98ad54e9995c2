/*
 * Plays an opened music file through the mixer's single stream and reports when it ends. play
 * makes its deck the current one and gives the play a fresh number; the mixer's end hook sends
 * that number in a call queued to the application's thread, where endReached accepts it only if it
 * still matches. A later play, or a stop that halts the music, advances the number. close goes
 * through stop, so the music is halted before it is freed.
 */
#include "platform/music.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>

#include "platform/app.h"
#include "platform/sound.h"

namespace {

Mix_Music* asMusic(void* p) { return static_cast<Mix_Music*>(p); }

// The mixer has one music stream, so one player is current at a time.
MusicDeck* g_current = nullptr;
// One counter for the decks together, so a number from one deck's play does not match another's.
std::atomic<unsigned> g_generation{0};
// Set while this thread halts the music: the mixer calls the end hook then too.
std::atomic<bool> g_halting{false};

// Called by the mixer on its audio thread (or inside Mix_HaltMusic).
void musicFinished() {
    if (g_halting.load()) return;
    const unsigned gen = g_generation.load();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // The hook may run on the audio thread, so it touches no deck. g_current is read when the
    // queued call runs, by which time close may have cleared it.
    QMetaObject::invokeMethod(
        app,
        [gen] {
            if (g_current) vapp::guarded([gen] { g_current->endReached(gen); });
        },
        Qt::QueuedConnection);
}

}  // namespace

MusicDeck::MusicDeck() = default;

MusicDeck::~MusicDeck() { close(); }

bool MusicDeck::open(const std::string& path) {
    close();
    LastError.clear();
    FileName = path;
    if (path.empty()) return false;
    if (!vsound::openDevice()) {
        LastError = "no audio device";
        return false;
    }
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (!m) {
        LastError = Mix_GetError();
        return false;
    }
    music_ = m;
    return true;
}

void MusicDeck::close() {
    stop();
    if (music_) Mix_FreeMusic(asMusic(music_));
    music_ = nullptr;
    atEnd_ = false;
    if (g_current == this) g_current = nullptr;
}

void MusicDeck::play() {
    if (!music_ || !vsound::deviceOpen()) return;
    // stop clears the request for a notification, which must survive into the new play.
    const bool notify = notify_;
    stop();
    notify_ = notify;
    Mix_HookMusicFinished(musicFinished);
    g_current = this;
    // Numbered before the music starts, so that even an end that comes at once carries the number
    // this deck expects.
    generation_ = ++g_generation;
    Mix_VolumeMusic(volume_ * MIX_MAX_VOLUME / 1000);
    if (Mix_PlayMusic(asMusic(music_), 0) != 0) {
        LastError = Mix_GetError();
        return;
    }
    atEnd_ = false;
    playing_ = true;
}

void MusicDeck::stop() {
    if (playing_ && g_current == this && vsound::deviceOpen()) {
        generation_ = ++g_generation;
        g_halting = true;
        Mix_HaltMusic();
        g_halting = false;
    }
    playing_ = false;
    atEnd_ = false;
    notify_ = false;
}

namespace {
// The mixer answers with a negative number when it cannot tell, which becomes 0 here; 1.5 seconds
// become 1500.
int toMs(double seconds) { return seconds > 0 && seconds < 1e7 ? static_cast<int>(seconds * 1000.0) : 0; }
}  // namespace

int MusicDeck::lengthMs() const { return music_ ? toMs(Mix_MusicDuration(asMusic(music_))) : 0; }

int MusicDeck::positionMs() const {
    // The mixer reports the position only of the music it is playing.
    return music_ && g_current == this && vsound::deviceOpen() ? toMs(Mix_GetMusicPosition(asMusic(music_))) : 0;
}

bool MusicDeck::playing() const { return playing_ && g_current == this && vsound::deviceOpen() && Mix_PlayingMusic(); }

void MusicDeck::setVolume(int volume) {
    volume_ = std::clamp(volume, 0, 1000);
    if (playing_ && g_current == this && vsound::deviceOpen()) Mix_VolumeMusic(volume_ * MIX_MAX_VOLUME / 1000);
}

void MusicDeck::endReached(unsigned generation) {
    if (!playing_ || generation != generation_) return;
    playing_ = false;
    atEnd_ = true;
    if (notify_) {
        // Cleared before the call, so the handler can ask for another notification and start the
        // next play.
        notify_ = false;
        if (onNotify) onNotify();
    }
}

std::string MusicDeck::decoder() const {
    if (!music_) return {};
    switch (Mix_GetMusicType(asMusic(music_))) {
        case MUS_MID: {
            // The MIDI decoders the mixer offers, in the order it tries them.
            for (int i = 0; i < Mix_GetNumMusicDecoders(); ++i) {
                const std::string d = Mix_GetMusicDecoder(i);
                if (d == "FLUIDSYNTH" || d == "TIMIDITY" || d == "NATIVEMIDI") return d;
            }
            return "MIDI";
        }
        case MUS_MP3: return "MP3";
        case MUS_OGG: return "OGG";
        case MUS_WAV: return "WAVE";
        default: return "OTHER";
    }
}
