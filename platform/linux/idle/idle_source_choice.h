#pragma once
// Where `zelvar --idle` learns that the session is idle: the first of these
// that answers, in this order.
// - GNOME: mutter's idle monitor on the session bus. It comes first because
//   a GNOME session also has an X server (Xwayland) whose own idle time sees
//   only X clients' input, and mutter offers no Wayland idle protocol.
// - A Wayland compositor's idle protocol: ext_idle_notifier_v1, else the
//   older org_kde_kwin_idle (sway 1.7, KWin). The compositor leaves out
//   periods that an idle inhibitor (a video, a presentation) covers.
// - X11: the MIT-SCREEN-SAVER extension's idle time, which programs that
//   reset the server's screen-saver timer (video players) also reset.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelvar::platform {

enum class IdleSourceKind : std::uint8_t { Mutter, ExtIdleNotify, KdeIdle, ScreenSaverExtension };

// Each source, asked only when those before it did not answer, at most once.
// A probe that says no also adds the reason to IdleProbes::missing.
struct IdleProbes {
  std::function<bool()> mutter;
  std::function<bool()> ext_idle_notify;
  std::function<bool()> kde_idle;
  std::function<bool()> screen_saver_extension;
};

std::optional<IdleSourceKind> ChooseIdleSource(const IdleProbes& probes);

// The one line for ChooseIdleSource's nothing, from the reasons each probe
// gave, in order.
std::string NoIdleSourceMessage(const std::vector<std::string>& reasons);

}  // namespace zelvar::platform
