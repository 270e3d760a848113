#include "platform/linux/idle/gnome_overview.h"

#include <systemd/sd-bus.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/linux/idle/sd_bus_calls.h"

namespace zelvar::platform {
namespace {

constexpr const char* kShellName = "org.gnome.Shell";
constexpr const char* kShellPath = "/org/gnome/Shell";
constexpr const char* kProperty = "OverviewActive";
// Each call; a shell that does not answer in this time is taken as absent.
constexpr std::uint64_t kCallTimeoutUs = 1'000'000;

struct ShellBus {
  LoadedLibrary library{kSdBusLibrary};
  ZELVAR_SD_BUS(open_user);
  ZELVAR_SD_BUS(flush_close_unref);
  ZELVAR_SD_BUS(set_method_call_timeout);
  ZELVAR_SD_BUS(get_property_trivial);
  ZELVAR_SD_BUS(set_property);
  ZELVAR_SD_BUS(error_free);
  sd_bus* bus = nullptr;

  ShellBus() {
    if (open_user(&bus) < 0) {
      bus = nullptr;
      throw std::runtime_error("no session bus");
    }
    set_method_call_timeout(bus, kCallTimeoutUs);
  }
  ~ShellBus() { flush_close_unref(bus); }

  // The property; nothing when the shell does not answer.
  std::optional<bool> OverviewActive() {
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
    int active = 0;
    const int result = get_property_trivial(bus, kShellName, kShellPath, kShellName, kProperty,
                                            &error, 'b', &active);
    error_free(&error);
    if (result < 0) return std::nullopt;
    return active != 0;
  }

  bool CloseOverview() {
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
    const int result =
        set_property(bus, kShellName, kShellPath, kShellName, kProperty, &error, "b", 0);
    error_free(&error);
    return result >= 0;
  }
};

}  // namespace

OverviewLeave LeaveGnomeOverview() {
  std::unique_ptr<ShellBus> shell;
  try {
    shell = std::make_unique<ShellBus>();
  } catch (const std::runtime_error&) {
    return OverviewLeave::NotOpen;
  }
  if (shell->OverviewActive() != true) return OverviewLeave::NotOpen;
  if (!shell->CloseOverview()) return OverviewLeave::Refused;
  // The property stays true while the shell animates the overview away;
  // the saver waits for that, as a window mapped before then is still in
  // the overview.
  constexpr auto kStep = std::chrono::milliseconds(50);
  for (auto waited = std::chrono::milliseconds(0); waited < std::chrono::seconds(2);
       waited += kStep) {
    if (shell->OverviewActive() == false) return OverviewLeave::Left;
    std::this_thread::sleep_for(kStep);
  }
  return OverviewLeave::Refused;
}

}  // namespace zelvar::platform
