/*
 * Closing keys and buttons are judged from the event alone, while pointer moves and clicks depend
 * on state: Moved and Entered share the last position, and Pressed arms what Clicked uses up.
 */
#include "rain/saver_input.h"

namespace zelvar {

bool SaverInput::KeyCloses(const platform::KeyStroke& key) {
  return key.character.has_value() && !key.tab && !key.alt;
}

bool SaverInput::ButtonCloses(platform::MouseButton button) {
  using platform::MouseButton;
  return button == MouseButton::Left || button == MouseButton::Right ||
         button == MouseButton::Middle;
}

bool SaverInput::Moved(int x, int y) {
  const std::pair<int, int> position{x, y};
  if (last_pointer_ == position) return false;
  last_pointer_ = position;
  return true;
}

void SaverInput::Entered(int x, int y) {
  last_pointer_ = std::pair<int, int>{x, y};
}

void SaverInput::Pressed(platform::MouseButton button) {
  if (button == platform::MouseButton::Left) left_pressed_ = true;
}

bool SaverInput::Clicked(platform::MouseButton button, bool over_window) {
  if (button != platform::MouseButton::Left || !left_pressed_) return false;
  // Spent even on a release outside the window, so a second release inside gives no click.
  left_pressed_ = false;
  return over_window;
}

}  // namespace zelvar
