#include "platform/media_deck.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/app.h"
#include "platform/sound.h"

namespace {

Mix_Chunk* asChunk(void* p) { return static_cast<Mix_Chunk*>(p); }

// Milliseconds of a decoded wave in the device's format.
int chunkMs(const Mix_Chunk* c) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!c || !Mix_QuerySpec(&freq, &format, &channels) || freq <= 0 || channels <= 0) return 0;
    const long long bytesPerFrame = static_cast<long long>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (bytesPerFrame <= 0) return 0;
    const long long frames = c->alen / bytesPerFrame;
    return static_cast<int>(std::min<long long>(frames * 1000 / freq, 1LL << 30));
}

}  // namespace

MediaDeck::MediaDeck() {
    watcher_.setInterval(10);
    QObject::connect(&watcher_, &QTimer::timeout, [this] { vapp::guarded([this] { watch(); }); });
}

MediaDeck::~MediaDeck() { close(); }

bool MediaDeck::open(const std::string& path) {
    close();
    if (path.empty() || !vsound::openDevice()) return false;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) return false;
    chunk_ = c;
    lengthMs_ = chunkMs(c);
    stoppedAt_ = 0;
    return true;
}

void MediaDeck::close() {
    stop();
    // The sound layer may have been closed at the program's end, and the chunk
    // with it gone silent; freeing it needs no device.
    if (chunk_) Mix_FreeChunk(asChunk(chunk_));
    chunk_ = nullptr;
    lengthMs_ = 0;
    stoppedAt_ = 0;
}

void MediaDeck::play() {
    if (!chunk_ || !vsound::deviceOpen()) return;
    // A play in progress ends here; a notification asked for stays asked.
    const bool notify = notify_;
    stop();
    notify_ = notify;
    channel_ = Mix_PlayChannel(-1, asChunk(chunk_), 0);
    if (channel_ < 0) return;
    Mix_Volume(channel_, volume_ * MIX_MAX_VOLUME / 1000);
    started_ = std::chrono::steady_clock::now();
    stoppedAt_ = 0;
    playing_ = true;
    watcher_.start();
}

void MediaDeck::stop() {
    if (playing_) {
        stoppedAt_ = position();
        // The channel may have been taken by another sound since ours ended.
        if (channel_ >= 0 && vsound::deviceOpen() && Mix_GetChunk(channel_) == asChunk(chunk_))
            Mix_HaltChannel(channel_);
    }
    playing_ = false;
    notify_ = false;
    channel_ = -1;
    watcher_.stop();
}

int MediaDeck::position() const {
    if (!playing_) return stoppedAt_;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
    return static_cast<int>(std::min<long long>(ms, lengthMs_));
}

void MediaDeck::setVolume(int volume) {
    volume_ = std::clamp(volume, 0, 1000);
    if (playing_ && channel_ >= 0 && vsound::deviceOpen()) Mix_Volume(channel_, volume_ * MIX_MAX_VOLUME / 1000);
}

void MediaDeck::watch() {
    if (!playing_) return;
    const bool channelDone = !vsound::deviceOpen() || channel_ < 0 || !Mix_Playing(channel_) ||
                             Mix_GetChunk(channel_) != asChunk(chunk_);
    if (!channelDone && position() < lengthMs_) return;
    // The play has reached the end of the sound.
    playing_ = false;
    stoppedAt_ = lengthMs_;
    channel_ = -1;
    watcher_.stop();
    if (notify_) {
        notify_ = false;
        if (onNotify) onNotify();
    }
}
