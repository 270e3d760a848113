// Waiting on the compositor: flushing, polling the connection (with
// another descriptor beside it), dispatching, round trips.
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/linux/signals.h"
#include "platform/linux/time_left.h"
#include "platform/wayland/wl_connection.h"

namespace zelvar::platform {

int WlConnection::fd() const {
  return wl_display_get_fd(display_);
}

// Blocks without limit while the socket stays full. An interrupted poll simply leads to another
// flush; any other error gives false.
bool WlConnection::Flush() {
  while (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) return false;
    // The socket is full: wait until the compositor has read some.
    pollfd out{fd(), POLLOUT, 0};
    if (poll(&out, 1, -1) < 0 && errno != EINTR) return false;
  }
  return true;
}

// True means the connection still works, not that something arrived: a timeout, a signal or input
// on other_fd alone also gives true. A negative other_fd is left out of the poll.
bool WlConnection::Wait(int timeout_ms, int other_fd) {
  // The prepare fails while events are still queued, so those are dispatched first. Once it
  // succeeds, every path below must either read or cancel.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) return false;
  }
  // Requests have to leave before the sleep, or the compositor's answer to them would never come.
  if (!Flush()) {
    wl_display_cancel_read(display_);
    return false;
  }
  pollfd in[2] = {{fd(), POLLIN, 0}, {other_fd, POLLIN, 0}};
  const int ready = poll(in, other_fd >= 0 ? 2 : 1, timeout_ms);
  if (ready > 0 && in[0].revents != 0) {
    if (wl_display_read_events(display_) < 0) return false;
  } else {
    wl_display_cancel_read(display_);
  }
  return DispatchPending();
}

bool WlConnection::DispatchPending() {
  if (wl_display_dispatch_pending(display_) < 0) return false;
  // Outputs join the list once the compositor has described them.
  for (auto it = pending_outputs_.begin(); it != pending_outputs_.end();) {
    if (it->second->ready) {
      outputs_.push_back(it->second);
      it = pending_outputs_.erase(it);
    } else {
      ++it;
    }
  }
  return !broken();
}

bool WlConnection::RoundtripBy(std::chrono::steady_clock::time_point deadline) {
  bool done = false;
  wl_callback* sync = wl_display_sync(display_);
  static constexpr wl_callback_listener kSync = {
      .done = [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
  wl_callback_add_listener(sync, &kSync, &done);
  bool ok = true;
  while (!done) {
    // Only the first answers are waited for so: nothing is shown yet, and a
    // signal (which ends the poll early) ends the process by it at once.
    if (TerminationSignals::Came()) EndByTakenSignal();
    const int left = MillisecondsLeft(deadline);
    if (left == 0) break;
    if (!Wait(left)) {
      ok = false;
      break;
    }
  }
  wl_callback_destroy(sync);
  answered_ = done;
  return ok && done;
}

bool WlConnection::Roundtrip() {
  if (wl_display_roundtrip(display_) < 0) return false;
  // Also moves outputs described during the round trip into the list.
  return DispatchPending();
}

bool WlConnection::broken() const {
  return wl_display_get_error(display_) != 0;
}

std::string WlConnection::ErrorText() const {
  const int error = wl_display_get_error(display_);
  if (error == 0) return "no error";
  if (error == EPROTO) {
    // Stays null when the error names no known interface.
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
    return std::string("protocol error ") + std::to_string(code) + " on " +
           (interface != nullptr ? interface->name : "an object");
  }
  return std::strerror(error);
}

}  // namespace zelvar::platform
