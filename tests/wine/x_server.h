#pragma once
// The X side of the Wine tests: a private Xvfb server, and a client of it that
// reads the screen back and sends real input through XTest.

#include <X11/Xlib.h>
#include <sys/types.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "platform/image.h"

namespace zelvar::wine_test {

// Xvfb on a display number it picks itself (-displayfd); stopped and reaped
// when the object goes away.
class Xvfb {
 public:
  // Throws std::runtime_error when the server does not come up.
  Xvfb(int width, int height);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  const std::string& display_name() const { return display_name_; }

 private:
  pid_t pid_ = -1;
  std::string display_name_;
};

struct WindowPlace {
  int x = 0;  // root coordinates of the window's top-left pixel
  int y = 0;
  int width = 0;
  int height = 0;
};

class XClient {
 public:
  // Throws std::runtime_error when the display cannot be opened.
  explicit XClient(const std::string& display_name);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  // What the screen shows now, as 0x00RRGGBB pixels.
  platform::Image Screenshot();
  // The first viewable window whose name is `name`, anywhere in the tree.
  std::optional<WindowPlace> FindWindow(const std::string& name);

  void MoveTo(int x, int y);
  void Click(int x, int y, unsigned int button = 1);
  // Press and release of the key that gives `keysym`, e.g. XK_a, XK_Return.
  void TapKey(KeySym keysym);
  // The keys pressed in order and released in reverse, e.g. Alt+F4.
  void TapChord(std::initializer_list<KeySym> keysyms);

 private:
  Display* display_;
};

}  // namespace zelvar::wine_test
