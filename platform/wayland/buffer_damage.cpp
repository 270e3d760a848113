#include "platform/wayland/buffer_damage.h"

#include <algorithm>

namespace zelvar::platform {
namespace {

void AddUnique(std::vector<PixelRect>& to, const std::vector<PixelRect>& from) {
  for (const PixelRect& r : from) {
    if (std::find(to.begin(), to.end(), r) == to.end()) to.push_back(r);
  }
}

}  // namespace

int BufferDamage::AddBuffer() {
  slots_.push_back(Slot{});
  return static_cast<int>(slots_.size()) - 1;
}

std::vector<PixelRect> BufferDamage::Present(int slot, const std::vector<PixelRect>& frame) {
  for (int i = 0; i < buffer_count(); ++i) {
    if (i == slot) continue;
    Slot& other = slots_[static_cast<std::size_t>(i)];
    if (other.whole) continue;
    AddUnique(other.lag, frame);
    if (other.lag.size() > kMaxLagRects) {
      other.whole = true;
      other.lag.clear();
    }
  }
  Slot& target = slots_.at(static_cast<std::size_t>(slot));
  std::vector<PixelRect> copy;
  if (target.whole) {
    copy.push_back(whole_);
  } else {
    copy.swap(target.lag);
    AddUnique(copy, frame);
  }
  target.whole = false;
  target.lag.clear();
  return copy;
}

}  // namespace zelvar::platform
