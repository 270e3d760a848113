#pragma once
// A private session bus and a private "system" bus for one test, with the
// stand-ins of the services that tell a session's lock on them
// (tests/support/session_lock_stand_in.py: GNOME's and the freedesktop
// screen saver services, logind with one session), driven by Do().

#include <memory>
#include <string>

#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/spawn.h"
#include "tests/x11/harness/temp_dir.h"

namespace zelvar::xtest {

class SessionBuses {
 public:
  // `start` names stand-in actions done before it reports ready
  // ("gnome-on", "hint-on", comma-separated). skip_reason() says why it
  // cannot run here.
  explicit SessionBuses(const std::string& start = "");
  ~SessionBuses();
  SessionBuses(const SessionBuses&) = delete;
  SessionBuses& operator=(const SessionBuses&) = delete;

  const std::string& skip_reason() const { return skip_reason_; }
  // `env` with both buses set (DBUS_SESSION_BUS_ADDRESS,
  // DBUS_SYSTEM_BUS_ADDRESS) and no XDG_SESSION_ID, so logind's session is
  // looked up by process (the stand-in's c1).
  Environment& Apply(Environment& env) const;
  // One stand-in action (see the script); returns once what it sent has
  // left the stand-in. Throws std::runtime_error when it fails.
  void Do(const std::string& action);

 private:
  TempDir dir_;
  std::string session_address_;
  std::string system_address_;
  std::unique_ptr<ChildProcess> session_bus_;
  std::unique_ptr<ChildProcess> system_bus_;
  std::unique_ptr<ChildProcess> stand_in_;
  std::string skip_reason_;
};

}  // namespace zelvar::xtest
