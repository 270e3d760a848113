/*
 * Opens a private Wayland connection, binds a seat and the idle globals on it, and turns the
 * compositor's idle and resumed events into IdleChange values. The constructor connects and waits
 * for the globals, so Offers() can be asked as soon as it returns, and Watch() then requests the
 * notification. After that Prepare() and Process() alternate around the caller's poll: Prepare()
 * announces a read, Process() completes or cancels it. Listener callbacks run only while events
 * are dispatched and append to changes_, which Process() hands out.
 */
#include "platform/linux/idle/wayland_idle.h"

#include <errno.h>
#include <poll.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "ext-idle-notify-v1-client-protocol.h"
#include "kde-idle-client-protocol.h"
#include "platform/linux/answer_limit.h"
#include "platform/linux/signals.h"
#include "platform/linux/time_left.h"
#include "platform/platform.h"

namespace zelvar::platform {
namespace {

WaylandIdle* Self(void* data) {
  return static_cast<WaylandIdle*>(data);
}

void OnGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  Self(data)->Bind(name, interface, version);
}

// Removed globals are ignored, but the slot must hold a function: libwayland aborts when an event
// arrives for a null listener entry.
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnExtIdled(void* data, ext_idle_notification_v1*) {
  Self(data)->Report(IdleChange::Idle);
}
void OnExtResumed(void* data, ext_idle_notification_v1*) {
  Self(data)->Report(IdleChange::Active);
}
const ext_idle_notification_v1_listener kExtListener = {OnExtIdled, OnExtResumed};

void OnKdeIdle(void* data, org_kde_kwin_idle_timeout*) {
  Self(data)->Report(IdleChange::Idle);
}
void OnKdeResumed(void* data, org_kde_kwin_idle_timeout*) {
  Self(data)->Report(IdleChange::Active);
}
const org_kde_kwin_idle_timeout_listener kKdeListener = {OnKdeIdle, OnKdeResumed};

// Cuts a message to 1023 characters and drops its trailing newlines before it is written as one
// line.
void LogWayland(const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  std::string line(text);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  WriteErrorLine("libwayland: " + line);
}

// The first round trip, for no longer than kFirstAnswerLimit: a compositor
// that took the connection and never answers is given up for the next
// source. Returns false when it did not answer in time or the connection
// broke; throws when a termination signal came meanwhile.
bool RoundtripWithinLimit(wl_display* display) {
  bool done = false;
  wl_callback* sync = wl_display_sync(display);
  static constexpr wl_callback_listener kSync = {
      .done = [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
  wl_callback_add_listener(sync, &kSync, &done);
  const auto deadline = std::chrono::steady_clock::now() + kFirstAnswerLimit;
  bool ok = true;
  while (ok && !done) {
    if (TerminationSignals::Came()) {
      wl_callback_destroy(sync);
      throw std::runtime_error("interrupted by a signal");
    }
    const int left = MillisecondsLeft(deadline);
    if (left == 0) break;
    // prepare_read fails while events are still queued, so they are dispatched until it succeeds.
    // From then on a read is announced, and each path out must either read or cancel it.
    while (ok && wl_display_prepare_read(display) != 0) {
      ok = wl_display_dispatch_pending(display) >= 0;
    }
    // With ok still true the loop above ended in a successful prepare_read, which needs a cancel;
    // after a failed dispatch no read is announced. Polling with done already set would wait for
    // an event that may not come.
    if (!ok || done) {
      if (ok) wl_display_cancel_read(display);
      break;
    }
    // EAGAIN only means that the socket's buffer is full; what is left goes out with a later
    // flush.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      ok = false;
      break;
    }
    pollfd in{wl_display_get_fd(display), POLLIN, 0};
    // A signal ends the poll early (EINTR); the loop then looks at it.
    if (poll(&in, 1, left) > 0) {
      ok = wl_display_read_events(display) >= 0;
    } else {
      wl_display_cancel_read(display);
    }
    ok = ok && wl_display_dispatch_pending(display) >= 0;
  }
  wl_callback_destroy(sync);
  return ok && done;
}

// Reads errno, so it has to be called right after the failing libwayland call, before anything
// else can change it.
[[noreturn]] void ThrowLost() {
  throw std::runtime_error(std::string("the Wayland compositor has gone: ") + std::strerror(errno));
}

}  // namespace

WaylandIdle::WaylandIdle() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') throw std::runtime_error("WAYLAND_DISPLAY is not set");
  // The log handler is global to the libwayland client library, not tied to this connection. It is
  // set before connecting so that messages from the connect go through it as well.
  wl_log_set_handler_client(LogWayland);
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) {
    throw std::runtime_error(std::string("cannot reach the Wayland compositor \"") + name + "\"");
  }
  registry_ = wl_display_get_registry(display_);
  // The listener has to be in place before the round trip dispatches events, or the announced
  // globals would not reach Bind().
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  bool answered = false;
  try {
    answered = RoundtripWithinLimit(display_);
  } catch (const std::runtime_error&) {
    // The destructor does not run when a constructor throws, so the registry and the connection
    // are released by hand here and in the unanswered case below.
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
    throw;
  }
  if (!answered) {
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
    throw std::runtime_error(std::string("the Wayland compositor \"") + name +
                             "\" did not answer within " +
                             std::to_string(kFirstAnswerLimit.count()) + " s");
  }
}

// Objects go before the ones they were made from, and the connection goes last because the proxies
// belong to it. The null checks cover globals that were not offered and a Watch() that was not
// called.
WaylandIdle::~WaylandIdle() {
  if (ext_notification_ != nullptr) ext_idle_notification_v1_destroy(ext_notification_);
  if (kde_timeout_ != nullptr) org_kde_kwin_idle_timeout_release(kde_timeout_);
  if (ext_notifier_ != nullptr) ext_idle_notifier_v1_destroy(ext_notifier_);
  if (kde_idle_ != nullptr) org_kde_kwin_idle_destroy(kde_idle_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  wl_registry_destroy(registry_);
  // A Prepare() without its Process() leaves a read announced, which is withdrawn before
  // disconnecting.
  if (reading_) wl_display_cancel_read(display_);
  wl_display_disconnect(display_);
}

// Runs for each announced global and keeps the first of each kind, since a set pointer makes later
// matches fall through. The name is the registry's number for that global, needed to bind it.
void WaylandIdle::Bind(std::uint32_t name, const char* interface, std::uint32_t) {
  // Version 1 of each is all this uses; the first seat is the user's.
  if (seat_ == nullptr && std::strcmp(interface, wl_seat_interface.name) == 0) {
    seat_ = static_cast<wl_seat*>(wl_registry_bind(registry_, name, &wl_seat_interface, 1));
  } else if (ext_notifier_ == nullptr &&
             std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
    ext_notifier_ = static_cast<ext_idle_notifier_v1*>(
        wl_registry_bind(registry_, name, &ext_idle_notifier_v1_interface, 1));
  } else if (kde_idle_ == nullptr &&
             std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
    kde_idle_ = static_cast<org_kde_kwin_idle*>(
        wl_registry_bind(registry_, name, &org_kde_kwin_idle_interface, 1));
  }
}

bool WaylandIdle::Offers(IdleSourceKind kind) const {
  if (seat_ == nullptr) return false;
  if (kind == IdleSourceKind::ExtIdleNotify) return ext_notifier_ != nullptr;
  if (kind == IdleSourceKind::KdeIdle) return kde_idle_ != nullptr;
  return false;
}

// The timeout goes out as 32-bit milliseconds: five minutes become 300000. The two protocols take
// seat and timeout in opposite order, and a kind other than ExtIdleNotify takes the KDE path.
void WaylandIdle::Watch(IdleSourceKind kind, std::chrono::milliseconds duration) {
  const auto timeout = static_cast<std::uint32_t>(duration.count());
  if (kind == IdleSourceKind::ExtIdleNotify) {
    ext_notification_ = ext_idle_notifier_v1_get_idle_notification(ext_notifier_, timeout, seat_);
    ext_idle_notification_v1_add_listener(ext_notification_, &kExtListener, this);
  } else {
    kde_timeout_ = org_kde_kwin_idle_get_idle_timeout(kde_idle_, seat_, timeout);
    org_kde_kwin_idle_timeout_add_listener(kde_timeout_, &kKdeListener, this);
  }
  // Sends the request now instead of leaving it in the buffer until the next Prepare().
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) ThrowLost();
}

// Leaves the caller's timeout alone, as the compositor does the timing. Changes dispatched here
// stay in changes_ until Process() returns them.
pollfd WaylandIdle::Prepare(int&) {
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) ThrowLost();
  }
  // Set before the flush, so that the destructor cancels the read if ThrowLost() leaves this
  // method.
  reading_ = true;
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) ThrowLost();
  return {wl_display_get_fd(display_), POLLIN, 0};
}

std::vector<IdleChange> WaylandIdle::Process(short revents) {
  // Cleared first because both branches below use up the announced read, even when reading fails;
  // a second cancel from the destructor would be wrong.
  reading_ = false;
  // Hang-up and error are read too, so that a lost connection surfaces as a failed read.
  if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    if (wl_display_read_events(display_) < 0) ThrowLost();
  } else {
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_pending(display_) < 0) ThrowLost();
  std::vector<IdleChange> changes;
  // Empties changes_ for the next round. An idle and a resumed event read together come back in
  // order, as {Idle, Active}.
  changes.swap(changes_);
  return changes;
}

}  // namespace zelvar::platform
