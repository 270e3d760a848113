#pragma once
// Which keys the saver hears as characters. Windows raises a character event
// only for keys its keyboard layout turns into text outside dialog and system
// keys; Xlib's XLookupString yields text for more (Tab, Delete, Alt+letter,
// keypad navigation), so the saver decides from the keysym and the modifier
// state instead.

#include <X11/X.h>

namespace zelvar::platform {

struct SaverKey {
  enum class Kind { Ignored, Character, Close };
  Kind kind = Kind::Ignored;
  char character = 0;  // for Kind::Character: the byte a Windows ANSI window gets

  bool operator==(const SaverKey&) const = default;
};

// `keysym` is the one the key's level gives under the event's modifiers (as
// XLookupString reports it: Shift, Caps Lock, Num Lock and AltGr applied);
// `state` is the event's modifier mask. Alt+F4 is the system's close command.
SaverKey SaverKeyFor(KeySym keysym, unsigned int state);

}  // namespace zelvar::platform
