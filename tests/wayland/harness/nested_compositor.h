#pragma once
// A compositor started for one test, as every nested one here is: shown in
// a private Xvfb (its outputs X windows at the top-left corner, so a
// position on an output is the same position on the Xvfb; the test's own
// client on it for XTest input and pixels) or headless; its own runtime
// folder and, for the desktops that want one, a private session bus; run as
// `nobody` when the test runs as root (compositors of real sessions never
// run as root, and some refuse it); waited for until it serves clients. The
// sessions (mutter, KWin, weston, cage) say which program with which
// arguments; this does the rest the same way for each.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/spawn.h"
#include "tests/x11/harness/temp_dir.h"
#include "tests/x11/harness/wait.h"
#include "tests/x11/harness/x_client.h"
#include "tests/x11/harness/xvfb_server.h"

namespace zelvar::wtest {

struct CompositorLaunch {
  std::string program;  // a name on PATH
  std::vector<std::string> args;
  xtest::Environment env;  // DISPLAY, WAYLAND_DISPLAY and the runtime folder are set here
  // The name of the Wayland socket it makes in its runtime folder; empty
  // when it takes the first free wayland-N.
  std::string socket;
  // A text its standard error shows once it serves clients, where the
  // socket comes long before that (mutter's comes before its Xwayland).
  std::string ready_line;
  // An output window of this size (physical pixels) it shows on the Xvfb
  // once it draws; 0 x 0: not waited for.
  xtest::ScreenSize output;
  bool session_bus = false;
  // A second private bus standing in for the system bus
  // (DBUS_SYSTEM_BUS_ADDRESS of the compositor and of every session
  // program), for the services a desktop finds there.
  bool system_bus = false;
  // Variables every program of the session gets (the compositor, the
  // session's own programs and the clients started with SessionEnv).
  std::vector<std::pair<std::string, std::string>> session_vars;
  // Runs once the buses are up, before the compositor starts (services it
  // must find at its start); returns why the session cannot start, or "".
  std::function<std::string()> before_compositor;
  // Run a plain copy of the program (one whose file capabilities a
  // container refuses loses them in the copy).
  bool copy_program = false;
  // End its own children with it (cage leaves its first client behind).
  bool end_children = false;
  std::chrono::milliseconds patience = 2 * xtest::kPatience;
};

class NestedCompositor {
 public:
  // Starts the Xvfb of `outer` size, or none for a headless compositor;
  // skip_reason() says why when it cannot.
  explicit NestedCompositor(std::optional<xtest::ScreenSize> outer);
  // Virtual: tests hold a session of any kind through this base.
  virtual ~NestedCompositor();
  NestedCompositor(const NestedCompositor&) = delete;
  NestedCompositor& operator=(const NestedCompositor&) = delete;

  // Empty once it runs; else why it cannot here (then nothing else may be used).
  const std::string& skip_reason() const { return skip_reason_; }
  bool running() { return process_ && process_->Running(); }
  pid_t pid() const { return process_ ? process_->pid() : -1; }
  // What it has written on standard error so far.
  std::string Log() const { return process_ ? process_->Stderr() : ""; }
  // The compositor's runtime folder (mode 0700).
  const std::string& run_dir() const { return run_dir_; }
  // The name of the user the session's programs run as (`nobody` when the
  // test runs as root); known once Start has begun.
  std::string SessionUserName() const;
  // The outer X server, for input and pixels (only when nested).
  const std::string& outer_display() const { return xvfb_->display_name(); }
  xtest::XClient& outer() { return *outer_; }
  // The environment of a client: WAYLAND_DISPLAY as the socket's path, no
  // DISPLAY, a runtime folder of its own.
  xtest::Environment ClientEnv() const;
  // The environment of a program of the session itself (one that talks to
  // the compositor on the session bus too): the compositor's runtime folder,
  // HOME and bus, WAYLAND_DISPLAY as the socket's path, no DISPLAY.
  xtest::Environment SessionEnv() const;
  // Starts `program` as the compositor's user, so that the session bus
  // (which lets only its own user in) takes it.
  std::unique_ptr<xtest::ChildProcess> StartAsSessionUser(const std::string& program,
                                                          std::vector<std::string> args,
                                                          const xtest::Environment& env) const;

 protected:
  // Starts the compositor and waits until it serves clients; skip_reason()
  // says why when it does not. Once only, after the constructor.
  void Start(CompositorLaunch launch);
  // `env` with the session's runtime folder, HOME, buses, X server and
  // session variables.
  xtest::Environment CompositorEnv(xtest::Environment env = {}) const;
  // Marks the session as unusable (skip_reason()) after Start.
  void Fail(std::string reason) { skip_reason_ = std::move(reason); }
  // Makes `path` a folder of the session's user (mode 0700); false when it
  // cannot.
  bool MakeSessionFolder(const std::string& path) const;
  // Writes `text` into the file `path`, owned by the session's user.
  bool WriteSessionFile(const std::string& path, const std::string& text) const;

 private:
  void Stop();
  // Starts a bus listening on `socket`; its address, or "" with
  // skip_reason_ set.
  std::string StartBus(std::unique_ptr<xtest::ChildProcess>& bus, const std::string& socket,
                       const std::string& what);

  std::unique_ptr<xtest::XvfbServer> xvfb_;
  std::unique_ptr<xtest::XClient> outer_;
  std::unique_ptr<xtest::TempDir> root_;
  std::unique_ptr<xtest::TempDir> client_dir_;
  std::string run_dir_;
  std::string socket_path_;
  std::string bus_address_;
  std::string system_bus_address_;
  std::vector<std::pair<std::string, std::string>> session_vars_;
  bool as_nobody_ = false;
  std::unique_ptr<xtest::ChildProcess> bus_;
  std::unique_ptr<xtest::ChildProcess> system_bus_;
  std::unique_ptr<xtest::ChildProcess> process_;
  bool end_children_ = false;
  std::string skip_reason_;
};

}  // namespace zelvar::wtest
