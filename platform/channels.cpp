#include "platform/channels.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/sound.h"

namespace {
Mix_Chunk* asChunk(void* p) { return static_cast<Mix_Chunk*>(p); }
// Hundredths of a decibel as an amplitude factor 0 .. 1.
double amplitude(int centiBel) { return std::pow(10.0, std::min(centiBel, 0) / 2000.0); }
}  // namespace

SoundChannel::~SoundChannel() {
    stop();
    if (chunk_) Mix_FreeChunk(asChunk(chunk_));
}

bool SoundChannel::load(const std::string& path) {
    stop();
    if (path.empty() || !vsound::openDevice()) return false;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) return false;
    if (chunk_) Mix_FreeChunk(asChunk(chunk_));
    chunk_ = c;
    return true;
}

void SoundChannel::setVolume(int v) {
    volume_ = std::clamp(v, -10000, 0);
    if (playing()) apply();
}

void SoundChannel::setPan(int p) {
    pan_ = std::clamp(p, -10000, 10000);
    if (playing()) apply();
}

int SoundChannel::mixerVolume() const {
    return static_cast<int>(std::lround(MIX_MAX_VOLUME * amplitude(volume_)));
}

void SoundChannel::panLevels(int& left, int& right) const {
    // The far side is attenuated by the pan, the near side stays full.
    left = static_cast<int>(std::lround(255 * amplitude(pan_ > 0 ? -pan_ : 0)));
    right = static_cast<int>(std::lround(255 * amplitude(pan_ < 0 ? pan_ : 0)));
}

void SoundChannel::apply() const {
    Mix_Volume(index_, mixerVolume());
    int l = 255, r = 255;
    panLevels(l, r);
    Mix_SetPanning(index_, static_cast<Uint8>(l), static_cast<Uint8>(r));
}

bool SoundChannel::play() {
    if (!chunk_ || !vsound::deviceOpen() || index_ < 0 || index_ >= vsound::kReservedChannels) return false;
    Mix_HaltChannel(index_);
    apply();
    return Mix_PlayChannel(index_, asChunk(chunk_), Looped ? -1 : 0) == index_;
}

void SoundChannel::stop() {
    if (vsound::deviceOpen() && index_ >= 0 && index_ < vsound::kReservedChannels) Mix_HaltChannel(index_);
}

bool SoundChannel::playing() const {
    return chunk_ && vsound::deviceOpen() && index_ >= 0 && index_ < vsound::kReservedChannels &&
           Mix_Playing(index_) != 0 && Mix_GetChunk(index_) == asChunk(chunk_);
}
