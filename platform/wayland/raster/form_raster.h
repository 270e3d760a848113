#pragma once
// A form window's client area painted in software, for display servers that
// take finished pixels (Wayland's shared-memory buffers): the background
// colour, then each picture and label in the order they were added. It also
// answers which control a point is over, for the pointer shape and clicks.
// Nothing here talks to a display server.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/form_window.h"
#include "platform/image.h"
#include "platform/wayland/raster/pixel_view.h"

namespace zelvar::platform {

class RasterFont;

// What the painter and the window need of every control, beside the
// Control (or Label) face the form code sees.
class RasterItem {
 public:
  virtual ~RasterItem() = default;
  // Where the control is, in client coordinates.
  virtual PixelRect Bounds() const = 0;
  virtual PointerShape Pointer() const = 0;
  // Paints the control at `scale` (each client pixel an s x s block of
  // `target`), changing only pixels inside both its bounds enlarged by the
  // scale (for a label: as wide and high as its text measures at that scale,
  // centred there) and `clip` (client coordinates) enlarged by the scale.
  virtual void Paint(const PixelView& target, const PixelRect& clip, int scale) = 0;
  // A completed click on the control: runs its handler, if it has one.
  virtual void Click() = 0;
};

class FormRaster {
 public:
  // A client area of width x height pixels filled with `background`.
  FormRaster(int width, int height, Rgb background);
  ~FormRaster();
  FormRaster(const FormRaster&) = delete;
  FormRaster& operator=(const FormRaster&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Controls sized to their content; the raster owns them. Labels use the
  // desktop's match for `font`; AddLabel throws std::runtime_error when
  // there is none.
  Control& AddImage(const Image& picture, int left, int top);
  Label& AddLabel(const std::string& caption, const FontSpec& font, int left, int top);

  // Paints the whole client area into `target`, which is at least
  // Width() x Height() times `scale`. At a scale above 1 the pictures are
  // enlarged by whole pixels and the labels drawn with their font at
  // `scale` times its height, so that they are as sharp as at scale 1.
  void Paint(const PixelView& target, int scale = 1);

  // The control a pointer at (x, y) is over: the one painted last there;
  // null over the background and outside the client area (where controls
  // sticking out are cut off).
  RasterItem* ItemAt(int x, int y);
  PointerShape PointerAt(int x, int y);

  // Called whenever a control moves or a label's text changes, so the
  // window can repaint.
  void SetOnChange(std::function<void()> on_change) { on_change_ = std::move(on_change); }

 private:
  void Changed();

  int width_;
  int height_;
  Rgb background_;
  std::vector<std::unique_ptr<RasterItem>> items_;  // in painting order
  std::function<void()> on_change_;
};

}  // namespace zelvar::platform
