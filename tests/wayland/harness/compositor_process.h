#pragma once
// A compositor started for one test: its own runtime folder, optionally a
// private session bus (mutter and KWin want one), run as `nobody` when the
// test runs as root (compositors of real sessions never run as root), and
// waited for until its Wayland socket appears. The sessions (weston, mutter,
// KWin) say which program with which arguments; this does the rest the same
// way for each.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/spawn.h"
#include "tests/x11/harness/temp_dir.h"

namespace zelvar::wtest {

struct CompositorLaunch {
  std::string program;  // a name on PATH
  std::vector<std::string> args;
  xtest::Environment env;  // DISPLAY, WAYLAND_DISPLAY and the runtime folder are set here
  std::string socket;      // the name of the Wayland socket it makes
  // A text its standard error shows once it serves clients, where the
  // socket comes long before that (mutter's comes before its Xwayland).
  std::string ready_line;
  std::optional<std::string> display;  // the X server it nests in
  bool session_bus = false;
  // Run a plain copy of the program (one whose file capabilities a
  // container refuses loses them in the copy).
  bool copy_program = false;
};

class CompositorProcess {
 public:
  explicit CompositorProcess(CompositorLaunch launch);
  ~CompositorProcess();
  CompositorProcess(const CompositorProcess&) = delete;
  CompositorProcess& operator=(const CompositorProcess&) = delete;

  // Empty once it runs; else why it cannot here (then nothing else may be used).
  const std::string& skip_reason() const { return skip_reason_; }
  const std::string& run_dir() const { return run_dir_; }
  const std::string& socket_path() const { return socket_path_; }
  bool running() { return process_ && process_->Running(); }
  // What it has written on standard error so far.
  std::string Log() const { return process_ ? process_->Stderr() : ""; }
  // The environment of a client: WAYLAND_DISPLAY as the socket's path, no
  // DISPLAY, a runtime folder of its own.
  xtest::Environment ClientEnv() const;

 private:
  std::unique_ptr<xtest::TempDir> root_;
  std::unique_ptr<xtest::TempDir> client_dir_;
  std::string run_dir_;
  std::string socket_path_;
  std::unique_ptr<xtest::ChildProcess> bus_;
  std::unique_ptr<xtest::ChildProcess> process_;
  std::string skip_reason_;
};

}  // namespace zelvar::wtest
