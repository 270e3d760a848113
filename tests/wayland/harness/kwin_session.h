#pragma once
// KDE's KWin 5.27 for a test, nested in a private Xvfb with two outputs,
// each a 1280x720 window there (put side by side by the test), with a
// private session bus. The packaged binary carries a file capability that a
// container refuses, so a plain copy of it runs.

#include <memory>
#include <string>

#include "tests/wayland/harness/compositor_process.h"
#include "tests/x11/harness/xvfb_server.h"

namespace zelvar::wtest {

class KWinSession {
 public:
  static constexpr int kOutputWidth = 1280;
  static constexpr int kOutputHeight = 720;

  KWinSession();
  ~KWinSession();
  KWinSession(const KWinSession&) = delete;
  KWinSession& operator=(const KWinSession&) = delete;

  const std::string& skip_reason() const { return kwin_->skip_reason(); }
  // The outer X server, for input and pixels.
  const std::string& outer_display() const { return xvfb_->display_name(); }
  xtest::Environment ClientEnv() const { return kwin_->ClientEnv(); }
  bool running() { return kwin_->running(); }

 private:
  std::unique_ptr<xtest::XvfbServer> xvfb_;
  std::unique_ptr<CompositorProcess> kwin_;
};

}  // namespace zelvar::wtest
