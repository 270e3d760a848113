#pragma once
// Drawing surfaces and pictures on the X server. Every copy is one
// XCopyArea between server-side drawables; pixels cross the connection only
// when a picture is uploaded.

#include <X11/Xlib.h>

#include <memory>

#include "platform/graphics.h"
#include "platform/image.h"

namespace zelvar::platform {

class X11Connection;

// A drawable of the screen's root depth, with the GC that copies into it.
// Without a connection (no server) it is a surface that drops every copy, as
// a failed GetDC's would.
class X11DrawableDC : public DeviceContext {
 public:
  X11DrawableDC(std::shared_ptr<X11Connection> connection, Drawable target);
  ~X11DrawableDC() override;
  X11DrawableDC(const X11DrawableDC&) = delete;
  X11DrawableDC& operator=(const X11DrawableDC&) = delete;

  void CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                int src_y) override;
  Drawable target() const { return target_; }

 protected:
  void set_target(Drawable target) { target_ = target; }

 private:
  std::shared_ptr<X11Connection> connection_;
  Drawable target_;
  GC gc_ = nullptr;
};

// The whole screen at screen coordinates: the root window, or the saver's
// full-screen window while it exists (a compositing manager hides what is
// drawn on the root).
class X11ScreenDC final : public X11DrawableDC {
 public:
  explicit X11ScreenDC(std::shared_ptr<X11Connection> connection);
  // None goes back to the root window.
  void DrawInto(Window window);

 private:
  Window root_ = None;
};

// A picture uploaded once into a Pixmap.
class X11Bitmap final : public Bitmap {
 public:
  // Throws std::runtime_error when the screen's visual is not TrueColor.
  X11Bitmap(std::shared_ptr<X11Connection> connection, const Image& image);
  ~X11Bitmap() override;
  X11Bitmap(const X11Bitmap&) = delete;
  X11Bitmap& operator=(const X11Bitmap&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  DeviceContext* CanvasHandle() override { return dc_.get(); }

 private:
  std::shared_ptr<X11Connection> connection_;
  int width_;
  int height_;
  Pixmap pixmap_ = None;
  std::unique_ptr<X11DrawableDC> dc_;
};

}  // namespace zelvar::platform
