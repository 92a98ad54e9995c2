// Wave sounds on SDL2_mixer: click and key sounds of the player and the short
// sounds of the scripts. The device is opened on first use, so creating the
// windows stays cheap; a missing file or a device that cannot open is silent.
#pragma once
#include <functional>
#include <string>

namespace vsound {

// Opens the audio device (decoders for MP3, OGG and MIDI first, or only WAVE
// decodes). True when the device is open; a failure is remembered until
// closeDevice, so a machine without sound does not retry on every click.
bool openDevice();
// Stops every channel, frees the loaded waves and closes the device.
void closeDevice();
bool deviceOpen();

// Plays a wave file (a file-system path) on a free channel and returns at once,
// as the system's simple sound call: one such sound at a time, a new one
// replacing the one playing. False when nothing plays: no device, no such
// file, no free channel.
bool playWave(const std::string& path);

// The mixer channels 0 .. kReservedChannels - 1 belong to the scripts' sound
// channels (platform/channels.h); playWave never takes them.
inline constexpr int kReservedChannels = 6;

// As playWave; the mixer channel the sound plays on, -1 when nothing plays.
int playWaveChannel(const std::string& path);
// True while a mixer channel plays.
bool channelPlaying(int channel);
// Stops the sound that playWave started.
void stopWaves();
// Stops every wave that plays (music is not a wave and goes on).
void haltWaves();

// Tests observe the sounds asked to play (the path as given, before any check).
using PlayHook = std::function<void(const std::string& path)>;
void setPlayHook(PlayHook hook);  // an empty hook stops observing

}  // namespace vsound
