/*
 * Remembers the last position and the item pressed, and looks the item up again on release to
 * compare the two.
 */
#include "platform/wayland/raster/form_pointer.h"

#include <cmath>

namespace zelvar::platform {

PointerShape FormPointer::MoveTo(double x, double y) {
  inside_ = true;
  // Rounds down, not towards zero: -0.5 becomes -1, outside the form, where a plain cast would
  // give 0.
  x_ = static_cast<int>(std::floor(x));
  y_ = static_cast<int>(std::floor(y));
  return raster_.PointerAt(x_, y_);
}

void FormPointer::Leave() {
  inside_ = false;
  pressed_ = false;
  pressed_item_ = nullptr;
}

void FormPointer::Press() {
  pressed_ = true;
  pressed_item_ = inside_ ? raster_.ItemAt(x_, y_) : nullptr;
}

void FormPointer::Release() {
  RasterItem* pressed_item = pressed_item_;
  const bool was_pressed = pressed_;
  // Cleared before Click() runs, so a handler that re-enters this object finds no press pending.
  pressed_ = false;
  pressed_item_ = nullptr;
  if (!was_pressed || !inside_ || pressed_item == nullptr) return;
  if (raster_.ItemAt(x_, y_) == pressed_item) pressed_item->Click();
}

}  // namespace zelvar::platform
