// CreatePlatform on Linux: one program carries both backends and picks one
// here (platform/linux/backend_choice.h).

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/linux/backend_choice.h"
#include "platform/platform.h"
#include "platform/wayland/wayland_platform.h"
#include "platform/x11/x11_platform.h"

namespace zelvar::platform {

std::unique_ptr<Platform> CreatePlatform() {
  const std::optional<LinuxBackend> forced = ParseBackendOverride(std::getenv("ZELVAR_BACKEND"));
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  const bool wayland_named = wayland_display != nullptr && *wayland_display != '\0';

  // The connection made to ask the compositor is the one the backend keeps.
  std::unique_ptr<WlConnection> connection;
  const auto offers_layer_shell = [&connection] {
    try {
      connection = std::make_unique<WlConnection>();
    } catch (const std::runtime_error&) {
      return false;
    }
    return OffersLayerShell(*connection);
  };
  if (ChooseBackend(forced, wayland_named, offers_layer_shell) == LinuxBackend::X11) {
    connection.reset();
    return CreateX11Platform();
  }
  // Forced: a compositor that cannot be reached is an error at start-up.
  if (!connection) connection = std::make_unique<WlConnection>();
  return std::make_unique<WaylandPlatform>(std::move(connection), &CreateX11Platform);
}

}  // namespace zelvar::platform
