#pragma once
// One connection to the X server, shared by everything that owns server
// objects, and the process-wide handlers for the errors Xlib reports.

#include <X11/Xlib.h>

#include <string>

namespace zelvar::platform {

class X11Connection {
 public:
  // Opens $DISPLAY; throws std::runtime_error ("cannot open display ...")
  // when there is no server to talk to, or when it takes the connection and
  // does not answer within a few seconds.
  X11Connection();
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  Display* display() const { return display_; }
  int screen() const { return screen_; }
  Atom Intern(const char* name) const;

  // The first X protocol error since ClearError(), after a round trip that
  // makes the server report any error of the requests sent before the call;
  // Success (0) when there was none.
  void ClearError();
  int LastError();

 private:
  Display* display_ = nullptr;
  int screen_ = 0;
};

// Installs the handlers once per process: a protocol error is recorded and
// otherwise ignored; a lost connection ends the process at once with status 1
// and a line on standard error (nothing else can be done without a server).
void InstallX11ErrorHandlers();

}  // namespace zelvar::platform
