#pragma once
// What the tests' nested compositors (mutter, KWin, cage) stand on: a
// private Xvfb they show their outputs on, each output an X window at its
// top-left corner (so a position on the output is the same position on the
// Xvfb), the test's own client on it for XTest input and pixels, a runtime
// folder for the compositor and one for the program under test, and, for
// the desktops that need one, a private session bus.

#include <memory>
#include <string>

#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/spawn.h"
#include "tests/x11/harness/temp_dir.h"
#include "tests/x11/harness/x_client.h"
#include "tests/x11/harness/xvfb_server.h"

namespace zelvar::wtest {

class NestedDisplay {
 public:
  // Starts the Xvfb; error() says why when it cannot.
  NestedDisplay();
  ~NestedDisplay();
  NestedDisplay(const NestedDisplay&) = delete;
  NestedDisplay& operator=(const NestedDisplay&) = delete;

  const std::string& error() const { return error_; }
  const std::string& display_name() const;
  xtest::XClient& outer() { return *outer_; }
  // The compositor's runtime folder (mode 0700).
  const std::string& run_dir() const { return run_dir_; }
  // Starts a private session bus in run_dir(); false (and error()) when it
  // does not come up.
  bool StartBus();
  // The compositor's environment: DISPLAY, its runtime folder and HOME, the
  // bus when there is one.
  xtest::Environment CompositorEnv() const;
  // The environment of a client reaching the compositor at `socket`: no
  // DISPLAY, a runtime folder of its own.
  xtest::Environment ClientEnv(const std::string& socket) const;
  // Waits until `compositor` has made its socket `socket` (a path; empty
  // when the caller does not know it) and shows a viewable output window of
  // `width` x `height`; false when it ends first or they do not come.
  bool WaitUntilUp(xtest::ChildProcess& compositor, const std::string& socket, int width,
                   int height);
  // Lets `user` own run_dir() and pass through to it; false when it cannot.
  bool HandRunDirTo(const std::string& user);

 private:
  std::unique_ptr<xtest::XvfbServer> xvfb_;
  std::unique_ptr<xtest::XClient> outer_;
  std::unique_ptr<xtest::TempDir> root_;
  std::unique_ptr<xtest::TempDir> client_dir_;
  std::string run_dir_;
  std::string bus_address_;
  std::unique_ptr<xtest::ChildProcess> bus_;
  std::string error_;
};

// Ends `child` (SIGTERM, then SIGKILL after a while) and lets go of it.
void StopChild(std::unique_ptr<xtest::ChildProcess>& child);

}  // namespace zelvar::wtest
