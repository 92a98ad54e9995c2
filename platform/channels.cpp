/*
 * Plays one wave per channel through SDL_mixer, with volume and pan turned from hundredths of a
 * decibel into the mixer's linear levels. A wave comes from a file through load or, failing that,
 * is built in memory by the first play. Volume and pan are kept in the object and handed to the
 * mixer by apply, at once while the wave sounds and otherwise when play starts it. The channel
 * owns its chunk, so it is stopped before the chunk is freed.
 */
#include "platform/channels.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "platform/sound.h"

namespace {
Mix_Chunk* asChunk(void* p) { return static_cast<Mix_Chunk*>(p); }
// Hundredths of a decibel as an amplitude factor 0 .. 1.
double amplitude(int centiBel) { return std::pow(10.0, std::min(centiBel, 0) / 2000.0); }

// A channel's start-up wave: 150 ms of a fading tone, a whole tone higher for
// each channel, as a mono 16-bit wave file in memory.
std::string startupWave(int index) {
    // Whole-number division gives 3307 frames, so 6614 bytes of samples.
    constexpr uint32_t rate = 22050, frames = rate * 150 / 1000, bytes = frames * 2;
    const double pitch = 440.0 * std::pow(2.0, 2.0 * index / 12.0);
    std::string b;
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&b](uint16_t v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
    };
    b += "RIFF";
    // The RIFF size counts what follows this field: 36 bytes of header and the samples, here 6650.
    u32(36 + bytes);
    b += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(bytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const double fade = 1.0 - static_cast<double>(i) / frames;
        const double v = 8000.0 * fade * std::sin(2.0 * std::numbers::pi * pitch * i / rate);
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))));
    }
    return b;
}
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
    // The old wave is freed once the new one has decoded, so a failed load leaves it playable.
    if (chunk_) Mix_FreeChunk(asChunk(chunk_));
    chunk_ = c;
    startup_ = false;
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
    // A pan of 1000 gives left 81 and right 255: 255 times 10 to the power -0.5 is 80.6.
    right = static_cast<int>(std::lround(255 * amplitude(pan_ < 0 ? pan_ : 0)));
}

void SoundChannel::apply() const {
    Mix_Volume(index_, mixerVolume());
    int l = 255, r = 255;
    panLevels(l, r);
    Mix_SetPanning(index_, static_cast<Uint8>(l), static_cast<Uint8>(r));
}

bool SoundChannel::play() {
    if (!vsound::deviceOpen() || index_ < 0 || index_ >= vsound::kReservedChannels) return false;
    if (!chunk_) {
        const std::string wave = startupWave(index_);
        // SDL reads the string in place, so wave must outlive this call; the decoded chunk is a
        // copy. The 1 has the reader closed too.
        chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1);
        startup_ = chunk_ != nullptr;
        if (!chunk_) return false;
    }
    // SDL_mixer drops a channel's panning when the channel stops, so the halt has to come before
    // apply.
    Mix_HaltChannel(index_);
    apply();
    return Mix_PlayChannel(index_, asChunk(chunk_), Looped ? -1 : 0) == index_;
}

void SoundChannel::stop() {
    // The range check matters: SDL_mixer takes channel -1 as all channels.
    if (vsound::deviceOpen() && index_ >= 0 && index_ < vsound::kReservedChannels) Mix_HaltChannel(index_);
}

bool SoundChannel::playing() const {
    // The chunk comparison rules out another wave sounding on the same mixer channel.
    return chunk_ && vsound::deviceOpen() && index_ >= 0 && index_ < vsound::kReservedChannels &&
           Mix_Playing(index_) != 0 && Mix_GetChunk(index_) == asChunk(chunk_);
}
