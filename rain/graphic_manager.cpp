#include "rain/graphic_manager.h"

namespace zelvar {

void TGraphicManager::DrawCell(std::int32_t Index, std::int32_t X, std::int32_t Y) {
  const std::int32_t top = Index * CellHeight;
  BlitRect(Rect{0, top, CellWidth, top + CellHeight}, Point{X, Y}, TargetDC);
}

void TGraphicManager::BlitRect(Rect SourceRect, Point DestPoint, platform::DeviceContext* DestDC) {
  platform::BitBlt(DestDC, DestPoint.X, DestPoint.Y, SourceRect.Right - SourceRect.Left,
                   SourceRect.Bottom - SourceRect.Top, Bitmap->CanvasHandle(), SourceRect.Left,
                   SourceRect.Top);
}

}  // namespace zelvar
