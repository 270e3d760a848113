#pragma once
// Copies whole cells of one picture (a glyph sheet or the eraser tile) to a
// drawing surface. Every change the rain makes on screen is one such copy.

#include <cstdint>

#include "platform/graphics.h"
#include "platform/pixel_rect.h"

namespace zelvar {

// Plain data set directly by its owner. Invariant kept by callers: for every
// Index passed to DrawCell, 0 <= Index and (Index + 1) * CellHeight <= the
// picture's height, and CellWidth <= the picture's width.
class TGraphicManager {
 public:
  std::int32_t CellWidth = 0;                   // pixels
  std::int32_t CellHeight = 0;                  // pixels
  platform::Bitmap* Bitmap = nullptr;           // not owned
  platform::DeviceContext* TargetDC = nullptr;  // not owned

  // Copies cell Index so that its top-left pixel lands on (X, Y) of TargetDC,
  // replacing every destination pixel. Allocates nothing.
  void DrawCell(std::int32_t Index, std::int32_t X, std::int32_t Y);

 private:
  struct Point {
    std::int32_t X, Y;
  };
  // SourceRect: the block of Bitmap to copy, in its pixels.
  void BlitRect(platform::PixelRect SourceRect, Point DestPoint, platform::DeviceContext* DestDC);
};

}  // namespace zelvar
