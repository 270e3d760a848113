#pragma once
// Which parts of each buffer of a surface lag behind the newest pixels. A
// buffer may be written only while the compositor does not hold it, so each
// frame is drawn into whichever buffer is free; that buffer first catches up
// on the frames drawn while it was away, and once it is presented every
// other buffer lags by the new frame.

#include <cstddef>
#include <vector>

#include "platform/image.h"

namespace zelvar::platform {

class BufferDamage {
 public:
  // `whole` is the surface's rectangle; a new buffer lags by all of it.
  explicit BufferDamage(PixelRect whole) : whole_(whole) {}

  // Registers one more buffer, which lags by everything; returns its slot.
  int AddBuffer();
  int buffer_count() const { return static_cast<int>(slots_.size()); }

  // The parts to copy into `slot` from the newest buffer so that it shows
  // the newest pixels; `slot` then lags by nothing.
  std::vector<PixelRect> CatchUp(int slot);
  // `slot` now holds the newest pixels, `frame` being the parts drawn into
  // it since it caught up: every other slot lags by `frame` from here on.
  void Presented(int slot, const std::vector<PixelRect>& frame);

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
