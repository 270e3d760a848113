/*
 * Turns button presses and releases into MouseDown and Click, with one flag carrying a left press
 * over to its release.
 */
#include "platform/linux/pointer_buttons.h"

namespace zelvar::platform {

void PointerButtons::Press(std::optional<MouseButton> button, int x, int y) {
  if (!button) return;
  if (*button == MouseButton::Left) left_pressed_ = true;
  events_.MouseDown(*button, x, y);
}

void PointerButtons::Release(std::optional<MouseButton> button, bool over_window) {
  // An empty button is unequal to Left, so it stops here too.
  if (button != MouseButton::Left || !left_pressed_) return;
  left_pressed_ = false;
  if (over_window) events_.Click();
}

}  // namespace zelvar::platform
