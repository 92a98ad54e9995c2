// Key codes: scripts and the player see the system's virtual-key numbers
// (F1 = 112, arrows 37 to 40, ...), never Qt's key values.
#pragma once
#include <Qt>
#include <string>

namespace vkeys {

inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Shift = 16;
inline constexpr int Ctrl = 17;
inline constexpr int Alt = 18;
inline constexpr int Caps = 20;
inline constexpr int Esc = 27;
inline constexpr int Space = 32;
inline constexpr int PgUp = 33;
inline constexpr int PgDw = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Ins = 45;
inline constexpr int Del = 46;
inline constexpr int F1 = 112;
inline constexpr int F2 = 113;
inline constexpr int F3 = 114;
inline constexpr int F4 = 115;
inline constexpr int F12 = 123;

// The virtual-key number of a Qt key; modifiers tell the keypad's keys apart.
// Letters and digits are their upper-case character; punctuation takes the
// codes of its key on the US layout (186-192, 219-222), and the Brazilian
// keyboard's own keys (Ç, the acute and tilde dead keys) those of theirs.
// A key without a number gives 0.
int fromQt(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The name scripts store for a key ("Back", "Tab", "Enter" ... "F12"); any
// other non-zero code gives the one character of that code, 0 gives empty.
std::string name(int vk);

// Keys held down now, as the key handlers saw them go down and up; the
// modifier keys are asked of the window system.
void setHeld(int vk, bool down);
bool isHeld(int vk);
void releaseAll();

}  // namespace vkeys
