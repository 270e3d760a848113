#include "platform/linux/idle/run_idle.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/linux/idle/desktop_delay.h"
#include "platform/linux/idle/gnome_overview.h"
#include "platform/linux/idle/idle_duration.h"
#include "platform/linux/idle/idle_loop.h"
#include "platform/linux/idle/idle_source_choice.h"
#include "platform/linux/idle/mutter_idle.h"
#include "platform/linux/idle/screen_saver_idle.h"
#include "platform/linux/idle/wayland_idle.h"
#include "platform/linux/named_guard.h"
#include "platform/linux/signals.h"
#include "platform/platform.h"

namespace zelvar::platform {
namespace {

constexpr const char* kIdleSwitch = "--idle";
// The guard of the one --idle a user runs; the saver's own guard is another.
constexpr const char* kIdleGuardName = "ZelvarIdle";

int Fail(const std::string& message) {
  WriteErrorLine(message);
  return 1;
}

// A probe's failure: its reason, kept for the line said when no source
// answers. Once a termination signal has come, the search ends instead (the
// failure may be the call it interrupted): rethrows. Call from a handler.
void NoteFailure(std::vector<std::string>& reasons, const std::runtime_error& error) {
  if (TerminationSignals::Came()) throw;
  reasons.push_back(error.what());
}

// Finds the session's idle source and starts watching it; throws
// std::runtime_error naming everything it looked for when none answers.
std::unique_ptr<IdleSource> OpenIdleSource(std::chrono::milliseconds duration) {
  std::unique_ptr<MutterIdle> mutter;
  std::unique_ptr<WaylandIdle> wayland;
  std::unique_ptr<ScreenSaverIdle> x11;
  std::vector<std::string> reasons;
  std::optional<std::string> wayland_missing;

  auto wayland_offers = [&](IdleSourceKind kind, const char* interface) {
    if (!wayland && !wayland_missing) {
      try {
        wayland = std::make_unique<WaylandIdle>();
      } catch (const std::runtime_error& error) {
        wayland_missing = error.what();
        NoteFailure(reasons, error);
      }
    }
    if (!wayland) return false;
    if (wayland->Offers(kind)) return true;
    reasons.push_back(std::string("no ") + interface + " on the Wayland compositor");
    return false;
  };
  IdleProbes probes;
  // The monitor is asked for its watch here: one that never answers is
  // given up for the next source.
  probes.mutter = [&] {
    try {
      mutter = std::make_unique<MutterIdle>();
      mutter->Watch(duration);
      return true;
    } catch (const std::runtime_error& error) {
      mutter.reset();
      NoteFailure(reasons, error);
      return false;
    }
  };
  probes.ext_idle_notify = [&] {
    return wayland_offers(IdleSourceKind::ExtIdleNotify, "ext_idle_notifier_v1");
  };
  probes.kde_idle = [&] { return wayland_offers(IdleSourceKind::KdeIdle, "org_kde_kwin_idle"); };
  probes.screen_saver_extension = [&] {
    try {
      x11 = std::make_unique<ScreenSaverIdle>(duration);
      return true;
    } catch (const std::runtime_error& error) {
      NoteFailure(reasons, error);
      return false;
    }
  };

  const std::optional<IdleSourceKind> kind = ChooseIdleSource(probes);
  if (!kind) throw std::runtime_error(NoIdleSourceMessage(reasons));
  switch (*kind) {
    case IdleSourceKind::Mutter:
      return mutter;
    case IdleSourceKind::ExtIdleNotify:
    case IdleSourceKind::KdeIdle:
      wayland->Watch(*kind, duration);
      return wayland;
    case IdleSourceKind::ScreenSaverExtension:
      break;
  }
  return x11;
}

}  // namespace

bool IsIdleRequest(const std::vector<std::string>& args) {
  // Looks at the first argument alone: a bare --idle counts as a request too, and RunIdle() then
  // explains the duration it lacks.
  return !args.empty() && args[0] == kIdleSwitch;
}

int RunIdle(const std::vector<std::string>& args, const std::string& argv0) {
  // Read only here: the saver's own start-up reads no desktop settings.
  const std::optional<DesktopDelay> desktop = args.size() <= 2 ? ReadDesktopDelay() : std::nullopt;
  const std::optional<std::chrono::milliseconds> duration =
      args.size() == 1   ? DefaultIdleDuration(desktop)
      : args.size() == 2 ? ParseIdleDuration(args[1])
                         : std::nullopt;
  if (!duration && args.size() == 2 && IsPastTheLongestIdleDuration(args[1])) {
    return Fail("--idle " + args[1] + " is past the longest duration, " + kLongestIdleDuration);
  }
  if (!duration) {
    return Fail("--idle takes one duration: minutes (10) or a whole number with s or m (90s, 10m)");
  }
  if (args.size() == 2) {
    if (const std::optional<std::string> late = LateDurationWarning(args[1], *duration, desktop)) {
      WriteErrorLine(*late);
    }
  }
  try {
    // Before anything that can take a while, so that a signal meanwhile
    // ends this cleanly too (the program's entry holds them already).
    const std::shared_ptr<TerminationSignals> signals = HoldTerminationSignals();
    HeldGuards guards;
    switch (guards.Create(kIdleGuardName)) {
      case GuardResult::Created:
        break;
      case GuardResult::AlreadyExists:
        return Fail("--idle is already running for this user");
      case GuardResult::Failed:
        // Another user can take the guard's name and folder; that must not
        // keep this user's --idle from running. Create() has said so.
        break;
    }
    std::unique_ptr<IdleSource> source;
    try {
      source = OpenIdleSource(*duration);
    } catch (const std::runtime_error&) {
      // A signal interrupts a source's first call: not an error of the
      // source; the caller ends by the signal.
      if (TerminationSignals::Came()) return 0;
      throw;
    }
    const std::unique_ptr<SessionLockWatch> lock = SessionLockWatch::Open();
    IdleLoopSettings settings = SaverLoopSettings(*duration, argv0, kProgramName);
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    if (DesktopNamed(desktops != nullptr ? desktops : "") == Desktop::Gnome) {
      settings.may_start = [] {
        if (LeaveGnomeOverview() != OverviewLeave::Refused) return true;
        WriteErrorLine(
            "the Activities overview is open and GNOME Shell does not let it close, where no key "
            "would reach the rain: none this time");
        return false;
      };
    }
    return RunIdleLoop(*source, *signals, settings, lock.get());
  } catch (const std::runtime_error& error) {
    return Fail(error.what());
  }
}

}  // namespace zelvar::platform
