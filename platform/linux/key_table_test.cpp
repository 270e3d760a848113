#include "platform/linux/key_table.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace zelvar::platform {
namespace {

struct KeyCase {
  // Names the generated test, so it must be unique in the table and made of characters that a test
  // name allows.
  const char* name;
  // The symbol after Shift and the locks, not the physical key: Shift+7 on a US layout is given as
  // XKB_KEY_ampersand. A plain number works too: 0x100263A has the top byte 0x01 of a Unicode
  // keysym and so comes out as '?'.
  std::uint32_t keysym;
  // Shift has no field here, so ShiftLetter and CapsLockLetter give the function the same input.
  KeyModifiers modifiers;
  // Compared as a whole, kind and character, so an ignored key must also leave the character at 0.
  SaverKey expected;
};

constexpr SaverKey Char(char c) {
  return {.stroke = {.character = c}};
}
// A system character: typed with Alt.
constexpr SaverKey AltChar(char c) {
  return {.stroke = {.character = c, .alt = true}};
}
constexpr SaverKey kTab{.stroke = {.character = '\t', .tab = true}};
constexpr SaverKey kIgnored{};
constexpr SaverKey kClose{.stroke = {}, .close = true};
constexpr KeyModifiers kPlain{};
constexpr KeyModifiers kCtrl{.control = true};
constexpr KeyModifiers kAlt{.alt = true};
constexpr KeyModifiers kCtrlAlt{.control = true, .alt = true};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failure would show the row as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class SaverKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(SaverKeyTest, FollowsTheWindowsCharacterRules) {
  const KeyCase& c = GetParam();
  // The keypad rows show why the keysym alone is enough: KP_5 lies 5 above KP_0 and gives '5',
  // while KP_Home falls in the same keypad range but matches no typing key and is ignored.
  EXPECT_EQ(SaverKeyFor(c.keysym, c.modifiers), c.expected);
}

// Shift, Caps Lock, Num Lock and AltGr have already chosen the keysym.
INSTANTIATE_TEST_SUITE_P(
    Keys, SaverKeyTest,
    testing::Values(
        // Text keys, alone or with Shift (Shift is in the state as well).
        KeyCase{"Letter", XKB_KEY_q, kPlain, Char('q')},
        KeyCase{"ShiftLetter", XKB_KEY_Q, kPlain, Char('Q')},
        KeyCase{"CapsLockLetter", XKB_KEY_Q, kPlain, Char('Q')},
        KeyCase{"Digit", XKB_KEY_7, kPlain, Char('7')},
        KeyCase{"ShiftDigit", XKB_KEY_ampersand, kPlain, Char('&')},
        KeyCase{"Punctuation", XKB_KEY_semicolon, kPlain, Char(';')},
        KeyCase{"Space", XKB_KEY_space, kPlain, Char(' ')},
        KeyCase{"Latin1", XKB_KEY_eacute, kPlain, Char(static_cast<char>(0xE9))},
        KeyCase{"AltGrText", XKB_KEY_at, kPlain, Char('@')},
        KeyCase{"Cyrillic", XKB_KEY_Cyrillic_a, kPlain, Char('?')},
        KeyCase{"UnicodeKeysym", 0x100263A, kPlain, Char('?')},
        // Enter, Escape, Backspace.
        KeyCase{"Return", XKB_KEY_Return, kPlain, Char('\r')},
        KeyCase{"KeypadEnter", XKB_KEY_KP_Enter, kPlain, Char('\r')},
        KeyCase{"Escape", XKB_KEY_Escape, kPlain, Char('\x1B')},
        KeyCase{"BackSpace", XKB_KEY_BackSpace, kPlain, Char('\b')},
        // Ctrl with a letter gives its control character.
        KeyCase{"CtrlC", XKB_KEY_c, kCtrl, Char('\x03')},
        KeyCase{"CtrlShiftC", XKB_KEY_C, kCtrl, Char('\x03')},
        KeyCase{"CtrlBracket", XKB_KEY_bracketleft, kCtrl, Char('\x1B')},
        KeyCase{"CtrlReturn", XKB_KEY_Return, kCtrl, Char('\n')},
        KeyCase{"CtrlDigit", XKB_KEY_1, kCtrl, kIgnored},
        KeyCase{"CtrlF5", XKB_KEY_F5, kCtrl, kIgnored},
        // The keypad with Num Lock on types; with it off the same keys move.
        KeyCase{"KeypadDigit", XKB_KEY_KP_5, kPlain, Char('5')},
        KeyCase{"KeypadDecimal", XKB_KEY_KP_Decimal, kPlain, Char('.')},
        KeyCase{"KeypadAdd", XKB_KEY_KP_Add, kPlain, Char('+')},
        KeyCase{"KeypadDivide", XKB_KEY_KP_Divide, kPlain, Char('/')},
        KeyCase{"KeypadBegin", XKB_KEY_KP_Begin, kPlain, kIgnored},
        KeyCase{"KeypadHome", XKB_KEY_KP_Home, kPlain, kIgnored},
        KeyCase{"KeypadDelete", XKB_KEY_KP_Delete, kPlain, kIgnored},
        KeyCase{"KeypadInsert", XKB_KEY_KP_Insert, kPlain, kIgnored},
        // The Tab key types its character as a dialog key; Ctrl+I types the
        // same byte as a letter key.
        KeyCase{"Tab", XKB_KEY_Tab, kPlain, kTab},
        KeyCase{"ShiftTab", XKB_KEY_ISO_Left_Tab, kPlain, kTab},
        KeyCase{"CtrlI", XKB_KEY_i, kCtrl, Char('\t')},
        // Lone modifiers and locks.
        KeyCase{"Shift", XKB_KEY_Shift_L, kPlain, kIgnored},
        KeyCase{"Control", XKB_KEY_Control_R, kPlain, kIgnored},
        KeyCase{"Alt", XKB_KEY_Alt_L, kPlain, kIgnored},
        KeyCase{"Super", XKB_KEY_Super_L, kPlain, kIgnored},
        KeyCase{"AltGr", XKB_KEY_ISO_Level3_Shift, kPlain, kIgnored},
        KeyCase{"CapsLock", XKB_KEY_Caps_Lock, kPlain, kIgnored},
        KeyCase{"NumLock", XKB_KEY_Num_Lock, kPlain, kIgnored},
        KeyCase{"ScrollLock", XKB_KEY_Scroll_Lock, kPlain, kIgnored},
        // Cursor and editing keys.
        KeyCase{"Left", XKB_KEY_Left, kPlain, kIgnored},
        KeyCase{"Down", XKB_KEY_Down, kPlain, kIgnored},
        KeyCase{"Home", XKB_KEY_Home, kPlain, kIgnored},
        KeyCase{"End", XKB_KEY_End, kPlain, kIgnored},
        KeyCase{"PageUp", XKB_KEY_Prior, kPlain, kIgnored},
        KeyCase{"PageDown", XKB_KEY_Next, kPlain, kIgnored},
        KeyCase{"Insert", XKB_KEY_Insert, kPlain, kIgnored},
        KeyCase{"Delete", XKB_KEY_Delete, kPlain, kIgnored},
        // Function keys.
        KeyCase{"F1", XKB_KEY_F1, kPlain, kIgnored}, KeyCase{"F12", XKB_KEY_F12, kPlain, kIgnored},
        KeyCase{"Print", XKB_KEY_Print, kPlain, kIgnored},
        KeyCase{"Pause", XKB_KEY_Pause, kPlain, kIgnored},
        // Alt with a character key gives a system character.
        KeyCase{"AltLetter", XKB_KEY_x, kAlt, AltChar('x')},
        KeyCase{"AltShiftLetter", XKB_KEY_X, kAlt, AltChar('X')},
        KeyCase{"AltSpace", XKB_KEY_space, kAlt, AltChar(' ')},
        KeyCase{"AltReturn", XKB_KEY_Return, kAlt, AltChar('\r')},
        KeyCase{"CtrlAltLetter", XKB_KEY_x, kCtrlAlt, AltChar('\x18')},
        KeyCase{"AltLeft", XKB_KEY_Left, kAlt, kIgnored},
        // Alt+F4 is the system's close command.
        KeyCase{"AltF4", XKB_KEY_F4, kAlt, kClose}, KeyCase{"F4", XKB_KEY_F4, kPlain, kIgnored},
        // A dead key alone types nothing; the key that completes it does.
        KeyCase{"DeadAcute", XKB_KEY_dead_acute, kPlain, kIgnored},
        KeyCase{"DeadCircumflex", XKB_KEY_dead_circumflex, kPlain, kIgnored},
        KeyCase{"XKB_KEY_NoSymbol", XKB_KEY_NoSymbol, kPlain, kIgnored}),
    [](const testing::TestParamInfo<KeyCase>& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace zelvar::platform
