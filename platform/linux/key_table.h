#pragma once
// The characters keys type, as Windows' keyboard layout reads them: Xlib's
// XLookupString and xkbcommon yield text for more keys than Windows does
// (Delete, keypad navigation) and other bytes for some, so the saver reads
// the keysym and the modifiers itself. Which keystrokes end the saver is the
// saver's own rule (rain/saver_input.h). X11 keysyms and xkbcommon keysyms are the same
// numbers, so both Linux backends share this table.

#include <cstdint>

#include "platform/window.h"

namespace zelvar::platform {

// What a key gives the saver: the keystroke as Windows' keyboard layout
// reads it, or the system's close command.
struct SaverKey {
  KeyStroke stroke;
  bool close = false;  // Alt+F4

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
