#include "platform/x11/key_table.h"

#include <X11/keysym.h>

namespace zelvar::platform {
namespace {

constexpr SaverKey kNone{};

constexpr SaverKey Char(int ch) {
  return SaverKey{SaverKey::Kind::Character, static_cast<char>(ch)};
}

bool IsLetter(KeySym k) {
  return (k >= XK_a && k <= XK_z) || (k >= XK_A && k <= XK_Z);
}

// Ctrl turns a letter into its control character and a few other keys into
// the control characters of the US layout; any other key gives nothing.
SaverKey WithControl(KeySym k) {
  if (IsLetter(k)) return Char(static_cast<int>(k & 0x1F));
  switch (k) {
    case XK_bracketleft:
    case XK_Escape:
      return Char(0x1B);
    case XK_backslash:
      return Char(0x1C);
    case XK_bracketright:
      return Char(0x1D);
    case XK_asciicircum:
      return Char(0x1E);
    case XK_underscore:
      return Char(0x1F);
    case XK_at:
      return Char(0x00);
    case XK_space:
      return Char(' ');
    case XK_Return:
    case XK_KP_Enter:
      return Char('\n');
    case XK_BackSpace:
      return Char(0x7F);
    default:
      return kNone;
  }
}

// Keypad keys that type text: digits and the decimal point only while Num
// Lock gives them (otherwise the key reports a navigation keysym), the
// operators always, as on Windows.
SaverKey Keypad(KeySym k) {
  if (k >= XK_KP_0 && k <= XK_KP_9) return Char('0' + static_cast<int>(k - XK_KP_0));
  switch (k) {
    case XK_KP_Decimal:
      return Char('.');
    case XK_KP_Separator:
      return Char(',');
    case XK_KP_Add:
      return Char('+');
    case XK_KP_Subtract:
      return Char('-');
    case XK_KP_Multiply:
      return Char('*');
    case XK_KP_Divide:
      return Char('/');
    case XK_KP_Equal:
      return Char('=');
    case XK_KP_Space:
      return Char(' ');
    case XK_KP_Enter:
      return Char('\r');
    default:
      return kNone;
  }
}

}  // namespace

SaverKey SaverKeyFor(KeySym k, unsigned int state) {
  if ((state & Mod1Mask) != 0) {
    return k == XK_F4 ? SaverKey{SaverKey::Kind::Close, 0} : kNone;
  }
  if ((state & ControlMask) != 0) return WithControl(k);
  switch (k) {
    case XK_Return:
      return Char('\r');
    case XK_Escape:
      return Char(0x1B);
    case XK_BackSpace:
      return Char(0x08);
    default:
      break;
  }
  // Printable ASCII and Latin-1 keysyms are their own character codes.
  if ((k >= 0x20 && k <= 0x7E) || (k >= 0xA0 && k <= 0xFF)) return Char(static_cast<int>(k));
  if (k >= XK_KP_Space && k <= XK_KP_9) return Keypad(k);
  // Other text: the legacy keysym sets below the function-key block and the
  // Unicode keysyms. A Windows ANSI window receives '?' for characters its
  // code page lacks.
  if ((k >= 0x100 && k < 0xFE00) || (k & 0xFF000000) == 0x01000000) return Char('?');
  // Everything else is a function, cursor, modifier, dead or dialog key.
  return kNone;
}

}  // namespace zelvar::platform
