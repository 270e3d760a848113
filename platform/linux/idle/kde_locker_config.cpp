/*
 * Works out the screen locker's autolock and timeout from layered settings files. The reader turns
 * the environment into a list of paths, loads the files that open and hands their texts to the
 * parser in the same order. That order carries the meaning: the least important file comes first,
 * and a later value replaces an earlier one unless the earlier was marked "[$i]". Whatever no file
 * sets keeps the default of the settings struct.
 */
#include "platform/linux/idle/kde_locker_config.h"

#include <cstdlib>
#include <fstream>

namespace zelvar::platform {
namespace {

constexpr std::string_view kGroup = "Daemon";

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

std::optional<bool> ParseBool(std::string_view value) {
  // KConfig's readEntry(bool): these words, any case, or a number.
  std::string lower(value);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "true" || lower == "on" || lower == "yes" || lower == "1") return true;
  if (lower == "false" || lower == "off" || lower == "no" || lower == "0") return false;
  return std::nullopt;
}

std::optional<int> ParseMinutes(std::string_view value) {
  // Six digits at most keep the sum within an int: the largest is 999999. A sign, a space or a
  // fraction is refused below.
  if (value.empty() || value.size() > 6) return std::nullopt;
  int minutes = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    minutes = minutes * 10 + (c - '0');
  }
  return minutes;
}

}  // namespace

KdeLockerSettings ParseKdeLockerSettings(const std::vector<std::string_view>& texts) {
  KdeLockerSettings settings;
  // These outlive the loop over the files, so an entry marked in a system file also holds against
  // the user's: after "Timeout[$i]=5", a later "Timeout=10" changes nothing.
  bool autolock_final = false;
  bool timeout_final = false;
  for (const std::string_view text : texts) {
    bool in_group = false;
    bool group_final = false;
    std::string_view rest = text;
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      std::string_view line = Trim(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      if (line.empty() || line.front() == '#') continue;
      if (line.front() == '[') {
        // "[Daemon]", "[Daemon][$i]"; a nested group "[Daemon][Sub]" is another.
        const size_t close = line.find(']');
        // Without a closing bracket the name is empty and matches no group, so the lines below it
        // are skipped until the next header.
        const std::string_view name =
            line.substr(1, close == std::string_view::npos ? 0 : close - 1);
        const std::string_view after =
            close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
        in_group = name == kGroup && (after.empty() || after == "[$i]");
        group_final = in_group && after == "[$i]";
        continue;
      }
      if (!in_group) continue;
      const size_t equals = line.find('=');
      if (equals == std::string_view::npos) continue;
      std::string_view key = Trim(line.substr(0, equals));
      const std::string_view value = Trim(line.substr(equals + 1));
      bool final = group_final;
      if (key.size() >= 4 && key.substr(key.size() - 4) == "[$i]") {
        final = true;
        key = Trim(key.substr(0, key.size() - 4));
      }
      // Localized keys ("Timeout[de]") and other markers are other keys.
      if (key == "Autolock" && !autolock_final) {
        // A value that cannot be read leaves the earlier one in place.
        if (const std::optional<bool> on = ParseBool(value)) settings.autolock = *on;
        autolock_final = final;
      } else if (key == "Timeout" && !timeout_final) {
        if (const std::optional<int> minutes = ParseMinutes(value)) {
          settings.timeout = std::chrono::minutes(*minutes);
        }
        timeout_final = final;
      }
    }
  }
  return settings;
}

std::vector<std::string> KdeLockerFiles(const std::string& home, const std::string& config_home,
                                        const std::string& config_dirs) {
  constexpr const char* kName = "/kscreenlockerrc";
  std::vector<std::string> dirs;
  const std::string system = config_dirs.empty() ? "/etc/xdg" : config_dirs;
  // XDG_CONFIG_DIRS lists the most important first.
  for (size_t start = 0; start <= system.size();) {
    const size_t colon = system.find(':', start);
    // After the last colon the count reaches past the end, and substr cuts it to what is left.
    const std::string dir = system.substr(start, colon - start);
    // Inserting at the front reverses the list, as the parser lets later files win: "/a:/b" gives
    // the file in /b, then the one in /a. Empty and relative entries are dropped.
    if (!dir.empty() && dir.front() == '/') dirs.insert(dirs.begin(), dir + kName);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  // The user's file goes last, to override the system's. A relative config_home counts as unset
  // and falls back to .config under home; with neither there is no user file.
  if (!config_home.empty() && config_home.front() == '/') {
    dirs.push_back(config_home + kName);
  } else if (!home.empty()) {
    dirs.push_back(home + "/.config" + kName);
  }
  return dirs;
}

KdeLockerSettings ReadKdeLockerSettings() {
  const auto env = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  };
  std::vector<std::string> contents;
  for (const std::string& path :
       KdeLockerFiles(env("HOME"), env("XDG_CONFIG_HOME"), env("XDG_CONFIG_DIRS"))) {
    std::ifstream in(path);
    if (!in) continue;
    // A settings file is small; more than this is not one.
    constexpr std::streamsize kMostBytes = 1 << 20;
    std::string chunk(static_cast<size_t>(kMostBytes), '\0');
    in.read(chunk.data(), kMostBytes);
    // A file shorter than the buffer makes read() fail, but gcount() still tells how much arrived.
    chunk.resize(static_cast<size_t>(in.gcount()));
    contents.push_back(std::move(chunk));
  }
  // The views point into the strings of contents, so they are made only once that vector has
  // stopped growing.
  std::vector<std::string_view> texts(contents.begin(), contents.end());
  return ParseKdeLockerSettings(texts);
}

}  // namespace zelvar::platform
