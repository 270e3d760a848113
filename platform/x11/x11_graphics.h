#pragma once
// Drawing surfaces and pictures on the X server. Every copy is one
// XCopyArea between server-side drawables; pixels cross the connection only
// when a picture is uploaded.

#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "platform/graphics.h"
#include "platform/image.h"

namespace zelvar::platform {

class X11Connection;

// A drawable with the GC that copies into it; of the screen's default visual,
// depth and colour map unless given others (a host's window). Without a
// connection (no server) it is a surface that drops every copy.
class X11DrawableDC : public DeviceContext {
 public:
  // Copies land only on `target` itself, never over its child windows.
  X11DrawableDC(std::shared_ptr<X11Connection> connection, Drawable target);
  X11DrawableDC(std::shared_ptr<X11Connection> connection, Drawable target, Visual* visual,
                int depth, Colormap colormap);
  ~X11DrawableDC() override;
  X11DrawableDC(const X11DrawableDC&) = delete;
  X11DrawableDC& operator=(const X11DrawableDC&) = delete;

  void CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                int src_y) override;
  Drawable target() const { return target_; }
  // Fills the rectangle with black.
  void FillBlack(int x, int y, int width, int height);

 protected:
  // The drawable to copy from into a surface of `visual`, `depth` and `colormap`.
  virtual Drawable SourceFor(Visual* visual, int depth, Colormap colormap);

 private:
  void MakeGC();

  std::shared_ptr<X11Connection> connection_;
  Drawable target_;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Colormap colormap_ = None;
  GC gc_ = nullptr;
};

// A picture uploaded once into a Pixmap of the screen's default visual, and
// once more for each other visual, depth and colour map it is copied into (a
// host's window may have its own).
class X11Bitmap final : public Bitmap {
 public:
  X11Bitmap(std::shared_ptr<X11Connection> connection, const Image& image);
  ~X11Bitmap() override;
  X11Bitmap(const X11Bitmap&) = delete;
  X11Bitmap& operator=(const X11Bitmap&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  DeviceContext* CanvasHandle() override;

 private:
  class PictureDC;

  std::shared_ptr<X11Connection> connection_;
  int width_;
  int height_;
  std::unique_ptr<PictureDC> dc_;
};

}  // namespace zelvar::platform
