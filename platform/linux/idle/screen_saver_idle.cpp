#include "platform/linux/idle/screen_saver_idle.h"

#include <X11/extensions/scrnsaver.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_open_display.h"

namespace zelvar::platform {
namespace {

// While idle, how often to look for the user's return (the extension only
// reports the idle time when asked).
constexpr int kActivePollMs = 500;

}  // namespace

struct ScreenSaverIdle::Calls {
  decltype(XScreenSaverQueryExtension)* query_extension;
  decltype(XScreenSaverQueryInfo)* query_info;
  XScreenSaverInfo info{};
};

ScreenSaverIdle::ScreenSaverIdle(std::chrono::milliseconds duration) : duration_(duration) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') throw std::runtime_error("DISPLAY is not set");
  library_ = std::make_unique<LoadedLibrary>("libXss.so.1");
  calls_ = std::make_unique<Calls>();
  calls_->query_extension = ZELVAR_LIBRARY_FUNCTION(*library_, XScreenSaverQueryExtension);
  calls_->query_info = ZELVAR_LIBRARY_FUNCTION(*library_, XScreenSaverQueryInfo);
  // Xlib's own handlers would write lines of their own and, on a lost
  // connection, end the process without the saver it started.
  InstallX11ErrorHandlers();
  display_ = OpenDisplayWithinLimit(name);
  if (display_ == nullptr)
    throw std::runtime_error(std::string("cannot open display \"") + name + "\"");
  int event_base = 0;
  int error_base = 0;
  if (!calls_->query_extension(display_, &event_base, &error_base)) {
    XCloseDisplay(display_);
    display_ = nullptr;
    throw std::runtime_error(std::string("no MIT-SCREEN-SAVER extension on display \"") + name +
                             "\"");
  }
  last_idle_ms_ = IdleMs();
}

ScreenSaverIdle::~ScreenSaverIdle() {
  // libXss hooks into the closing of a display it was used on, so this must come before library_
  // is released, which happens after this body.
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::chrono::milliseconds::rep ScreenSaverIdle::IdleMs() {
  calls_->query_info(display_, DefaultRootWindow(display_), &calls_->info);
  return static_cast<std::chrono::milliseconds::rep>(calls_->info.idle);
}

pollfd ScreenSaverIdle::Prepare(int& timeout_ms) {
  XFlush(display_);
  int wait_ms = kActivePollMs;
  if (!idle_) {
    // With a duration of 600,000 ms and 590,000 ms already idle, this waits 10,000 ms.
    const auto left = duration_.count() - IdleMs();
    wait_ms = left > 0 ? static_cast<int>(left) : 0;
  }
  if (timeout_ms < 0 || wait_ms < timeout_ms) timeout_ms = wait_ms;
  return {ConnectionNumber(display_), POLLIN, 0};
}

std::vector<IdleChange> ScreenSaverIdle::Process(short revents) {
  if ((revents & (POLLHUP | POLLERR)) != 0) {
    // Closing it would be one more call into Xlib on a dead connection,
    // and its handler's line after this one.
    display_ = nullptr;
    throw std::runtime_error("lost the connection to the X server");
  }
  // Nothing is selected, but errors and events must not pile up.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
  }
  std::vector<IdleChange> changes;
  const auto idle_ms = IdleMs();
  if (idle_ && idle_ms < last_idle_ms_) {
    idle_ = false;
    changes.push_back(IdleChange::Active);
  }
  if (!idle_ && idle_ms >= duration_.count()) {
    idle_ = true;
    changes.push_back(IdleChange::Idle);
  }
  last_idle_ms_ = idle_ms;
  return changes;
}

}  // namespace zelvar::platform
