#include <algorithm>
#include <climits>

#include "platform/window.h"

namespace zelvar::platform {

int FittingScale(int scale, int width, int height) {
  const int by_size = std::min(width, height) / kScaleCellPixels;
  return std::max(1, std::min({scale, kMaxScale, by_size}));
}

int ScaleForDpi(int dpi) {
  if (dpi <= 0) return 1;
  // Nearest whole number, halves up: (dpi + 48) div 96; 64-bit, as any int
  // may come from a resource database.
  const long long rounded = (static_cast<long long>(dpi) + 48) / 96;
  return FittingScale(static_cast<int>(std::min<long long>(rounded, INT_MAX)), INT_MAX, INT_MAX);
}

}  // namespace zelvar::platform
