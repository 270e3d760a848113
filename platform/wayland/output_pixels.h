#pragma once
// The pixels of one output as the rain draws them. The saver window's
// surface spans every output; each output holds its own rectangle of it, so
// a copy that straddles two outputs lands on both. Copies go straight into
// one of the output's buffers (the one the next frame will present), which
// first catches up on what it missed; the parts drawn since the last frame
// are the damage that frame reports to the compositor.
//
// While the compositor holds every buffer, copies are kept (their pixels,
// in order) and land in the next buffer it lets go of. Past one frame's
// worth of kept pixels, the output keeps a whole picture of itself instead:
// the newest frame with everything drawn since, which the next free buffer
// then takes whole. So memory stays within about two frames however long
// the compositor stalls, and no copy is ever lost.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/image.h"
#include "platform/wayland/buffer_damage.h"

namespace zelvar::platform {

// The buffers of one surface, as OutputPixels draws into them: slots
// 0, 1, ... in the order they were made, each width x height 0x00RRGGBB
// words with no padding.
class PixelBuffers {
 public:
  // A slot the compositor does not hold, or -1 when it holds them all.
  // `fresh`: the slot was just made, all black.
  virtual int AcquireFree(bool* fresh) = 0;
  virtual std::uint32_t* Row(int slot, int y) = 0;

 protected:
  ~PixelBuffers() = default;
};

class OutputPixels {
 public:
  // An output of width x height whose top-left pixel is (left, top) of the
  // screen, black until drawn, drawing into `buffers` (which it outlives not).
  OutputPixels(int left, int top, int width, int height, PixelBuffers& buffers);

  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return whole_.width; }
  int height() const { return whole_.height; }

  // Copies the width x height block at (src_x, src_y) of `source` to (x, y)
  // of the window, clipped to this output and to the source.
  void Copy(int x, int y, int width, int height, const Image& source, int src_x, int src_y);

  struct Frame {
    int slot;                       // the buffer to present
    std::vector<PixelRect> damage;  // what changed since the last frame
  };
  // The next frame, when anything changed since the last one and a buffer is
  // free; it becomes the newest. Parts drawn one above the other in a row of
  // copies are one part; too many parts collapse into the whole output,
  // which is cheaper for the compositor than a long list.
  std::optional<Frame> TakeFrame();
  bool has_damage() const { return all_damaged_ || !damage_.empty(); }
  // The next frame covers everything (a configure must be answered by a
  // commit even when nothing was drawn).
  void DamageAll() { all_damaged_ = true; }

  static constexpr std::size_t kMaxDamageRects = 1024;

  // The most memory the kept copies (or the kept picture) took at once, in
  // bytes.
  std::size_t kept_peak_bytes() const { return kept_peak_bytes_; }

 private:
  struct KeptCopy {
    PixelRect block;                    // in output coordinates
    std::vector<std::uint32_t> pixels;  // block.width x block.height
  };

  // Picks the buffer the next frame draws into and brings it up to date,
  // kept copies included; false when none is free.
  bool EnsureWorking();
  // Keeps the copy of `block` from (from_x, from_y) of `source` until a
  // buffer comes free.
  void Keep(const PixelRect& block, const Image& source, int from_x, int from_y);
  // Gives up the kept copies for a picture of the whole output.
  void KeepWholePicture();
  std::size_t frame_bytes() const;

  int left_;
  int top_;
  PixelRect whole_;
  PixelBuffers& buffers_;
  BufferDamage lag_;
  int newest_ = -1;   // the slot holding the last frame
  int working_ = -1;  // the slot the next frame is drawn into
  std::vector<PixelRect> damage_;
  bool all_damaged_ = true;
  std::vector<KeptCopy> kept_;  // oldest first
  std::size_t kept_bytes_ = 0;
  std::size_t kept_peak_bytes_ = 0;
  // The whole output as drawn (rows of width()), once the kept copies passed
  // a frame's worth; empty otherwise.
  std::vector<std::uint32_t> picture_;
};

}  // namespace zelvar::platform
