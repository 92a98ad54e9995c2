#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vsound {
namespace {

enum class DeviceState { Closed, Open, Failed };
DeviceState g_state = DeviceState::Closed;
bool g_mixInit = false;
PlayHook g_hook;

// The wave last started on each channel. A channel's wave is freed when the
// channel is reused, never from SDL's callback (which runs on the audio thread).
std::vector<Mix_Chunk*> g_chunks;
// The system's simple sound call plays one sound at a time: the mixer channel
// of the last one started, -1 when none.
int g_simpleChannel = -1;

// True while the simple sound started last still plays on its channel.
bool simplePlaying() {
    return g_simpleChannel >= 0 && Mix_Playing(g_simpleChannel) != 0 &&
           Mix_GetChunk(g_simpleChannel) == g_chunks[static_cast<size_t>(g_simpleChannel)];
}

constexpr int kChannels = 16;

}  // namespace

bool openDevice() {
    if (g_state == DeviceState::Open) return true;
    if (g_state == DeviceState::Failed) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        g_state = DeviceState::Failed;
        return false;
    }
    // MIDI plays through FluidSynth with the system's General MIDI sound font,
    // unless the user names other sound fonts.
    if (!SDL_getenv("SDL_SOUNDFONTS")) {
        for (const char* font : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
            if (std::FILE* f = std::fopen(font, "rb")) {
                std::fclose(f);
                Mix_SetSoundFonts(font);
                break;
            }
        }
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_MID);
    g_mixInit = true;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        Mix_Quit();
        g_mixInit = false;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_state = DeviceState::Failed;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    // The scripts' sound channels keep their own mixer channels; the short
    // sounds take any of the others.
    Mix_ReserveChannels(kReservedChannels);
    g_chunks.assign(kChannels, nullptr);
    g_state = DeviceState::Open;
    // Stop the audio thread before the program's statics go away.
    static bool atExit = (std::atexit(closeDevice), true);
    (void)atExit;
    return true;
}

void closeDevice() {
    if (g_state == DeviceState::Open) {
        Mix_HaltChannel(-1);
        for (Mix_Chunk*& c : g_chunks) {
            if (c) Mix_FreeChunk(c);
            c = nullptr;
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    g_simpleChannel = -1;
    if (g_mixInit) Mix_Quit();
    g_mixInit = false;
    g_state = DeviceState::Closed;
}

bool deviceOpen() { return g_state == DeviceState::Open; }

int playWaveChannel(const std::string& path) {
    if (g_hook) g_hook(path);
    if (path.empty() || !openDevice()) return -1;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return -1;
    // A new sound replaces the one playing.
    if (simplePlaying()) Mix_HaltChannel(g_simpleChannel);
    int ch = Mix_PlayChannel(-1, chunk, 0);
    if (ch < 0 || ch >= static_cast<int>(g_chunks.size())) {
        if (ch >= 0) Mix_HaltChannel(ch);
        Mix_FreeChunk(chunk);
        return -1;
    }
    // The channel was free, so the wave it held before has finished.
    if (g_chunks[static_cast<size_t>(ch)]) Mix_FreeChunk(g_chunks[static_cast<size_t>(ch)]);
    g_chunks[static_cast<size_t>(ch)] = chunk;
    g_simpleChannel = ch;
    return ch;
}

bool playWave(const std::string& path) { return playWaveChannel(path) >= 0; }

bool channelPlaying(int channel) {
    return g_state == DeviceState::Open && channel >= 0 && channel < static_cast<int>(g_chunks.size()) &&
           Mix_Playing(channel) != 0;
}

void stopWaves() {
    if (g_state == DeviceState::Open && simplePlaying()) Mix_HaltChannel(g_simpleChannel);
}

void haltWaves() {
    if (g_state == DeviceState::Open) Mix_HaltChannel(-1);
}

void setPlayHook(PlayHook hook) { g_hook = std::move(hook); }

}  // namespace vsound
