#pragma once
// KDE's screen locker settings as `zelvar --idle` needs them: whether it
// locks by itself (`[Daemon] Autolock`) and after how many idle minutes
// (`[Daemon] Timeout`), read as KConfig reads kscreenlockerrc: the system
// files of XDG_CONFIG_DIRS under the user's file in XDG_CONFIG_HOME, a key
// marked `[$i]` (or in a group so marked) final for the files above it.
// Pure but for reading the files, so that the table test sees the rules.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvar::platform {

struct KdeLockerSettings {
  bool autolock = true;  // KDE's defaults
  std::chrono::minutes timeout{5};
};

// The settings the files' `texts` give, lowest first (system files, then
// the user's), over KDE's defaults. A value KConfig would not take (not a
// number, not a boolean) leaves the one below it.
KdeLockerSettings ParseKdeLockerSettings(const std::vector<std::string_view>& texts);

// The kscreenlockerrc paths for `config_home` (XDG_CONFIG_HOME, or
// ~/.config when empty) and `config_dirs` (XDG_CONFIG_DIRS, colon-separated;
// /etc/xdg when empty), lowest first.
std::vector<std::string> KdeLockerFiles(const std::string& home, const std::string& config_home,
                                        const std::string& config_dirs);

// The user's settings, from the files this process's environment names;
// KDE's defaults where none says otherwise.
KdeLockerSettings ReadKdeLockerSettings();

}  // namespace zelvar::platform
