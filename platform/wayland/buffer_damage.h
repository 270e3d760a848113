#pragma once
// Which parts of each buffer of a surface lag behind the surface's pixels.
// A buffer may be written only while the compositor does not hold it, so a
// frame goes into whichever buffer is free; that buffer first catches up on
// what was drawn while it was away, then takes the new frame, and every
// other buffer now lags by that frame.

#include <cstddef>
#include <vector>

#include "platform/wayland/output_pixels.h"

namespace zelvar::platform {

class BufferDamage {
 public:
  // `whole` is the surface's rectangle; a new buffer lags by all of it.
  explicit BufferDamage(PixelRect whole) : whole_(whole) {}

  // Registers one more buffer, which lags by everything; returns its slot.
  int AddBuffer();
  int buffer_count() const { return static_cast<int>(slots_.size()); }

  // The parts to copy into `slot` so that it shows the surface's pixels now,
  // `frame` being the parts drawn since the last Present of any slot. Every
  // other slot lags by `frame` from here on.
  std::vector<PixelRect> Present(int slot, const std::vector<PixelRect>& frame);

  // Beyond this many lagging parts a slot catches up by a whole copy.
  static constexpr std::size_t kMaxLagRects = 4096;

 private:
  struct Slot {
    std::vector<PixelRect> lag;
    bool whole = true;  // lags everywhere
  };

  PixelRect whole_;
  std::vector<Slot> slots_;
};

}  // namespace zelvar::platform
