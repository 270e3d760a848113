// CreatePlatform on Linux: one program carries both backends and picks one
// here (platform/linux/backend_choice.h).

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/linux/backend_choice.h"
#include "platform/linux/signals.h"
#include "platform/platform.h"
#include "platform/wayland/wayland_platform.h"
#include "platform/x11/x11_platform.h"

namespace zelvar::platform {
namespace {

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

LinuxRun RunOf(const Invocation& invocation) {
  switch (invocation.mode) {
    case smPreview:
      return LinuxRun::Preview;
    case smConfigure:
      return LinuxRun::About;
    default:
      if (invocation.host && invocation.host->root) return LinuxRun::RootBackground;
      return invocation.HostNamed() ? LinuxRun::HostedSaver : LinuxRun::FullScreenSaver;
  }
}

}  // namespace

std::unique_ptr<Platform> CreatePlatform(const Invocation& invocation) {
  // Both backends' loops share the handlers; held across the probes, so
  // that a signal coming while a probe's X11 platform gives way to the
  // Wayland one still reaches the loop that runs.
  const std::shared_ptr<TerminationSignals> signals = HoldTerminationSignals();
  const std::optional<LinuxBackend> forced = ParseBackendOverride(std::getenv("ZELVAR_BACKEND"));

  // What the probes made is what the chosen backend keeps; each says why
  // it could not, for the message when neither can.
  std::unique_ptr<WlConnection> connection;
  std::unique_ptr<X11Platform> x11;
  std::string wayland_missing = "WAYLAND_DISPLAY is not set";
  std::string x11_missing = "DISPLAY is not set";
  DisplayProbes probes;
  probes.compositor = [&] {
    if (!IsSet(std::getenv("WAYLAND_DISPLAY"))) return false;
    try {
      connection = std::make_unique<WlConnection>();
    } catch (const std::runtime_error& error) {
      wayland_missing = error.what();
      return false;
    }
    return true;
  };
  probes.saver_shell = [&] {
    if (OffersSaverShell(*connection)) return true;
    wayland_missing =
        "no shell for the saver on this compositor (zwlr_layer_shell_v1, xdg_wm_base)";
    return false;
  };
  probes.x_server = [&] {
    x11 = std::make_unique<X11Platform>();
    if (IsSet(std::getenv("DISPLAY")) && !x11->has_display()) x11_missing = x11->display_error();
    return x11->has_display();
  };

  const std::optional<LinuxBackend> chosen = ChooseBackend(forced, RunOf(invocation), probes);
  if (!chosen) {
    throw std::runtime_error(NoDisplayMessage(RunOf(invocation), wayland_missing, x11_missing));
  }
  if (*chosen == LinuxBackend::X11) {
    connection.reset();
    // A preview or a hosted saver runs on X11 even with no server (it ends
    // at once); a server that is there and does not answer is said.
    if (x11 && x11->display_silent()) throw std::runtime_error(x11->display_error());
    if (!x11) return CreateX11Platform();
    return x11;
  }
  x11.reset();
  // Forced: a compositor that cannot be reached is an error at start-up.
  if (!connection) connection = std::make_unique<WlConnection>();
  return std::make_unique<WaylandPlatform>(std::move(connection), &CreateX11Platform);
}

}  // namespace zelvar::platform
