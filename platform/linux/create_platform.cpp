// CreatePlatform on Linux: one program carries both backends and picks one
// here (platform/linux/backend_choice.h).

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/linux/backend_choice.h"
#include "platform/platform.h"
#include "platform/wayland/wayland_platform.h"
#include "platform/x11/x11_platform.h"

namespace zelvar::platform {
namespace {

// This process's arguments after its path. CreatePlatform() is called
// before the program reads them, and takes none, so it reads what the
// kernel keeps: NUL-separated words.
std::vector<std::string> OwnArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find('\0', start);
    words.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!words.empty()) words.erase(words.begin());
  return words;
}

}  // namespace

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
  const bool x11_host = NamesX11Host(std::getenv("XSCREENSAVER_WINDOW"), OwnArguments());
  if (ChooseBackend(forced, wayland_named, x11_host, offers_layer_shell) == LinuxBackend::X11) {
    connection.reset();
    return CreateX11Platform();
  }
  // Forced: a compositor that cannot be reached is an error at start-up.
  if (!connection) connection = std::make_unique<WlConnection>();
  return std::make_unique<WaylandPlatform>(std::move(connection), &CreateX11Platform);
}

}  // namespace zelvar::platform
