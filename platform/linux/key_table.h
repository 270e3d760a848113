#pragma once
// Which keys the saver hears as characters. Windows raises a character event
// only for keys its keyboard layout turns into text outside dialog and system
// keys; Xlib's XLookupString and xkbcommon yield text for more (Tab, Delete,
// Alt+letter, keypad navigation), so the saver decides from the keysym and
// the modifiers instead. X11 keysyms and xkbcommon keysyms are the same
// numbers, so both Linux backends share this table.

#include <cstdint>

namespace zelvar::platform {

struct SaverKey {
  enum class Kind { Ignored, Character, Close };
  Kind kind = Kind::Ignored;
  char character = 0;  // for Kind::Character: the byte a Windows ANSI window gets

  bool operator==(const SaverKey&) const = default;
};

// The modifiers that change what a key means beyond choosing its keysym.
struct KeyModifiers {
  bool control = false;
  bool alt = false;
};

// `keysym` is the one the key's level gives under the event's modifiers (as
// XLookupString or xkb_state_key_get_one_sym reports it: Shift, Caps Lock,
// Num Lock and AltGr applied). Alt+F4 is the system's close command.
SaverKey SaverKeyFor(std::uint32_t keysym, KeyModifiers modifiers);

}  // namespace zelvar::platform
