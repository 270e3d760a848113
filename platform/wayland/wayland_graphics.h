#pragma once
// Pictures and the screen surface on Wayland. Pictures stay in client memory
// (the compositor only ever sees finished buffers); the screen is the saver's
// outputs, each holding its part of the layout (platform/wayland/output_pixels.h).
// Without a saver on screen, copies to the screen go nowhere.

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

// The whole screen: every copy lands on each output it overlaps.
class WaylandScreenDC final : public DeviceContext {
 public:
  void CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                int src_y) override;
  // The outputs copies go to; the saver window sets them while it shows.
  void DrawInto(std::vector<OutputPixels*> outputs) { outputs_ = std::move(outputs); }

 private:
  std::vector<OutputPixels*> outputs_;
};

}  // namespace zelvar::platform
