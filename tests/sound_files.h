// Small sound files written by the tests: a PCM wave and a one-note MIDI song.
#pragma once
#include <cstdint>
#include <string>

#include "tests/support.h"

namespace vtest {

// A mono 16-bit wave of ms milliseconds of a quiet tone at 22050 Hz.
inline std::string waveBytes(int ms) {
    const uint32_t rate = 22050, frames = rate * static_cast<uint32_t>(ms) / 1000, data = frames * 2;
    std::string b;
    auto u32 = [&b](uint32_t v) { for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [&b](uint16_t v) { b += static_cast<char>(v & 0xFF); b += static_cast<char>(v >> 8); };
    b += "RIFF";
    u32(36 + data);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(data);
    for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>((i / 25) % 2 ? 800 : -800));
    return b;
}

// A type-0 MIDI song: one note held for about half a second.
inline std::string midiBytes() {
    std::string track;
    auto add = [&track](std::initializer_list<int> bytes) { for (int v : bytes) track += static_cast<char>(v); };
    add({0x00, 0xC0, 0x00});        // piano
    add({0x00, 0x90, 0x3C, 0x64});  // note on, middle C
    add({0x83, 0x60, 0x80, 0x3C, 0x40});  // 480 ticks later: note off
    add({0x00, 0xFF, 0x2F, 0x00});  // end of track
    std::string b = "MThd";
    b += std::string("\0\0\0\x06\0\0\0\x01\x01\xE0", 10);  // format 0, one track, 480 ticks a beat
    b += "MTrk";
    const uint32_t n = static_cast<uint32_t>(track.size());
    for (int i = 3; i >= 0; --i) b += static_cast<char>((n >> (8 * i)) & 0xFF);
    return b + track;
}

// An MPEG-1 layer III stream of silent frames (128 kbit/s, 44.1 kHz, stereo):
// each frame is 417 bytes and 1152 samples, about 26 ms.
inline std::string mp3Bytes(int frames) {
    std::string frame("\xFF\xFB\x90\x00", 4);
    frame.resize(417, '\0');
    std::string b;
    for (int i = 0; i < frames; ++i) b += frame;
    return b;
}

}  // namespace vtest
