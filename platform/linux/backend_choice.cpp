#include "platform/linux/backend_choice.h"

#include <stdexcept>
#include <string>

namespace zelvar::platform {

std::optional<LinuxBackend> ParseBackendOverride(const char* value) {
  // An empty value counts as unset; the comparison below is exact, so "Wayland" is refused.
  if (value == nullptr || *value == '\0') return std::nullopt;
  const std::string text(value);
  if (text == "x11") return LinuxBackend::X11;
  if (text == "wayland") return LinuxBackend::Wayland;
  throw std::runtime_error("ZELVAR_BACKEND must be x11 or wayland, not \"" + text + "\"");
}

std::optional<LinuxBackend> ChooseBackend(std::optional<LinuxBackend> forced, LinuxRun run,
                                          const DisplayProbes& probes) {
  if (forced) return *forced;
  switch (run) {
    case LinuxRun::HostedSaver:
      return LinuxBackend::X11;
    case LinuxRun::RootBackground:
      // A compositor without the layer shell is still the display: the
      // saver says there that it cannot be the background.
      return probes.compositor() ? LinuxBackend::Wayland : LinuxBackend::X11;
    case LinuxRun::Preview:
      // Without any display the X11 backend still runs it: the handle names
      // no window and the preview ends at once; errors go to standard error.
      if (probes.x_server()) return LinuxBackend::X11;
      return probes.compositor() ? LinuxBackend::Wayland : LinuxBackend::X11;
    case LinuxRun::About:
      if (probes.compositor()) return LinuxBackend::Wayland;
      if (probes.x_server()) return LinuxBackend::X11;
      return std::nullopt;
    case LinuxRun::FullScreenSaver:
      if (probes.compositor() && probes.saver_shell()) return LinuxBackend::Wayland;
      if (probes.x_server()) return LinuxBackend::X11;
      return std::nullopt;
  }
  return std::nullopt;
}

std::string NoDisplayMessage(LinuxRun run, const std::string& wayland_missing,
                             const std::string& x11_missing) {
  // Only these two runs can end with no backend; the others always get one.
  const std::string what = run == LinuxRun::About ? "the About window" : "the saver full screen";
  return "cannot show " + what + ": " + wayland_missing + ", and no X server (" + x11_missing + ")";
}

}  // namespace zelvar::platform
