#pragma once
// A private cage for a test: the kiosk compositor, which gives every window
// the size of its output. It runs on the wlroots X11 backend nested in a
// private Xvfb (see NestedDisplay). cage will not run as root, so a root
// test runs it as `nobody` and reaches its socket by path.

#include <memory>
#include <string>

#include "tests/wayland/harness/nested_display.h"

namespace zelvar::wtest {

class CageSession {
 public:
  // Starts cage and waits for its socket and its output. When it cannot
  // start here, skip_reason() says why and nothing else may be used.
  CageSession();
  ~CageSession();
  CageSession(const CageSession&) = delete;
  CageSession& operator=(const CageSession&) = delete;

  const std::string& skip_reason() const { return skip_reason_; }
  xtest::Environment ClientEnv() const { return nested_.ClientEnv(socket_); }
  // The outer X server, where the output's pixels are.
  xtest::XClient& outer() { return nested_.outer(); }
  // The output's size: wlroots' default for an X11 output.
  static constexpr int kOutputWidth = 1024;
  static constexpr int kOutputHeight = 768;

 private:
  // Ends cage and its first client.
  void Stop();

  NestedDisplay nested_;
  std::string socket_;
  std::unique_ptr<xtest::ChildProcess> cage_;
  std::string skip_reason_;
};

}  // namespace zelvar::wtest
