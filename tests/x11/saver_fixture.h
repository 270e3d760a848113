#pragma once
// What the saver's X11 tests share: a private Xvfb, the test's own client on
// it, a private runtime folder for the single-instance guard, and ways to
// start the program and to see its window and its rain.

// GoogleTest before Xlib: X.h's macros (None, Bool, Status) break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/program_env.h"
#include "tests/x11/harness/temp_dir.h"
#include "tests/x11/harness/wait.h"
#include "tests/x11/harness/x_client.h"
#include "tests/x11/harness/xvfb_server.h"

namespace zelvar::xtest {

inline constexpr const char* kSaverTitle = "Zelvar Screensaver";

// Pixels that show part of a glyph: any colour but black.
inline int CountLitPixels(const platform::Image& image) {
  int lit = 0;
  for (const platform::Rgb pixel : image.pixels) lit += pixel != 0 ? 1 : 0;
  return lit;
}

class SaverSession {
 public:
  explicit SaverSession(int width = 1024, int height = 768)
      : server_(width, height), client_(std::make_unique<XClient>(server_.display_name())) {}

  XvfbServer& server() { return server_; }
  XClient& client() { return *client_; }
  // Closes the test's connection, e.g. before the server is made to go away
  // (Xlib ends a process whose connection breaks).
  void Disconnect() { client_.reset(); }
  Environment Env() const { return ProgramEnvironment(server_.display_name(), runtime_.path()); }

  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args) {
    return std::make_unique<ChildProcess>(ZELVAR_EXE, args, Env());
  }

  // The saver's windows now shown: override-redirect top-level windows with its title.
  std::vector<Window> SaverWindows() {
    std::vector<Window> found;
    for (const Window window : client_->OverrideRedirectWindows()) {
      if (client_->WindowName(window) == kSaverTitle) found.push_back(window);
    }
    return found;
  }

  // Waits until a saver window is shown and its rain has begun (so the
  // window has been activated and holds the keyboard and the pointer).
  std::optional<Window> WaitForRain() {
    std::optional<Window> window;
    const bool shown = WaitUntil([&] {
      const std::vector<Window> windows = SaverWindows();
      if (windows.empty()) return false;
      window = windows.front();
      return CountLitPixels(client_->GrabScreen()) > 0;
    });
    return shown ? window : std::nullopt;
  }

  // Waits until the screen has changed twice: by then the saver has handled
  // every event that reached it before the call (events come before ticks).
  bool WaitForTwoTicks() {
    for (int i = 0; i < 2; ++i) {
      const platform::Image before = client_->GrabScreen();
      if (!WaitUntil([&] { return client_->GrabScreen().pixels != before.pixels; })) return false;
    }
    return true;
  }

 private:
  XvfbServer server_;
  TempDir runtime_;
  std::unique_ptr<XClient> client_;
};

}  // namespace zelvar::xtest
