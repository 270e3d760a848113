#pragma once
// Idle time on GNOME, from mutter's idle monitor on the session bus
// (org.gnome.Mutter.IdleMonitor): an idle watch for the duration, and, once
// it has fired, a one-shot watch for the user's return. Mutter leaves
// inhibitors to the session manager, so Inhibited() asks it
// (org.gnome.SessionManager.IsInhibited with the idle flag) when it is on
// the bus. sd-bus from libsystemd, loaded only here.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/linux/idle/idle_source.h"

namespace zelvar::platform {

class MutterIdle : public IdleSource {
 public:
  // Connects to the session bus and finds the idle monitor; throws
  // std::runtime_error with the reason when either is missing.
  MutterIdle();
  ~MutterIdle() override;
  MutterIdle(const MutterIdle&) = delete;
  MutterIdle& operator=(const MutterIdle&) = delete;

  // Starts watching for `duration`.
  void Watch(std::chrono::milliseconds duration);

  pollfd Prepare(int& timeout_ms) override;
  std::vector<IdleChange> Process(short revents) override;
  bool Inhibited() override;

  // The bus's state and calls, kept out of this header.
  struct Bus;

 private:
  std::unique_ptr<Bus> bus_;
};

}  // namespace zelvar::platform
