/*
 * Limits the reported scale, converts the logical size to physical pixels and keeps the scale only
 * when FittingScale returns it unchanged.
 */
#include "platform/wayland/output_scale.h"

#include <algorithm>
#include <climits>

#include "platform/window.h"

namespace zelvar::platform {

int BufferScale(int output_scale, int logical_width, int logical_height) {
  const int scale = std::clamp(output_scale, 1, kMaxScale);
  const auto physical = [scale](int logical) {
    // Widened before multiplying: INT_MAX times 4 does not fit an int, so the product is capped
    // instead.
    return static_cast<int>(std::min<long long>(static_cast<long long>(logical) * scale, INT_MAX));
  };
  return FittingScale(scale, physical(logical_width), physical(logical_height)) == scale ? scale
                                                                                         : 1;
}

}  // namespace zelvar::platform
