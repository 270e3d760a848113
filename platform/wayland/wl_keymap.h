#pragma once
// The keymap of a wl_keyboard.keymap event, compiled by xkbcommon. Apart
// from the backend so that the tests' own input window reads keys the same
// way.

#include <xkbcommon/xkbcommon.h>

#include <cstdint>

namespace zelvar::platform {

// The keymap the event hands over as `size` bytes of `fd`, compiled in
// `context`; nullptr when it is not in xkb's text format or cannot be read
// or compiled. Closes `fd` in every case.
xkb_keymap* ReadKeymap(xkb_context* context, std::uint32_t format, int fd, std::uint32_t size);

}  // namespace zelvar::platform
