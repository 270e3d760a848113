#pragma once
// A private phoc for a test: the phone compositor (wlroots), which grants
// server-side decorations and draws none. It runs on the wlroots X11
// backend nested in a private Xvfb (see NestedCompositor): headless it
// offers no seat, so no input would reach it.

#include <memory>

#include "tests/wayland/harness/nested_compositor.h"
#include "tests/x11/harness/temp_dir.h"

namespace zelvar::wtest {

class PhocSession : public NestedCompositor {
 public:
  // The output's size: wlroots' default for an X11 output.
  static constexpr int kOutputWidth = 1024;
  static constexpr int kOutputHeight = 768;

  // Starts phoc and waits for its socket and its output. When it cannot
  // start here, skip_reason() says why and nothing else may be used.
  PhocSession();

 private:
  std::unique_ptr<xtest::TempDir> config_dir_;  // phoc.ini, readable by nobody
};

}  // namespace zelvar::wtest
