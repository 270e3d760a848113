#pragma once
// The frame a window draws around its content itself where the compositor
// draws none (no xdg-decoration, or it answers client-side): a title bar with
// the caption and a close control. Also where the content goes when the
// compositor gives the window a size of its own (a kiosk filling its output,
// a maximise): centred on the window's background. Surface coordinates
// throughout; painting enlarges by the buffer scale and draws the caption at
// that scale, so the frame is as sharp as the content.

#include <string>

#include "platform/image.h"
#include "platform/wayland/raster/pixel_view.h"
#include "platform/wayland/raster/raster_font.h"

namespace zelvar::platform {

inline constexpr int kTitleBarHeight = 24;
// The close control: a square of the bar's height at its right end.
inline constexpr int kCloseControlSide = kTitleBarHeight;

enum class FramePart {
  Content,
  TitleBar,      // a press here moves the window
  CloseControl,  // a click here closes it
  Background,    // around centred content
};

struct FrameLayout {
  int width = 0;  // the whole surface
  int height = 0;
  bool title_bar = false;
  PixelRect bar;  // empty without a title bar
  PixelRect close;
  PixelRect content;

  // The part at surface position (x, y); fractions count as the pixel they
  // are in. Outside the surface: Background.
  FramePart PartAt(double x, double y) const;
};

// `content_width` x `content_height`: the window's own content. With
// `title_bar`, a bar across the top. `configured_width` x
// `configured_height`: the compositor's size, 0 where it leaves the size to
// the window; the window is never smaller than its content and bar need.
FrameLayout LayOutFrame(int content_width, int content_height, bool title_bar, int configured_width,
                        int configured_height);

// Paints everything but the content: the background and, when the layout
// has one, the title bar with `caption` and the close control.
class FramePainter {
 public:
  FramePainter(std::string caption, Rgb background);
  ~FramePainter();
  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;

  // `target` is the whole surface at `scale` (layout.width * scale wide).
  // Throws std::runtime_error when the caption's font cannot be found.
  void Paint(const PixelView& target, const FrameLayout& layout, int scale);

 private:
  std::string caption_;
  Rgb background_;
  ScaledFont font_;
};

// The part of `target` (a surface at `scale`) that shows `area` (surface
// coordinates), for painting into as a block of its own. `area` lies
// inside the surface.
PixelView SubView(const PixelView& target, const PixelRect& area, int scale);

}  // namespace zelvar::platform
