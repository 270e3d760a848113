/*
 * Asks the probes one by one, stopping at the first yes, and words the failure from the reasons
 * collected.
 */
#include "platform/linux/idle/idle_source_choice.h"

namespace zelvar::platform {

std::optional<IdleSourceKind> ChooseIdleSource(const IdleProbes& probes) {
  if (probes.mutter()) return IdleSourceKind::Mutter;
  if (probes.ext_idle_notify()) return IdleSourceKind::ExtIdleNotify;
  if (probes.kde_idle()) return IdleSourceKind::KdeIdle;
  if (probes.screen_saver_extension()) return IdleSourceKind::ScreenSaverExtension;
  return std::nullopt;
}

std::string NoIdleSourceMessage(const std::vector<std::string>& reasons) {
  std::string message = "no idle time to watch";
  // Becomes a semicolon after the first reason: "a" and "b" add ": a; b", while an empty list
  // leaves the bare message.
  const char* separator = ": ";
  for (const std::string& reason : reasons) {
    message += separator + reason;
    separator = "; ";
  }
  return message;
}

}  // namespace zelvar::platform
