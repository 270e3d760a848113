#pragma once
// The test's own connection to the X server: real input through XTest, the
// screen's pixels read back, and the windows other clients show.
//
// Test files include <gtest/gtest.h> before this header: X.h defines macros
// (None, Bool, Status) that break GoogleTest's headers.

#include <X11/Xlib.h>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"

namespace zelvar::xtest {

struct WindowGeometry {
  int x = 0;  // relative to the root window
  int y = 0;
  int width = 0;
  int height = 0;
};

class XClient {
 public:
  // Connects to `display_name`; throws std::runtime_error when it cannot or
  // when the server lacks XTest.
  explicit XClient(const std::string& display_name);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  Display* display() const { return display_; }
  Window root() const;
  int width() const;
  int height() const;

  // --- Input, as from the keyboard and the mouse (XTest); each call waits
  // until the server has taken it. -----------------------------------------
  void KeyDown(KeySym keysym);
  void KeyUp(KeySym keysym);
  // Presses the modifiers in order, taps the key, releases them in reverse;
  // e.g. TapKey(XK_c, {XK_Control_L}).
  void TapKey(KeySym keysym, std::initializer_list<KeySym> modifiers = {});
  void ButtonDown(unsigned int button);
  void ButtonUp(unsigned int button);
  void ClickButton(unsigned int button);  // press and release
  // Moves the pointer to (x, y) on the screen.
  void MoveTo(int x, int y);
  // Whether the pointer's current image has any visible pixel (XFixes).
  bool PointerShown();

  // --- Pixels ---------------------------------------------------------------
  // What the screen shows, as 0x00RRGGBB.
  platform::Image GrabScreen();
  // A part of the screen.
  platform::Image GrabArea(int x, int y, int width, int height);

  // --- Windows --------------------------------------------------------------
  // Every window below the root (frames and their clients included), depth first.
  std::vector<Window> AllWindows();
  // The first window whose WM_NAME or _NET_WM_NAME is `name`.
  std::optional<Window> FindWindowByName(const std::string& name);
  // Mapped top-level windows (children of the root) that are override-redirect.
  std::vector<Window> OverrideRedirectWindows();
  std::string WindowName(Window window);
  bool IsWindowViewable(Window window);
  WindowGeometry Geometry(Window window);
  // Asks the window to close as a window manager's close button does.
  void SendDeleteWindow(Window window);

 private:
  KeyCode CodeOf(KeySym keysym);

  Display* display_ = nullptr;
};

}  // namespace zelvar::xtest
