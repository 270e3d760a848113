// GoogleTest before X.h, whose macros (None, Bool) break its headers.
// clang-format off
#include <gtest/gtest.h>
#include "platform/x11/key_table.h"
#include <X11/keysym.h>
// clang-format on

namespace zelvar::platform {
namespace {

struct KeyCase {
  const char* name;
  KeySym keysym;
  unsigned int state;
  SaverKey expected;
};

constexpr SaverKey Char(char c) {
  return {SaverKey::Kind::Character, c};
}
constexpr SaverKey kIgnored{};
constexpr SaverKey kClose{SaverKey::Kind::Close, 0};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class SaverKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(SaverKeyTest, FollowsTheWindowsCharacterRules) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(SaverKeyFor(c.keysym, c.state), c.expected);
}

// Shift, Caps Lock and Num Lock have already chosen the keysym; the state is
// what the event reports.
INSTANTIATE_TEST_SUITE_P(
    Keys, SaverKeyTest,
    testing::Values(
        // Text keys, alone or with Shift (Shift is in the state as well).
        KeyCase{"Letter", XK_q, 0, Char('q')}, KeyCase{"ShiftLetter", XK_Q, ShiftMask, Char('Q')},
        KeyCase{"CapsLockLetter", XK_Q, LockMask, Char('Q')}, KeyCase{"Digit", XK_7, 0, Char('7')},
        KeyCase{"ShiftDigit", XK_ampersand, ShiftMask, Char('&')},
        KeyCase{"Punctuation", XK_semicolon, 0, Char(';')},
        KeyCase{"Space", XK_space, 0, Char(' ')},
        KeyCase{"Latin1", XK_eacute, 0, Char(static_cast<char>(0xE9))},
        KeyCase{"AltGrText", XK_at, Mod5Mask, Char('@')},
        KeyCase{"Cyrillic", XK_Cyrillic_a, 0, Char('?')},
        KeyCase{"UnicodeKeysym", 0x100263A, 0, Char('?')},
        // Enter, Escape, Backspace.
        KeyCase{"Return", XK_Return, 0, Char('\r')},
        KeyCase{"KeypadEnter", XK_KP_Enter, 0, Char('\r')},
        KeyCase{"Escape", XK_Escape, 0, Char('\x1B')},
        KeyCase{"BackSpace", XK_BackSpace, 0, Char('\b')},
        // Ctrl with a letter gives its control character.
        KeyCase{"CtrlC", XK_c, ControlMask, Char('\x03')},
        KeyCase{"CtrlShiftC", XK_C, ControlMask | ShiftMask, Char('\x03')},
        KeyCase{"CtrlBracket", XK_bracketleft, ControlMask, Char('\x1B')},
        KeyCase{"CtrlReturn", XK_Return, ControlMask, Char('\n')},
        KeyCase{"CtrlDigit", XK_1, ControlMask, kIgnored},
        KeyCase{"CtrlF5", XK_F5, ControlMask, kIgnored},
        // The keypad with Num Lock on types; with it off the same keys move.
        KeyCase{"KeypadDigit", XK_KP_5, Mod2Mask, Char('5')},
        KeyCase{"KeypadDecimal", XK_KP_Decimal, Mod2Mask, Char('.')},
        KeyCase{"KeypadAdd", XK_KP_Add, Mod2Mask, Char('+')},
        KeyCase{"KeypadDivide", XK_KP_Divide, 0, Char('/')},
        KeyCase{"KeypadBegin", XK_KP_Begin, 0, kIgnored},
        KeyCase{"KeypadHome", XK_KP_Home, 0, kIgnored},
        KeyCase{"KeypadDelete", XK_KP_Delete, 0, kIgnored},
        KeyCase{"KeypadInsert", XK_KP_Insert, 0, kIgnored},
        // Dialog keys: no character.
        KeyCase{"Tab", XK_Tab, 0, kIgnored},
        KeyCase{"ShiftTab", XK_ISO_Left_Tab, ShiftMask, kIgnored},
        // Lone modifiers and locks.
        KeyCase{"Shift", XK_Shift_L, 0, kIgnored}, KeyCase{"Control", XK_Control_R, 0, kIgnored},
        KeyCase{"Alt", XK_Alt_L, 0, kIgnored}, KeyCase{"Super", XK_Super_L, 0, kIgnored},
        KeyCase{"AltGr", XK_ISO_Level3_Shift, 0, kIgnored},
        KeyCase{"CapsLock", XK_Caps_Lock, 0, kIgnored},
        KeyCase{"NumLock", XK_Num_Lock, 0, kIgnored},
        KeyCase{"ScrollLock", XK_Scroll_Lock, 0, kIgnored},
        // Cursor and editing keys.
        KeyCase{"Left", XK_Left, 0, kIgnored}, KeyCase{"Down", XK_Down, 0, kIgnored},
        KeyCase{"Home", XK_Home, 0, kIgnored}, KeyCase{"End", XK_End, 0, kIgnored},
        KeyCase{"PageUp", XK_Prior, 0, kIgnored}, KeyCase{"PageDown", XK_Next, 0, kIgnored},
        KeyCase{"Insert", XK_Insert, 0, kIgnored}, KeyCase{"Delete", XK_Delete, 0, kIgnored},
        // Function keys.
        KeyCase{"F1", XK_F1, 0, kIgnored}, KeyCase{"F12", XK_F12, 0, kIgnored},
        KeyCase{"Print", XK_Print, 0, kIgnored}, KeyCase{"Pause", XK_Pause, 0, kIgnored},
        // Alt with a character key gives a system character, not a character.
        KeyCase{"AltLetter", XK_x, Mod1Mask, kIgnored},
        KeyCase{"AltShiftLetter", XK_X, Mod1Mask | ShiftMask, kIgnored},
        KeyCase{"AltSpace", XK_space, Mod1Mask, kIgnored},
        KeyCase{"AltReturn", XK_Return, Mod1Mask, kIgnored},
        KeyCase{"CtrlAltLetter", XK_x, Mod1Mask | ControlMask, kIgnored},
        // Alt+F4 is the system's close command.
        KeyCase{"AltF4", XK_F4, Mod1Mask, kClose}, KeyCase{"F4", XK_F4, 0, kIgnored},
        // A dead key alone types nothing; the key that completes it does.
        KeyCase{"DeadAcute", XK_dead_acute, 0, kIgnored},
        KeyCase{"DeadCircumflex", XK_dead_circumflex, ShiftMask, kIgnored},
        KeyCase{"NoSymbol", NoSymbol, 0, kIgnored}),
    [](const testing::TestParamInfo<KeyCase>& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace zelvar::platform
