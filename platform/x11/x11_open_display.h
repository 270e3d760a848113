#pragma once
// XOpenDisplay with a time limit. Xlib has none: a server that accepted the
// connection and never sends its setup (stopped, hung) holds XOpenDisplay,
// and the program with it, for ever. The opening runs on a thread of its
// own; past kFirstAnswerLimit it is abandoned (the thread, blocked in Xlib,
// ends with the process).

#include <X11/Xlib.h>

#include <stdexcept>
#include <string>

namespace zelvar::platform {

// A server that took the connection and did not answer in time.
class X11NoAnswer : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The display `name` (DISPLAY's form); nullptr when Xlib cannot open it.
// Throws X11NoAnswer ("the X server ":1" did not answer within 5 s")
// when the server takes the connection and does not answer in time. A
// termination signal while it waits ends the process by that signal: there
// is nothing yet to clean up.
Display* OpenDisplayWithinLimit(const std::string& name);

}  // namespace zelvar::platform
