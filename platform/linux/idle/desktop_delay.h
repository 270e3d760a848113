#pragma once
// The desktop's own blank or lock delay, which `zelvar --idle` fits the
// rain before: GNOME's `idle-delay` (it blanks, and locks when locking is
// on), KDE's screen locker timeout. With no duration given, --idle starts
// the rain a minute before that delay (never sooner than half of it), or
// after 10 minutes where the desktop neither blanks nor locks or is not
// one of these.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/idle/kde_locker_config.h"

namespace zelvar::platform {

inline constexpr std::chrono::minutes kIdleWithoutDesktopDelay{10};

enum class Desktop { Gnome, Kde, Other };

// The desktop XDG_CURRENT_DESKTOP names (colon-separated, any of them:
// "ubuntu:GNOME", "KDE").
Desktop DesktopNamed(std::string_view xdg_current_desktop);

struct DesktopDelay {
  std::string what;               // "GNOME blanks the screen"
  std::string where;              // the setting, and where a user changes it
  std::chrono::seconds delay{0};  // 0: never
};

std::optional<DesktopDelay> GnomeDelay(std::optional<std::chrono::seconds> idle_delay);
std::optional<DesktopDelay> KdeDelay(const KdeLockerSettings& settings);

// The delay of this session's desktop; nothing for another desktop, or
// when its setting cannot be read.
std::optional<DesktopDelay> ReadDesktopDelay();

// The idle time --idle waits when given none.
std::chrono::milliseconds DefaultIdleDuration(const std::optional<DesktopDelay>& desktop);

// For a `duration` (as the user wrote it: `text`) at or past the desktop's
// delay, the one line saying that the rain would never show, and where to
// change the delay; nothing otherwise.
std::optional<std::string> LateDurationWarning(std::string_view text,
                                               std::chrono::milliseconds duration,
                                               const std::optional<DesktopDelay>& desktop);

}  // namespace zelvar::platform
