#pragma once
// A private GNOME mutter for a test: a compositor without the layer shell or
// server-side decorations, nested in a private Xvfb (see NestedDisplay)
// with a private session bus. Input goes to the Xvfb through XTest, and
// mutter passes it on to its clients as a real keyboard and mouse.

#include <memory>
#include <string>

#include "tests/wayland/harness/nested_display.h"

namespace zelvar::wtest {

class MutterWindowSession {
 public:
  // Starts mutter with one monitor of `scale` and waits for its socket and
  // its monitor. When it cannot start here, skip_reason() says why and
  // nothing else may be used.
  explicit MutterWindowSession(int scale = 1);
  ~MutterWindowSession();
  MutterWindowSession(const MutterWindowSession&) = delete;
  MutterWindowSession& operator=(const MutterWindowSession&) = delete;

  const std::string& skip_reason() const { return skip_reason_; }
  xtest::Environment ClientEnv() const { return nested_.ClientEnv(socket_); }
  // The outer X server: XTest input and the monitor's pixels.
  xtest::XClient& outer() { return nested_.outer(); }
  // In physical pixels, as the Xvfb shows them.
  static constexpr int kMonitorWidth = 1024;
  static constexpr int kMonitorHeight = 700;

 private:
  NestedDisplay nested_;
  std::string socket_;
  std::unique_ptr<xtest::ChildProcess> mutter_;
  std::string skip_reason_;
};

}  // namespace zelvar::wtest
