#include "tests/x11/harness/session_buses.h"

#include <sys/stat.h>

#include <stdexcept>

#include "tests/x11/harness/wait.h"

namespace zelvar::xtest {
namespace {

// The system's Python, whose GObject bindings (python3-gi) the stand-in uses.
constexpr const char* kPython = "/usr/bin/python3";

bool IsSocket(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

SessionBuses::SessionBuses(const std::string& start) {
  const Environment here;
  for (const char* program : {"dbus-daemon", "gdbus", kPython}) {
    if (FindOnPath(program, here).empty()) {
      skip_reason_ = std::string(program) + " is not installed";
      return;
    }
  }
  auto start_bus = [&](const std::string& name, std::string& address) {
    // The socket lies in this object's own folder: with a folder /tmp/a, "session" gives the
    // address unix:path=/tmp/a/session.
    const std::string socket = dir_.path() + "/" + name;
    auto bus = std::make_unique<ChildProcess>(
        "dbus-daemon",
        std::vector<std::string>{"--session", "--nofork", "--nopidfile",
                                 "--address=unix:path=" + socket},
        here);
    // A daemon that dies ends the wait early instead of using up the 20 seconds; the second
    // Running() then tells that case from success.
    if (!WaitUntil([&] { return !bus->Running() || IsSocket(socket); }) || !bus->Running()) {
      skip_reason_ = "dbus-daemon cannot start here: " + bus->Stderr();
    }
    address = "unix:path=" + socket;
    return bus;
  };
  session_bus_ = start_bus("session", session_address_);
  if (!skip_reason_.empty()) return;
  system_bus_ = start_bus("system", system_address_);
  if (!skip_reason_.empty()) return;
  stand_in_ = std::make_unique<ChildProcess>(
      kPython,
      std::vector<std::string>{ZELVAR_LOCK_STAND_IN, "--session", session_address_, "--system",
                               system_address_, "--start", start},
      here);
  // Actions named in `start` are done before "ready" is printed, so a test begins with them in
  // effect.
  if (!WaitUntil([&] {
        return !stand_in_->Running() || stand_in_->Stdout().find("ready") != std::string::npos;
      }) ||
      !stand_in_->Running()) {
    skip_reason_ = "the lock stand-in cannot start here: " + stand_in_->Stderr();
  }
}

SessionBuses::~SessionBuses() = default;

Environment& SessionBuses::Apply(Environment& env) const {
  return env.Set("DBUS_SESSION_BUS_ADDRESS", session_address_)
      .Set("DBUS_SYSTEM_BUS_ADDRESS", system_address_)
      .Unset("XDG_SESSION_ID");
}

void SessionBuses::Do(const std::string& action) {
  // The address is passed explicitly, so this process's own environment will do.
  ChildProcess call("gdbus",
                    {"call", "--address", session_address_, "--dest", "org.zelvar.LockControl",
                     "--object-path", "/Control", "--method", "org.zelvar.LockControl.Do", action},
                    Environment());
  const ExitStatus status = call.WaitOrKill(kPatience);
  if (status.Describe() != "exit 0") {
    throw std::runtime_error("stand-in action " + action + ": " + status.Describe() + " " +
                             call.Stderr());
  }
}

}  // namespace zelvar::xtest
