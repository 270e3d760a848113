/*
 * Turns the session's desktop setting into a blank or lock delay, and that delay into a default
 * idle time or a warning. ReadDesktopDelay picks the reader by XDG_CURRENT_DESKTOP, and GnomeDelay
 * or KdeDelay wraps the value with the wording the warning needs. Two cases stay apart up to the
 * end: no value means no known delay, and a delay of 0 means the desktop never blanks or locks.
 * DefaultIdleDuration and LateDurationWarning treat both as nothing to fit before.
 */
#include "platform/linux/idle/desktop_delay.h"

#include <algorithm>
#include <cstdlib>

#include "platform/linux/idle/gnome_idle_delay.h"

namespace zelvar::platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// "5 minutes", "1 minute", "90 seconds".
std::string Spoken(seconds delay) {
  const long long count = delay.count();
  // Whole minutes are spoken as minutes, so 3600 gives "60 minutes"; anything else stays in
  // seconds, so 90 gives "90 seconds".
  if (count % 60 == 0) {
    return std::to_string(count / 60) + (count == 60 ? " minute" : " minutes");
  }
  return std::to_string(count) + (count == 1 ? " second" : " seconds");
}

}  // namespace

Desktop DesktopNamed(std::string_view names) {
  while (!names.empty()) {
    const size_t colon = names.find(':');
    const std::string_view name = names.substr(0, colon);
    if (name == "GNOME" || name == "GNOME-Classic" || name == "GNOME-Flashback") {
      return Desktop::Gnome;
    }
    if (name == "KDE") return Desktop::Kde;
    // Must come before the step past the colon: npos + 1 wraps to 0, which would remove nothing
    // and repeat the last name forever.
    if (colon == std::string_view::npos) break;
    names.remove_prefix(colon + 1);
  }
  return Desktop::Other;
}

std::optional<DesktopDelay> GnomeDelay(std::optional<seconds> idle_delay) {
  if (!idle_delay) return std::nullopt;
  return DesktopDelay{"GNOME blanks the screen",
                      "org.gnome.desktop.session idle-delay; Settings > Power > Screen Blank",
                      *idle_delay};
}

std::optional<DesktopDelay> KdeDelay(const KdeLockerSettings& settings) {
  // Autolock switched off becomes 0, the "never" value, whatever timeout is stored beside it.
  return DesktopDelay{
      "KDE locks the screen", "Timeout in kscreenlockerrc; System Settings > Screen Locking",
      settings.autolock ? std::chrono::duration_cast<seconds>(settings.timeout) : seconds(0)};
}

std::optional<DesktopDelay> ReadDesktopDelay() {
  const char* names = std::getenv("XDG_CURRENT_DESKTOP");
  // A string_view cannot be built from a null pointer, so an unset variable is read as an empty
  // list, which names no known desktop.
  switch (DesktopNamed(names != nullptr ? names : "")) {
    case Desktop::Gnome:
      return GnomeDelay(ReadGnomeIdleDelay());
    case Desktop::Kde:
      return KdeDelay(ReadKdeLockerSettings());
    case Desktop::Other:
      break;
  }
  return std::nullopt;
}

milliseconds DefaultIdleDuration(const std::optional<DesktopDelay>& desktop) {
  if (!desktop || desktop->delay == seconds(0)) return kIdleWithoutDesktopDelay;
  // A minute of rain before the desktop's own blank; for a short delay, the
  // rain shows for its second half rather than from the first input-free
  // moment, so that a pause to read does not start it.
  const milliseconds delay = desktop->delay;
  const milliseconds minute_before = delay - std::chrono::minutes(1);
  const milliseconds half = delay / 2;
  // For 300 s the candidates are 240 s and 150 s, giving 240 s; for 90 s they are 30 s and 45 s,
  // giving 45 s. They meet at 120 s. Below a minute the first is negative, and the one-second
  // floor decides for delays under 2 s.
  return std::max({minute_before, half, milliseconds(1000)});
}

std::optional<std::string> LateDurationWarning(std::string_view text, milliseconds duration,
                                               const std::optional<DesktopDelay>& desktop) {
  // A duration equal to the delay already counts as late, since the desktop acts at that same
  // moment.
  if (!desktop || desktop->delay == seconds(0) || duration < desktop->delay) return std::nullopt;
  return "--idle " + std::string(text) + ": " + desktop->what + " after " + Spoken(desktop->delay) +
         " without input, so the rain would never show; give a shorter "
         "duration, or a longer delay (" +
         desktop->where + ")";
}

}  // namespace zelvar::platform
