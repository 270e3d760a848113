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

LinuxBackend ChooseBackend(std::optional<LinuxBackend> forced, bool wayland_named,
                           const std::function<bool()>& offers_layer_shell) {
  if (forced) return *forced;
  if (wayland_named && offers_layer_shell()) return LinuxBackend::Wayland;
  return LinuxBackend::X11;
}

}  // namespace zelvar::platform
