#pragma once
// Pictures and the saver window's surface on Wayland. Pictures stay in
// client memory (the compositor only ever sees finished buffers); the
// window's surface is its outputs, each holding its rectangle of the
// window's coordinates (platform/wayland/output_pixels.h).

#include <vector>

#include "platform/graphics.h"
#include "platform/image.h"
#include "platform/wayland/output_pixels.h"

namespace zelvar::platform {

// A surface over pixels held in memory.
class PixelDC final : public DeviceContext {
 public:
  explicit PixelDC(Image image) : image_(std::move(image)) {}
  const Image& image() const { return image_; }
  // Copies from another PixelDC; other sources are ignored.
  void CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                int src_y) override;

 private:
  Image image_;
};

class PixelBitmap final : public Bitmap {
 public:
  explicit PixelBitmap(const Image& image) : dc_(image) {}
  int Width() const override { return dc_.image().width; }
  int Height() const override { return dc_.image().height; }
  DeviceContext* CanvasHandle() override { return &dc_; }

 private:
  PixelDC dc_;
};

// The saver window's surface in physical pixels: every copy lands on each
// output it overlaps. With no outputs, copies go nowhere.
class WaylandWindowSurface final : public DeviceContext {
 public:
  void CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                int src_y) override;
  // The outputs copies go to; the window sets them at every layout.
  void DrawInto(std::vector<OutputPixels*> outputs) { outputs_ = std::move(outputs); }

 private:
  std::vector<OutputPixels*> outputs_;
};

}  // namespace zelvar::platform
