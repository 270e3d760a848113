#pragma once
// The saver's buttons as both Linux backends deliver them: a press of the
// left, right or middle button is MouseDown; a left release that follows a
// left press made over the window is Click. Each backend maps its own
// button codes (X's Button1..3, evdev's BTN_LEFT..) and says whether the
// release came over the window.

#include <optional>

#include "platform/window.h"

namespace zelvar::platform {

class PointerButtons {
 public:
  explicit PointerButtons(FormEvents& events) : events_(events) {}

  // `button`: nothing for a button the saver does not handle (wheel, side
  // buttons), which raises nothing.
  void Press(std::optional<MouseButton> button, int x, int y);
  void Release(std::optional<MouseButton> button, bool over_window);

 private:
  FormEvents& events_;
  bool left_pressed_ = false;  // a left press over the window awaits its release
};

}  // namespace zelvar::platform
