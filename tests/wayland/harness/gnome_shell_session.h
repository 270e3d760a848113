#pragma once
// A GNOME session for a test, as a user has it: gnome-shell nested in a
// private Xvfb (as MutterSession, with its lock shield and Activities
// overview), gnome-session for the session's idle and presence (no
// components, no autostart programs), a private session bus and a private
// stand-in for the system bus, where a display manager and a login manager
// stand-in (display_manager.py) let the shell lock and its real unlock
// dialog unlock with one password. Settings live in a private HOME (dconf);
// the blank and lock delay is the desktop's own `idle-delay`. The shell
// starts in the overview.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/wayland/harness/nested_compositor.h"

namespace zelvar::wtest {

struct GnomeShellOptions {
  int monitor_width = 1280;  // one monitor, physical pixels
  int monitor_height = 720;
  // org.gnome.desktop.session idle-delay: after so many idle seconds the
  // shell blanks (and locks, with `lock`); 0: never.
  unsigned idle_delay_seconds = 0;
  bool lock = true;                    // org.gnome.desktop.screensaver lock-enabled, lock-delay 0
  std::string password = "raintest";  // the one the unlock dialog takes (letters, digits)
};

class GnomeShellSession : public NestedCompositor {
 public:
  explicit GnomeShellSession(const GnomeShellOptions& options = {});
  ~GnomeShellSession();

  const GnomeShellOptions& options() const { return options_; }
  // org.gnome.ScreenSaver's GetActive: the shield is up (blanked or
  // locked); nothing when the shell does not answer.
  std::optional<bool> ShieldActive() const;
  // org.gnome.Shell's OverviewActive; nothing when the shell does not answer.
  std::optional<bool> OverviewActive() const;
  // Wakes the shield and types `password` (letters and digits) and Return
  // into the real unlock dialog, as a user does, with XTest on the outer X
  // server; true once the shield is gone.
  bool Unlock(const std::string& password);
  // What the display manager and login manager stand-in have been asked.
  std::string ServicesLog() const;

 private:
  // Runs `gdbus call` on the session bus as the session's user; its output
  // ("(true,)"), or nothing when the call fails.
  std::optional<std::string> Call(const std::string& destination, const std::string& path,
                                  const std::string& method,
                                  const std::vector<std::string>& args = {}) const;
  // Whether the unlock dialog's verifier waits for a password.
  bool VerifierAsking() const;
  std::string StartServices();
  void StartSessionManager();

  GnomeShellOptions options_;
  std::unique_ptr<xtest::ChildProcess> services_;
  std::unique_ptr<xtest::ChildProcess> session_manager_;
};

}  // namespace zelvar::wtest
