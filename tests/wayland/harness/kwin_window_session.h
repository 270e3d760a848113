#pragma once
// A private KDE KWin for a test: a compositor that offers server-side
// decorations (breeze draws them), nested in a private Xvfb (see
// NestedDisplay) with a private session bus. The installed kwin_wayland
// carries a file capability that a container refuses, so a plain copy of it
// runs.

#include <memory>
#include <string>

#include "tests/wayland/harness/nested_display.h"

namespace zelvar::wtest {

class KwinWindowSession {
 public:
  // Starts KWin and waits for its socket and its output. When it cannot
  // start here, skip_reason() says why and nothing else may be used.
  KwinWindowSession();
  ~KwinWindowSession();
  KwinWindowSession(const KwinWindowSession&) = delete;
  KwinWindowSession& operator=(const KwinWindowSession&) = delete;

  const std::string& skip_reason() const { return skip_reason_; }
  xtest::Environment ClientEnv() const { return nested_.ClientEnv(socket_); }
  // The outer X server: XTest input and the output's pixels.
  xtest::XClient& outer() { return nested_.outer(); }
  static constexpr int kOutputWidth = 1024;
  static constexpr int kOutputHeight = 700;

 private:
  NestedDisplay nested_;
  xtest::TempDir copy_dir_;  // the capability-free copy of kwin_wayland
  std::string socket_;
  std::unique_ptr<xtest::ChildProcess> kwin_;
  std::string skip_reason_;
};

}  // namespace zelvar::wtest
