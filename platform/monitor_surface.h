#pragma once
// Drawing on one monitor of a saver window in the monitor's logical pixels.
// The rain's numbers (20-pixel cells, 800, 1,980, the start grid) hold in
// logical pixels; at scale s each logical pixel is an s x s block of
// physical ones. The pictures copied here are enlarged once, by whole
// pixels, when the scene is built (ScaledBitmap), so that a copy stays one
// block transfer of physical pixels with nothing blended or filtered.

#include <memory>

#include "platform/graphics.h"
#include "platform/image.h"
#include "platform/window.h"

namespace zelvar::platform {

// A view of a window's surface onto one monitor: offsets to the monitor's
// top-left corner, multiplies every coordinate by the monitor's scale, and
// clips to the monitor's rectangle, so that nothing drawn for one monitor
// lands on its neighbour.
class MonitorSurface final : public DeviceContext {
 public:
  // `window` is the saver window's surface; it must outlive the view.
  MonitorSurface(DeviceContext* window, const Monitor& monitor);

  // (x, y), width and height in logical pixels of the monitor; the source
  // coordinates in logical pixels of a picture enlarged by the monitor's
  // scale (its CanvasHandle() at physical size).
  void CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                int src_y) override;

  const Monitor& monitor() const { return monitor_; }
  // The monitor's size in logical pixels.
  int LogicalWidth() const { return monitor_.width / monitor_.scale; }
  int LogicalHeight() const { return monitor_.height / monitor_.scale; }

 private:
  DeviceContext* window_;
  Monitor monitor_;
};

// A picture enlarged by a whole-number factor (nearest neighbour: each pixel
// an s x s block, the exact levels of the original). Its Width() and
// Height() are the original's, in logical pixels; its surface holds the
// enlarged pixels, for copies through a MonitorSurface of the same scale.
class ScaledBitmap final : public Bitmap {
 public:
  ScaledBitmap(std::unique_ptr<Bitmap> enlarged, int scale)
      : enlarged_(std::move(enlarged)), scale_(scale) {}
  int Width() const override { return enlarged_->Width() / scale_; }
  int Height() const override { return enlarged_->Height() / scale_; }
  DeviceContext* CanvasHandle() override { return enlarged_->CanvasHandle(); }
  int scale() const { return scale_; }

 private:
  std::unique_ptr<Bitmap> enlarged_;
  int scale_;
};

// `image` with every pixel made an s x s block.
Image EnlargeByWholePixels(const Image& image, int scale);

}  // namespace zelvar::platform
