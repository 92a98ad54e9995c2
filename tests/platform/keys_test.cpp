// Qt keys to the system's virtual-key numbers, and the key names scripts store.
#include <gtest/gtest.h>

#include "platform/keys.h"

namespace {

// Each row runs through both calls: fromQt turns the Qt key and modifiers into a number, and name
// turns that number into the stored text. Several Qt keys may share one number, as Key_Semicolon
// and Key_Ccedilla share 186, so a number does not lead back to one Qt key.
TEST(KeysTest, QtKeysGiveTheVirtualKeyNumberAndName) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int vk;
        std::string name;
    };
    // The keypad flag can change the result: Key_9 gives 57 without it and 105 with it.
    const Qt::KeyboardModifiers none = Qt::NoModifier, pad = Qt::KeypadModifier;
    // Qt reports the character typed, while the number stands for the key, so Key_Exclam with
    // Shift gives 49, the same as the 1 key. Where a key has no word for a name, the name is the
    // single byte with the key's number: 124 gives "|", 96 gives "`" and 186 gives "\xBA".
    const Case cases[] = {
        {Qt::Key_Backspace, none, 8, "Back"},
        {Qt::Key_Tab, none, 9, "Tab"},
        {Qt::Key_Backtab, Qt::ShiftModifier, 9, "Tab"},
        {Qt::Key_Return, none, 13, "Enter"},
        {Qt::Key_Enter, pad, 13, "Enter"},
        {Qt::Key_Shift, Qt::ShiftModifier, 16, "Shift"},
        {Qt::Key_Control, none, 17, "Ctrl"},
        {Qt::Key_Alt, none, 18, "Alt"},
        {Qt::Key_CapsLock, none, 20, "Caps"},
        {Qt::Key_Escape, none, 27, "Esc"},
        {Qt::Key_Space, none, 32, "Space"},
        {Qt::Key_PageUp, none, 33, "PgUp"},
        {Qt::Key_PageDown, none, 34, "PgDw"},
        {Qt::Key_End, none, 35, "End"},
        {Qt::Key_Home, pad, 36, "Home"},  // keypad 7 without Num Lock
        {Qt::Key_Left, none, 37, "Left"},
        {Qt::Key_Up, none, 38, "Up"},
        {Qt::Key_Right, none, 39, "Right"},
        {Qt::Key_Down, pad, 40, "Down"},
        {Qt::Key_Insert, none, 45, "Ins"},
        {Qt::Key_Delete, none, 46, "Del"},
        {Qt::Key_F1, none, 112, "F1"},
        {Qt::Key_F3, none, 114, "F3"},
        {Qt::Key_F12, none, 123, "F12"},
        {Qt::Key_F13, none, 124, "|"},
        {Qt::Key_A, none, 65, "A"},
        {Qt::Key_Z, Qt::ShiftModifier, 90, "Z"},
        {Qt::Key_0, none, 48, "0"},
        {Qt::Key_9, none, 57, "9"},
        {Qt::Key_Exclam, Qt::ShiftModifier, 49, "1"},
        {Qt::Key_0, pad, 96, "`"},
        {Qt::Key_9, pad, 105, "i"},
        {Qt::Key_Asterisk, pad, 106, "j"},
        {Qt::Key_Plus, pad, 107, "k"},
        {Qt::Key_Minus, pad, 109, "m"},
        {Qt::Key_Comma, pad, 110, "n"},
        {Qt::Key_Slash, pad, 111, "o"},
        {Qt::Key_Semicolon, none, 186, "\xBA"},
        {Qt::Key_Plus, none, 187, "\xBB"},
        {Qt::Key_Comma, none, 188, "\xBC"},
        {Qt::Key_Minus, none, 189, "\xBD"},
        {Qt::Key_Period, none, 190, "\xBE"},
        {Qt::Key_Question, Qt::ShiftModifier, 191, "\xBF"},
        {Qt::Key_QuoteLeft, none, 192, "\xC0"},
        {Qt::Key_BracketLeft, none, 219, "\xDB"},
        {Qt::Key_Backslash, none, 220, "\xDC"},
        {Qt::Key_BraceRight, Qt::ShiftModifier, 221, "\xDD"},
        {Qt::Key_Apostrophe, none, 222, "\xDE"},
        {Qt::Key_Ccedilla, none, 186, "\xBA"},
        {Qt::Key_Dead_Acute, none, 219, "\xDB"},
        {Qt::Key_Dead_Tilde, none, 222, "\xDE"},
        {Qt::Key_unknown, none, 0, ""},
        {Qt::Key_VolumeUp, none, 0, ""},
    };
    for (const auto& c : cases) {
        // Names the expected number when a row fails; rows sharing a number, such as the two for
        // 219, look alike here.
        SCOPED_TRACE(c.vk);
        const int vk = vkeys::fromQt(c.qtKey, c.modifiers);
        EXPECT_EQ(vk, c.vk);
        // Takes the number just computed, not the expected one, so the two calls are checked as a
        // chain. An unmapped key gives 0, whose name is empty.
        EXPECT_EQ(vkeys::name(vk), c.name);
    }
}

TEST(KeysTest, HeldKeysFollowTheirPressAndRelease) {
    // Held keys are kept outside the test, so it starts by clearing what earlier code in the same
    // process may have left held.
    vkeys::releaseAll();
    EXPECT_FALSE(vkeys::isHeld(vkeys::Up));
    vkeys::setHeld(vkeys::Up, true);
    EXPECT_TRUE(vkeys::isHeld(vkeys::Up));
    EXPECT_FALSE(vkeys::isHeld(vkeys::Down));
    vkeys::setHeld(vkeys::Up, false);
    EXPECT_FALSE(vkeys::isHeld(vkeys::Up));
    // Numbers that stand for no key, including the 0 that fromQt gives for an unmapped one, are
    // answered with false.
    EXPECT_FALSE(vkeys::isHeld(0));
    EXPECT_FALSE(vkeys::isHeld(999));
}

}  // namespace
