#pragma once
// Whether the session is locked or its desktop blanked, from every source
// the session's buses offer:
// - org.gnome.ScreenSaver (GNOME's shield) and org.freedesktop.ScreenSaver
//   (KDE and others) on the session bus: GetActive and ActiveChanged;
// - logind on the system bus: this session's Lock signal and its LockedHint
//   property (the session named by XDG_SESSION_ID, else this process's).
// Signals count only from the unique name that owns the source's name, and
// name changes only from the bus itself, so no other client of the bus can
// fake or hide a lock. A source that is missing or leaves counts as unlocked.
//
// Nothing here blocks: both buses are connected and asked asynchronously,
// and the caller polls one descriptor beside its own. sd-bus from libsystemd
// is opened at run time, so a program that never watches loads nothing.

#include <poll.h>

#include <memory>

namespace zelvar::platform {

class SessionLockWatch {
 public:
  // Starts connecting to the session and system buses. Nothing when neither
  // can be had (no libsystemd, no bus): then nothing can tell a lock.
  static std::unique_ptr<SessionLockWatch> Open();
  ~SessionLockWatch();
  SessionLockWatch(const SessionLockWatch&) = delete;
  SessionLockWatch& operator=(const SessionLockWatch&) = delete;

  // Before each wait: the descriptor to poll (for POLLIN), the longest wait
  // lowered from `timeout_ms` (-1: forever) when a bus needs a time limit.
  pollfd Prepare(int& timeout_ms);
  // After each wait, whatever ended it: reads and handles what the buses
  // sent. A bus that breaks is dropped with its sources.
  void Process();

  // Locked or blanked by any source now.
  bool Locked() const;
  // True once after the session became locked or blanked (by any source,
  // including one found so as it was first asked) or logind asked the
  // session to lock, since the last call.
  bool TakeLockCame();

  struct State;

 private:
  explicit SessionLockWatch(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace zelvar::platform
