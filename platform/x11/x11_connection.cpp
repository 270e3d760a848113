#include "platform/x11/x11_connection.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "platform/linux/signals.h"
#include "platform/x11/x11_open_display.h"

namespace zelvar::platform {
namespace {

// Xlib calls the handlers through plain function pointers, so the record is
// process-wide; the program has one thread and one connection.
int first_error_code = Success;

int RecordError(Display*, XErrorEvent* event) {
  if (first_error_code == Success) first_error_code = event->error_code;
  return 0;
}

[[noreturn]] int ConnectionLost(Display*) {
  // Static destructors and atexit handlers could talk to the dead server
  // again, so the process leaves without them.
  static const char kMessage[] = "zelvar: lost the connection to the X server\n";
  [[maybe_unused]] const auto written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  // The saver --idle started dies with it, as it would by a signal.
  EndChildWithThisProcess();
  _exit(1);
}

std::string DisplayName() {
  const char* name = std::getenv("DISPLAY");
  return name != nullptr ? name : "";
}

}  // namespace

void InstallX11ErrorHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    XSetErrorHandler(RecordError);
    XSetIOErrorHandler(ConnectionLost);
  });
}

X11Connection::X11Connection() {
  InstallX11ErrorHandlers();
  const std::string name = DisplayName();
  if (name.empty()) throw std::runtime_error("cannot open display: DISPLAY is not set");
  display_ = OpenDisplayWithinLimit(name);
  if (display_ == nullptr) throw std::runtime_error("cannot open display \"" + name + "\"");
  screen_ = DefaultScreen(display_);
}

X11Connection::~X11Connection() {
  XCloseDisplay(display_);
  // Xft's fonts went with the display; fontconfig's caches, which hold
  // their memory through offsets a leak checker cannot follow, go now.
  FcFini();
}

Atom X11Connection::Intern(const char* name) const {
  return XInternAtom(display_, name, False);
}

void X11Connection::ClearError() {
  XSync(display_, False);
  first_error_code = Success;
}

int X11Connection::LastError() {
  XSync(display_, False);
  return first_error_code;
}

}  // namespace zelvar::platform
