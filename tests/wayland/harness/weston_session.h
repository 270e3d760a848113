#pragma once
// A private headless weston for a test: a compositor without the layer shell,
// as GNOME's and many others are. Its own runtime folder, the headless
// backend, a socket of a name of its own. Run as `nobody` when the test runs
// as root, as the compositors of real sessions never run as root; the
// program under test reaches the socket by path, with no DISPLAY.

#include <memory>
#include <string>
#include <vector>

#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/spawn.h"
#include "tests/x11/harness/temp_dir.h"

namespace zelvar::wtest {

class WestonSession {
 public:
  // Starts weston and waits for its socket. When it cannot start here,
  // skip_reason() says why and nothing else may be used.
  WestonSession();
  ~WestonSession();
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  const std::string& skip_reason() const { return skip_reason_; }
  // The environment of a client of this compositor.
  xtest::Environment ClientEnv() const;
  bool running() { return weston_ && weston_->Running(); }

 private:
  std::unique_ptr<xtest::TempDir> root_;
  std::unique_ptr<xtest::TempDir> client_dir_;
  std::string wayland_socket_;
  std::unique_ptr<xtest::ChildProcess> weston_;
  std::string skip_reason_;
};

}  // namespace zelvar::wtest
