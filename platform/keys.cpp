/*
 * Translates Qt key values into virtual-key numbers, gives those numbers their stored names and
 * remembers which of them are down. fromQt tries the keypad first, then the ordinary keys, and
 * gives 0 for a key it has no number for. The held set is indexed by these numbers, not by Qt's,
 * so a key event is translated before setHeld records it. isHeld reads the set and asks Qt about
 * the modifiers when the set says no.
 */
#include "platform/keys.h"

#include <QGuiApplication>
#include <bitset>

namespace vkeys {

namespace {

// Bit 0 stays clear, because setHeld refuses the 0 that fromQt gives for an unknown key.
std::bitset<256> g_held;

// Gives the number of a key pressed with the keypad modifier, or -1 to send fromQt on to its
// ordinary tables. Qt's digit values are consecutive, so keypad 7 gives 96 + 7 = 103.
int keypadKey(int k) {
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return 96 + (k - Qt::Key_0);
    switch (k) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period:
        case Qt::Key_Comma: return 110;  // the decimal key, whichever sign it types
        case Qt::Key_Slash: return 111;
        case Qt::Key_Clear: return 12;  // keypad 5 without Num Lock
        default: return -1;             // the keypad's navigation keys are the ordinary ones
    }
}

}  // namespace

int fromQt(int k, Qt::KeyboardModifiers modifiers) {
    // This has to come before the tables below, since Qt uses one key value for both places: an
    // asterisk is 106 from the keypad but '8', its shifted digit, from the main keys.
    if (modifiers & Qt::KeypadModifier) {
        const int vk = keypadKey(k);
        if (vk >= 0) return vk;
    }
    // Qt's values for these keys are their ASCII codes, which are also the virtual-key numbers, so
    // Key_A passes through as 65.
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return F1 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Backspace: return Back;
        // Qt reports Tab with Shift held as Backtab; both are the one physical key.
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return Tab;
        case Qt::Key_Clear: return 12;
        case Qt::Key_Return:
        case Qt::Key_Enter: return Enter;
        case Qt::Key_Shift: return Shift;
        case Qt::Key_Control: return Ctrl;
        case Qt::Key_Alt:
        case Qt::Key_AltGr: return Alt;
        case Qt::Key_Pause: return 19;
        case Qt::Key_CapsLock: return Caps;
        case Qt::Key_Escape: return Esc;
        case Qt::Key_Space: return Space;
        case Qt::Key_PageUp: return PgUp;
        case Qt::Key_PageDown: return PgDw;
        case Qt::Key_End: return End;
        case Qt::Key_Home: return Home;
        case Qt::Key_Left: return Left;
        case Qt::Key_Up: return Up;
        case Qt::Key_Right: return Right;
        case Qt::Key_Down: return Down;
        case Qt::Key_Print: return 44;
        case Qt::Key_Insert: return Ins;
        case Qt::Key_Delete: return Del;
        case Qt::Key_Meta:
        case Qt::Key_Super_L: return 91;
        case Qt::Key_Super_R: return 92;
        case Qt::Key_Menu: return 93;
        case Qt::Key_NumLock: return 144;
        case Qt::Key_ScrollLock: return 145;
        // Shifted digits are their digit's key.
        case Qt::Key_ParenRight: return '0';
        case Qt::Key_Exclam: return '1';
        case Qt::Key_At: return '2';
        case Qt::Key_NumberSign: return '3';
        case Qt::Key_Dollar: return '4';
        case Qt::Key_Percent: return '5';
        case Qt::Key_AsciiCircum: return '6';
        case Qt::Key_Ampersand: return '7';
        case Qt::Key_Asterisk: return '8';
        case Qt::Key_ParenLeft: return '9';
        // Punctuation by its key on the US layout.
        case Qt::Key_Semicolon:
        case Qt::Key_Colon: return 186;
        case Qt::Key_Equal:
        case Qt::Key_Plus: return 187;
        case Qt::Key_Comma:
        case Qt::Key_Less: return 188;
        case Qt::Key_Minus:
        case Qt::Key_Underscore: return 189;
        case Qt::Key_Period:
        case Qt::Key_Greater: return 190;
        case Qt::Key_Slash:
        case Qt::Key_Question: return 191;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde: return 192;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft: return 219;
        case Qt::Key_Backslash:
        case Qt::Key_Bar: return 220;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight: return 221;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl: return 222;
        // The Brazilian keyboard's own keys.
        case Qt::Key_Ccedilla: return 186;
        case Qt::Key_Dead_Acute:
        case Qt::Key_Dead_Grave: return 219;
        case Qt::Key_Dead_Tilde:
        case Qt::Key_Dead_Circumflex: return 222;
        default: return 0;
    }
}

std::string name(int vk) {
    switch (vk) {
        case 0: return {};
        case Back: return "Back";
        case Tab: return "Tab";
        case Enter: return "Enter";
        case Shift: return "Shift";
        case Ctrl: return "Ctrl";
        case Alt: return "Alt";
        case Caps: return "Caps";
        case Esc: return "Esc";
        case Space: return "Space";
        case PgUp: return "PgUp";
        case PgDw: return "PgDw";
        case End: return "End";
        case Home: return "Home";
        case Left: return "Left";
        case Up: return "Up";
        case Right: return "Right";
        case Down: return "Down";
        case Ins: return "Ins";
        case Del: return "Del";
        default: break;
    }
    if (vk >= F1 && vk <= F12) return "F" + std::to_string(vk - F1 + 1);
    // A letter or digit code is its own character, so 65 gives "A"; the mask keeps the low byte of
    // a larger code.
    return std::string(1, static_cast<char>(vk & 0xFF));
}

void setHeld(int vk, bool down) {
    // The check keeps the index inside the 256 bits; 0, negative numbers and 256 upward are
    // ignored.
    if (vk > 0 && vk < 256) g_held[static_cast<size_t>(vk)] = down;
}

bool isHeld(int vk) {
    if (vk <= 0 || vk >= 256) return false;
    if (g_held[static_cast<size_t>(vk)]) return true;
    // Nothing is recorded for this key, so the modifiers are asked for their state now. This finds
    // a Shift that setHeld was never told of, and it means a modifier can still read as held after
    // releaseAll.
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    switch (vk) {
        case Shift: return m & Qt::ShiftModifier;
        case Ctrl: return m & Qt::ControlModifier;
        case Alt: return m & Qt::AltModifier;
        default: return false;
    }
}

void releaseAll() { g_held.reset(); }

}  // namespace vkeys
