#pragma once
// Which window a screen-saver host hands the saver to draw in. X11 hosts
// (xscreensaver, xsecurelock, MATE) name it in the environment variable
// XSCREENSAVER_WINDOW or with the option --window-id; --root alone asks for
// the root window. Pure: reads only what it is given.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace zelvar {

inline constexpr const char* kHostWindowVariable = "XSCREENSAVER_WINDOW";

// A window id as hosts write it: decimal digits, or hexadecimal digits (either
// case) behind 0x or 0X; nothing before or after, at most 32 bits. Nothing
// for anything else, the empty text included.
std::optional<std::uint32_t> ParseWindowId(std::string_view text);

// The host window for a saver started with `args` (the arguments after the
// program's path) and `environment_value` (XSCREENSAVER_WINDOW, when set).
// In order: --window-id ID, -window-id ID, --window-id=ID or -window-id=ID
// anywhere among the arguments; then the variable, unless it is empty (which
// names no window, as hosts clear it); then --root or -root anywhere, for
// the root window. Nothing when none of them is given. Throws
// platform::HostWindowError for an option without a value or a value that is
// not a window id.
std::optional<platform::HostWindow> ChooseHostWindow(
    const std::vector<std::string>& args, const std::optional<std::string>& environment_value);

}  // namespace zelvar
