/*
 * Divides a window's surface into title bar, close control, content and background, and paints all
 * but the content. LayOutFrame computes the rectangles once in surface coordinates; PartAt tests
 * pointer positions against them and Paint multiplies the same rectangles by the buffer scale, so
 * what is seen and what is pressed agree. The content's owner can draw through SubView, which
 * narrows the target to one rectangle.
 */
#include "platform/wayland/raster/window_frame.h"

#include <algorithm>

#include "platform/form_window.h"
#include "platform/wayland/raster/raster_font.h"

namespace zelvar::platform {
namespace {

// The classic scheme's active caption: white bold text on navy.
constexpr Rgb kBarColour = MakeRgb(10, 36, 106);
constexpr Rgb kCaptionColour = MakeRgb(255, 255, 255);
constexpr int kCaptionHeight = 13;  // pixels at scale 1
constexpr int kCaptionIndent = 6;
// The close control's cross stands this far inside its square.
constexpr int kCrossInset = 7;

// Right and bottom edges are excluded, so touching rectangles share no point and an empty one
// contains none.
bool Inside(const PixelRect& rect, double x, double y) {
  return x >= rect.left && x < rect.left + rect.width && y >= rect.top &&
         y < rect.top + rect.height;
}

// Two diagonals across `square`, each `thickness` pixels to a row.
void Cross(const PixelView& target, const PixelRect& square, int thickness, Rgb colour) {
  const int side = square.right() - square.left;
  // Centres the stroke on offset 0: thickness 1 accepts only 0, 2 accepts -1 and 0, and 3 accepts
  // -1 to 1.
  const auto on_stroke = [thickness](int offset) {
    const int shifted = offset + thickness / 2;
    return shifted >= 0 && shifted < thickness;
  };
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // The falling diagonal has x equal to y, the rising one x + y equal to side - 1. With side
      // 10, the top row is marked at 0 and 9.
      if (on_stroke(x - y) || on_stroke(x + y - (side - 1))) {
        const int tx = square.left + x;
        const int ty = square.top + y;
        // At does no bounds check, so pixels beyond the target are dropped here.
        if (tx >= 0 && tx < target.width && ty >= 0 && ty < target.height) {
          target.At(tx, ty) = colour;
        }
      }
    }
  }
}

FontSpec CaptionFont() {
  FontSpec font;
  font.face = "Arial";
  font.height_px = kCaptionHeight;
  font.bold = true;
  return font;
}

}  // namespace

FramePart FrameLayout::PartAt(double x, double y) const {
  // The close control lies within the bar, so it must be tested first or it would be reported as
  // TitleBar.
  if (Inside(close, x, y)) return FramePart::CloseControl;
  if (Inside(bar, x, y)) return FramePart::TitleBar;
  if (Inside(content, x, y)) return FramePart::Content;
  return FramePart::Background;
}

FrameLayout LayOutFrame(int content_width, int content_height, bool title_bar, int configured_width,
                        int configured_height) {
  FrameLayout layout;
  layout.title_bar = title_bar;
  const int bar_height = title_bar ? kTitleBarHeight : 0;
  // Room for the close control and a little caption even for tiny content.
  const int natural_width =
      title_bar ? std::max(content_width, 3 * kCloseControlSide) : content_width;
  // A configured size of 0 loses to the natural size, as does any that is too small.
  layout.width = std::max(natural_width, configured_width);
  layout.height = std::max(content_height + bar_height, configured_height);
  if (title_bar) {
    layout.bar = PixelRect{0, 0, layout.width, bar_height};
    layout.close = PixelRect{layout.width - kCloseControlSide, 0, kCloseControlSide, bar_height};
  }
  // Half the spare room goes before the content; an odd pixel ends up right or below. In 1000 x
  // 600 with a bar, content of 292 x 186 starts at 354 and at 24 + 390 / 2 = 219.
  layout.content = PixelRect{(layout.width - content_width) / 2,
                             bar_height + (layout.height - bar_height - content_height) / 2,
                             content_width, content_height};
  return layout;
}

// No font is opened here; that waits for the first Paint with a title bar.
FramePainter::FramePainter(std::string caption, Rgb background)
    : caption_(std::move(caption)), background_(background), font_(CaptionFont()) {}

FramePainter::~FramePainter() = default;

void FramePainter::Paint(const PixelView& target, const FrameLayout& layout, int scale) {
  scale = std::max(scale, 1);
  // The background only where the content does not cover it.
  const PixelRect content = layout.content.Scaled(scale);
  const PixelRect below_bar = PixelRect::FromEdges(0, layout.bar.Scaled(scale).bottom(),
                                                   layout.width * scale, layout.height * scale);
  // Four strips surround the content: above and below at full width, then left and right at the
  // content's height. They are empty where the content meets the edge.
  FillBox(target,
          PixelRect::FromEdges(below_bar.left, below_bar.top, below_bar.right(), content.top),
          background_);
  FillBox(
      target,
      PixelRect::FromEdges(below_bar.left, content.bottom(), below_bar.right(), below_bar.bottom()),
      background_);
  FillBox(target, PixelRect::FromEdges(below_bar.left, content.top, content.left, content.bottom()),
          background_);
  FillBox(target,
          PixelRect::FromEdges(content.right(), content.top, below_bar.right(), content.bottom()),
          background_);
  if (!layout.title_bar) return;

  const PixelRect bar = layout.bar.Scaled(scale);
  FillBox(target, bar, kBarColour);
  RasterFont& font = font_.At(scale);
  const PixelRect close = layout.close.Scaled(scale);
  // The clip stops short of the close control, so a long caption is cut off there: in a bar 292
  // wide at scale 1, at 268 - 6 = 262.
  const PixelRect caption_area =
      PixelRect::FromEdges(bar.left, bar.top, close.left - kCaptionIndent * scale, bar.bottom());
  font.Draw(target, caption_area, bar.left + kCaptionIndent * scale,
            bar.top + (bar.bottom() - bar.top - font.LineHeight()) / 2, caption_, kCaptionColour);
  const int inset = kCrossInset * scale;
  // The inset leaves a square of 24 - 2 * 7 = 10 pixels at scale 1 and 20 at scale 2, with strokes
  // as thick as the scale.
  Cross(target,
        PixelRect::FromEdges(close.left + inset, close.top + inset, close.right() - inset,
                             close.bottom() - inset),
        scale, kCaptionColour);
}

PixelView SubView(const PixelView& target, const PixelRect& area, int scale) {
  // Nothing is copied: the view points into the target's pixels and lasts no longer than they do.
  // It keeps the target's stride, since its rows are still that far apart.
  return PixelView{&target.At(area.left * scale, area.top * scale), area.width * scale,
                   area.height * scale, target.stride};
}

}  // namespace zelvar::platform
