/*
 * Turns a cell index into a source rectangle, with cells stacked downwards from the picture's top,
 * and copies that block to the target: index 39 with 20-pixel cells starts at row 780.
 */
#include "rain/graphic_manager.h"

namespace zelvar {

void TGraphicManager::DrawCell(std::int32_t Index, std::int32_t X, std::int32_t Y) {
  const std::int32_t top = Index * CellHeight;
  BlitRect(platform::PixelRect::FromEdges(0, top, CellWidth, top + CellHeight), Point{X, Y},
           TargetDC);
}

void TGraphicManager::BlitRect(platform::PixelRect SourceRect, Point DestPoint,
                               platform::DeviceContext* DestDC) {
  platform::BitBlt(DestDC, DestPoint.X, DestPoint.Y, SourceRect.width, SourceRect.height,
                   Bitmap->CanvasHandle(), SourceRect.left, SourceRect.top);
}

}  // namespace zelvar
