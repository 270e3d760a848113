#include "platform/wayland/buffer_damage.h"

namespace zelvar::platform {
namespace {

// A part listed twice is copied twice, which costs less than looking for it.
void Append(std::vector<PixelRect>& to, const std::vector<PixelRect>& from) {
  to.insert(to.end(), from.begin(), from.end());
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
    Append(other.lag, frame);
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
    Append(copy, frame);
  }
  target.whole = false;
  target.lag.clear();
  return copy;
}

}  // namespace zelvar::platform
