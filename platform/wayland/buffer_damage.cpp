/*
 * Tracks per buffer what it still has to copy: Presented() adds each frame to the other slots'
 * lists, and CatchUp() hands a slot's list over and resets it.
 */
#include "platform/wayland/buffer_damage.h"

namespace zelvar::platform {

int BufferDamage::AddBuffer() {
  slots_.push_back(Slot{});
  return static_cast<int>(slots_.size()) - 1;
}

std::vector<PixelRect> BufferDamage::CatchUp(int slot) {
  Slot& target = slots_.at(static_cast<std::size_t>(slot));
  std::vector<PixelRect> copy;
  if (target.whole) {
    copy.push_back(whole_);
  } else {
    copy.swap(target.lag);
  }
  target.whole = false;
  target.lag.clear();
  return copy;
}

void BufferDamage::Presented(int slot, const std::vector<PixelRect>& frame) {
  for (int i = 0; i < buffer_count(); ++i) {
    if (i == slot) continue;
    Slot& other = slots_[static_cast<std::size_t>(i)];
    // Already due a full copy, so listing parts would add nothing.
    if (other.whole) continue;
    // A part listed twice is copied twice, which costs less than looking for it.
    other.lag.insert(other.lag.end(), frame.begin(), frame.end());
    // Exactly 4096 parts are still kept; the 4097th turns the list into one full copy.
    if (other.lag.size() > kMaxLagRects) {
      other.whole = true;
      other.lag.clear();
    }
  }
}

}  // namespace zelvar::platform
