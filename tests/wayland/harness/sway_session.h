#pragma once
// A private headless sway for a test: its own runtime folder, no input
// devices, the pixman renderer. sway will not run as root, so a root test
// runs it as `nobody` and reaches its socket by path (root passes the
// folder's permissions). The program under test gets WAYLAND_DISPLAY as that
// path, no DISPLAY, and a runtime folder of its own for its guard.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/spawn.h"
#include "tests/x11/harness/temp_dir.h"

namespace zelvar::wtest {

using xtest::ChildProcess;
using xtest::Environment;
using xtest::ExitStatus;

class SwaySession {
 public:
  // Starts sway and waits for its sockets. When it cannot start here,
  // skip_reason() says why and nothing else may be used.
  SwaySession();
  ~SwaySession();
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  const std::string& skip_reason() const { return skip_reason_; }
  // The environment of a client of this compositor (the program, grim, wtype).
  Environment ClientEnv() const;
  // Starts `program` (the program under test) as a client.
  std::unique_ptr<ChildProcess> Start(const std::string& program,
                                      const std::vector<std::string>& args) const {
    return std::make_unique<ChildProcess>(program, args, ClientEnv());
  }

  // Runs swaymsg with `args`; returns its standard output, empty on failure.
  std::string Swaymsg(const std::vector<std::string>& args) const;
  // The names of the outputs now, in sway's order.
  std::vector<std::string> Outputs() const;
  // Adds a headless output; returns its name (empty on failure).
  std::string AddOutput();
  // What `output` shows now (grim), with the pointer drawn in when
  // `with_pointer`; nothing when it cannot be taken.
  std::optional<platform::Image> Screenshot(const std::string& output,
                                            bool with_pointer = false) const;
  // Types with wtype: `args` as wtype takes them. The keyboard wtype makes
  // appears when it starts; it waits a moment before the keys so that
  // clients have their keyboard by then. True when wtype succeeded.
  bool Type(const std::vector<std::string>& args) const;

  // Starts the saver full screen with `env` (ClientEnv() and more) and
  // waits until every output shows rain; a failed test when it does not come.
  std::unique_ptr<ChildProcess> StartRain(const Environment& env) const;
  std::unique_ptr<ChildProcess> StartRain() const { return StartRain(ClientEnv()); }
  // Waits until every output shows rain (so the saver is up and activated).
  bool WaitForRainEverywhere() const;

  // Stops the compositor where it is (SIGSTOP), as a stall under load
  // would, and lets it go on (SIGCONT).
  void Pause();
  void Resume();

  // Ends the compositor (SIGTERM, then SIGKILL); returns how it ended.
  ExitStatus Stop();
  bool running();

 private:
  std::unique_ptr<xtest::TempDir> root_;        // sway's runtime folder lives here
  std::unique_ptr<xtest::TempDir> client_dir_;  // the programs' runtime folder
  std::string run_dir_;
  std::string wayland_socket_;
  std::string ipc_socket_;
  std::unique_ptr<ChildProcess> sway_;
  std::string skip_reason_;
};

// Pixels that are not black.
int CountLitPixels(const platform::Image& image);
// Pixels of pure green, as the rain draws them (sway's own empty background
// is grey, so lit pixels alone do not show that the saver is up).
int CountRainPixels(const platform::Image& image);
// Pixels with any red or blue in them.
int CountOffGreenPixels(const platform::Image& image);

}  // namespace zelvar::wtest
