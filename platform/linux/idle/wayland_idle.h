#pragma once
// Idle time from a Wayland compositor's idle protocol: ext_idle_notifier_v1,
// or the older org_kde_kwin_idle. The compositor reports when the seat has
// been idle for the duration and when the user is back, and leaves out the
// time an idle inhibitor covers. Its own connection and registry: the
// saver's connection is not involved.

#include <chrono>
#include <memory>

#include "platform/linux/idle/idle_source.h"
#include "platform/linux/idle/idle_source_choice.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

namespace zelvar::platform {

class WaylandIdle : public IdleSource {
 public:
  // Connects to $WAYLAND_DISPLAY and learns its globals; throws
  // std::runtime_error with the reason when it cannot.
  WaylandIdle();
  ~WaylandIdle() override;
  WaylandIdle(const WaylandIdle&) = delete;
  WaylandIdle& operator=(const WaylandIdle&) = delete;

  // Whether the compositor offers `kind` (ExtIdleNotify or KdeIdle) and a seat.
  bool Offers(IdleSourceKind kind) const;
  // Starts watching for `duration` through `kind`, which Offers() allowed.
  void Watch(IdleSourceKind kind, std::chrono::milliseconds duration);

  pollfd Prepare(int& timeout_ms) override;
  std::vector<IdleChange> Process(short revents) override;

  // For the protocol listeners.
  void Bind(std::uint32_t name, const char* interface, std::uint32_t version);
  void Report(IdleChange change) { changes_.push_back(change); }

 private:
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  ext_idle_notifier_v1* ext_notifier_ = nullptr;
  org_kde_kwin_idle* kde_idle_ = nullptr;
  ext_idle_notification_v1* ext_notification_ = nullptr;
  org_kde_kwin_idle_timeout* kde_timeout_ = nullptr;
  bool reading_ = false;
  std::vector<IdleChange> changes_;
};

}  // namespace zelvar::platform
