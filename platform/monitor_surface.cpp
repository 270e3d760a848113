/*
 * Turns copies in a monitor's logical pixels into clipped copies in the window's physical ones.
 */
#include "platform/monitor_surface.h"

#include <algorithm>

#include "platform/image.h"

namespace zelvar::platform {

MonitorSurface::MonitorSurface(DeviceContext* window, const Monitor& monitor)
    : window_(window), monitor_(monitor) {
  // LogicalWidth() and LogicalHeight() divide by the scale, so it must not be 0.
  if (monitor_.scale < 1) monitor_.scale = 1;
}

void MonitorSurface::CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                              int src_y) {
  if (window_ == nullptr) return;
  const long long s = monitor_.scale;
  // Physical rectangle on the window; 64-bit so that far-off blocks cannot
  // wrap into the monitor.
  long long px = monitor_.left + x * s;
  long long py = monitor_.top + y * s;
  long long pw = width * s;
  long long ph = height * s;
  long long sx = src_x * s;
  long long sy = src_y * s;
  const long long right = static_cast<long long>(monitor_.left) + monitor_.width;
  const long long bottom = static_cast<long long>(monitor_.top) + monitor_.height;
  // The source start moves with the cut edge, or the picture would shift. With left 9, scale 3, x
  // = -4 and width 10, px is -3 and the cut 12: px becomes 9, sx grows by 12 and pw falls from 30
  // to 18.
  if (px < monitor_.left) {
    const long long cut = monitor_.left - px;
    px += cut;
    sx += cut;
    pw -= cut;
  }
  if (py < monitor_.top) {
    const long long cut = monitor_.top - py;
    py += cut;
    sy += cut;
    ph -= cut;
  }
  pw = std::min(pw, right - px);
  ph = std::min(ph, bottom - py);
  // Blocks wholly off the monitor end here. Past this point the target rectangle lies within the
  // monitor, so its values fit an int.
  if (pw <= 0 || ph <= 0) return;
  window_->CopyFrom(static_cast<int>(px), static_cast<int>(py), static_cast<int>(pw),
                    static_cast<int>(ph), source, static_cast<int>(sx), static_cast<int>(sy));
}

Image EnlargeByWholePixels(const Image& image, int scale) {
  if (scale <= 1) return image;
  return ScaleNearest(image, image.width * scale, image.height * scale);
}

}  // namespace zelvar::platform
