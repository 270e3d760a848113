#pragma once
// The pointer over a software-painted form: which shape to show, and when a
// press and release of the left button make a click. A click is the button
// pressed over a control and released over the same control; pressed over
// one thing and released over another, or with the pointer gone from the
// window meanwhile, it is nothing.

#include "platform/form_window.h"
#include "platform/wayland/raster/form_raster.h"

namespace zelvar::platform {

class FormPointer {
 public:
  explicit FormPointer(FormRaster& raster) : raster_(raster) {}

  // The pointer entered the window or moved within it, to client
  // coordinates (x, y) (fractions of a pixel count as the pixel they are
  // in). Returns the shape to show there.
  PointerShape MoveTo(double x, double y);
  // The pointer left the window: a press in progress comes to nothing.
  void Leave();
  // The left button went down or up at the last position. A release that
  // completes a click runs the control's handler before returning.
  void Press();
  void Release();

 private:
  FormRaster& raster_;
  bool inside_ = false;
  int x_ = 0;
  int y_ = 0;
  bool pressed_ = false;
  RasterItem* pressed_item_ = nullptr;
};

}  // namespace zelvar::platform
