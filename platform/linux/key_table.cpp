#include "platform/linux/key_table.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace zelvar::platform {
namespace {

constexpr KeyStroke kNone{};

constexpr KeyStroke Char(int ch) {
  return KeyStroke{.character = static_cast<char>(ch)};
}

bool IsLetter(std::uint32_t k) {
  return (k >= XKB_KEY_a && k <= XKB_KEY_z) || (k >= XKB_KEY_A && k <= XKB_KEY_Z);
}

// Ctrl turns a letter into its control character and a few other keys into
// the control characters of the US layout; any other key gives nothing.
KeyStroke WithControl(std::uint32_t k) {
  if (IsLetter(k)) return Char(static_cast<int>(k & 0x1F));
  switch (k) {
    case XKB_KEY_bracketleft:
    case XKB_KEY_Escape:
      return Char(0x1B);
    case XKB_KEY_backslash:
      return Char(0x1C);
    case XKB_KEY_bracketright:
      return Char(0x1D);
    case XKB_KEY_asciicircum:
      return Char(0x1E);
    case XKB_KEY_underscore:
      return Char(0x1F);
    case XKB_KEY_at:
      return Char(0x00);
    case XKB_KEY_space:
      return Char(' ');
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return Char('\n');
    case XKB_KEY_BackSpace:
      return Char(0x7F);
    default:
      return kNone;
  }
}

// Keypad keys that type text: digits and the decimal point only while Num
// Lock gives them (otherwise the key reports a navigation keysym), the
// operators always, as on Windows.
KeyStroke Keypad(std::uint32_t k) {
  if (k >= XKB_KEY_KP_0 && k <= XKB_KEY_KP_9) return Char('0' + static_cast<int>(k - XKB_KEY_KP_0));
  switch (k) {
    case XKB_KEY_KP_Decimal:
      return Char('.');
    case XKB_KEY_KP_Separator:
      return Char(',');
    case XKB_KEY_KP_Add:
      return Char('+');
    case XKB_KEY_KP_Subtract:
      return Char('-');
    case XKB_KEY_KP_Multiply:
      return Char('*');
    case XKB_KEY_KP_Divide:
      return Char('/');
    case XKB_KEY_KP_Equal:
      return Char('=');
    case XKB_KEY_KP_Space:
      return Char(' ');
    case XKB_KEY_KP_Enter:
      return Char('\r');
    default:
      return kNone;
  }
}

// The keystroke without Alt.
KeyStroke Typed(std::uint32_t k, bool control) {
  if (control) return WithControl(k);
  switch (k) {
    case XKB_KEY_Return:
      return Char('\r');
    case XKB_KEY_Escape:
      return Char(0x1B);
    case XKB_KEY_BackSpace:
      return Char(0x08);
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:  // Shift+Tab
      return KeyStroke{.character = '\t', .tab = true};
    default:
      break;
  }
  // Printable ASCII and Latin-1 keysyms are their own character codes.
  if ((k >= 0x20 && k <= 0x7E) || (k >= 0xA0 && k <= 0xFF)) return Char(static_cast<int>(k));
  if (k >= XKB_KEY_KP_Space && k <= XKB_KEY_KP_9) return Keypad(k);
  // Other text: the legacy keysym sets below the function-key block and the
  // Unicode keysyms. A Windows ANSI window receives '?' for characters its
  // code page lacks.
  if ((k >= 0x100 && k < 0xFE00) || (k & 0xFF000000) == 0x01000000) return Char('?');
  // Everything else is a function, cursor, modifier or dead key.
  return kNone;
}

}  // namespace

SaverKey SaverKeyFor(std::uint32_t k, KeyModifiers modifiers) {
  if (modifiers.alt && k == XKB_KEY_F4) return SaverKey{.stroke = {}, .close = true};
  KeyStroke stroke = Typed(k, modifiers.control);
  // With Alt a key that types gives a system character.
  stroke.alt = modifiers.alt && stroke.character.has_value();
  return SaverKey{.stroke = stroke};
}

}  // namespace zelvar::platform
