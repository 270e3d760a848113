/*
 * Forwards a block copy to the destination surface's own CopyFrom, after dropping null surfaces
 * and empty blocks.
 */
#include "platform/graphics.h"

namespace zelvar::platform {

void BitBlt(DeviceContext* dest, int x, int y, int width, int height, DeviceContext* source,
            int src_x, int src_y) {
  if (dest == nullptr || source == nullptr || width <= 0 || height <= 0) return;
  dest->CopyFrom(x, y, width, height, *source, src_x, src_y);
}

}  // namespace zelvar::platform
