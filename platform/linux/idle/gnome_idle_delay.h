#pragma once
// GNOME's blank delay, `org.gnome.desktop.session idle-delay` (seconds; 0:
// never), read through GSettings as GNOME's own programs read it. libgio is
// opened at run time, by `zelvar --idle` alone, and stays loaded (GLib's
// types cannot be unloaded).

#include <chrono>
#include <optional>

namespace zelvar::platform {

// The delay; nothing when GSettings or GNOME's schema is not installed.
std::optional<std::chrono::seconds> ReadGnomeIdleDelay();

}  // namespace zelvar::platform
