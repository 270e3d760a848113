#include "platform/linux/backend_choice.h"

#include <stdexcept>
#include <string>

namespace zelvar::platform {

std::optional<LinuxBackend> ParseBackendOverride(const char* value) {
  if (value == nullptr || *value == '\0') return std::nullopt;
  const std::string text(value);
  if (text == "x11") return LinuxBackend::X11;
  if (text == "wayland") return LinuxBackend::Wayland;
  throw std::runtime_error("ZELVAR_BACKEND must be x11 or wayland, not \"" + text + "\"");
}

bool NamesX11Host(const char* host_variable, const std::vector<std::string>& args) {
  if (host_variable != nullptr && *host_variable != '\0') return true;
  for (const std::string& arg : args) {
    if (arg == "--window-id" || arg == "-window-id" || arg.rfind("--window-id=", 0) == 0 ||
        arg.rfind("-window-id=", 0) == 0 || arg == "--root" || arg == "-root") {
      return true;
    }
  }
  return false;
}

LinuxBackend ChooseBackend(std::optional<LinuxBackend> forced, bool wayland_named, bool x11_host,
                           const std::function<bool()>& offers_layer_shell) {
  if (forced) return *forced;
  if (x11_host) return LinuxBackend::X11;
  if (wayland_named && offers_layer_shell()) return LinuxBackend::Wayland;
  return LinuxBackend::X11;
}

}  // namespace zelvar::platform
