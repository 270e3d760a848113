#include "platform/wayland/output_pixels.h"

#include <algorithm>

namespace zelvar::platform {

OutputPixels::OutputPixels(int left, int top, int width, int height, PixelBuffers& buffers)
    : left_(left),
      top_(top),
      whole_{0, 0, width, height},
      buffers_(buffers),
      lag_(PixelRect{0, 0, width, height}) {}

std::size_t OutputPixels::frame_bytes() const {
  return static_cast<std::size_t>(whole_.width) * static_cast<std::size_t>(whole_.height) *
         sizeof(std::uint32_t);
}

bool OutputPixels::EnsureWorking() {
  if (working_ >= 0) return true;
  bool fresh = false;
  const int slot = buffers_.AcquireFree(&fresh);
  if (slot < 0) return false;
  if (fresh) lag_.AddBuffer();
  const std::vector<PixelRect> missed = lag_.CatchUp(slot);
  if (!picture_.empty()) {
    // Everything drawn is in the picture: it replaces the buffer whole.
    for (int row = 0; row < whole_.height; ++row) {
      const std::uint32_t* from = &picture_[static_cast<std::size_t>(row) * whole_.width];
      std::copy(from, from + whole_.width, buffers_.Row(slot, row));
    }
    std::vector<std::uint32_t>().swap(picture_);
    all_damaged_ = true;
    damage_.clear();
    working_ = slot;
    return true;
  }
  // With no frame yet there is nothing to catch up on: a fresh buffer is
  // already black.
  if (newest_ >= 0 && newest_ != slot) {
    for (const PixelRect& r : missed) {
      for (int row = r.top; row < r.top + r.height; ++row) {
        const std::uint32_t* from = buffers_.Row(newest_, row) + r.left;
        std::copy(from, from + r.width, buffers_.Row(slot, row) + r.left);
      }
    }
  }
  // Then what was drawn while no buffer was free, in the order it was drawn
  // (its damage is already recorded).
  for (const KeptCopy& kept : kept_) {
    for (int row = 0; row < kept.block.height; ++row) {
      const std::uint32_t* from = &kept.pixels[static_cast<std::size_t>(row) * kept.block.width];
      std::copy(from, from + kept.block.width,
                buffers_.Row(slot, kept.block.top + row) + kept.block.left);
    }
  }
  std::vector<KeptCopy>().swap(kept_);
  kept_bytes_ = 0;
  working_ = slot;
  return true;
}

void OutputPixels::Keep(const PixelRect& block, const Image& source, int from_x, int from_y) {
  if (!picture_.empty()) {
    for (int row = 0; row < block.height; ++row) {
      const Rgb* from = &source.pixels[static_cast<std::size_t>(from_y + row) * source.width +
                                       static_cast<std::size_t>(from_x)];
      std::copy(from, from + block.width,
                &picture_[static_cast<std::size_t>(block.top + row) * whole_.width +
                          static_cast<std::size_t>(block.left)]);
    }
    return;
  }
  KeptCopy kept{block, {}};
  kept.pixels.resize(static_cast<std::size_t>(block.width) * block.height);
  for (int row = 0; row < block.height; ++row) {
    const Rgb* from = &source.pixels[static_cast<std::size_t>(from_y + row) * source.width +
                                     static_cast<std::size_t>(from_x)];
    std::copy(from, from + block.width, &kept.pixels[static_cast<std::size_t>(row) * block.width]);
  }
  kept_bytes_ += kept.pixels.size() * sizeof(std::uint32_t);
  kept_.push_back(std::move(kept));
  kept_peak_bytes_ = std::max(kept_peak_bytes_, kept_bytes_);
  if (kept_bytes_ > frame_bytes()) KeepWholePicture();
}

void OutputPixels::KeepWholePicture() {
  picture_.assign(static_cast<std::size_t>(whole_.width) * whole_.height, 0);
  kept_peak_bytes_ = std::max(kept_peak_bytes_, kept_bytes_ + frame_bytes());
  // The newest frame (the compositor only reads the buffers it holds, so
  // this one can be read), then the kept copies over it.
  if (newest_ >= 0) {
    for (int row = 0; row < whole_.height; ++row) {
      const std::uint32_t* from = buffers_.Row(newest_, row);
      std::copy(from, from + whole_.width, &picture_[static_cast<std::size_t>(row) * whole_.width]);
    }
  }
  for (const KeptCopy& kept : kept_) {
    for (int row = 0; row < kept.block.height; ++row) {
      const std::uint32_t* from = &kept.pixels[static_cast<std::size_t>(row) * kept.block.width];
      std::copy(from, from + kept.block.width,
                &picture_[static_cast<std::size_t>(kept.block.top + row) * whole_.width +
                          static_cast<std::size_t>(kept.block.left)]);
    }
  }
  std::vector<KeptCopy>().swap(kept_);
  kept_bytes_ = 0;
}

void OutputPixels::Copy(int x, int y, int width, int height, const Image& source, int src_x,
                        int src_y) {
  // The block in output coordinates, cut to the output and to the part of
  // the source that exists.
  const PixelRect wanted{x - left_, y - top_, width, height};
  const PixelRect readable{x - left_ - src_x, y - top_ - src_y, source.width, source.height};
  const PixelRect block = wanted.Intersect(whole_).Intersect(readable);
  if (block.Empty()) return;
  const int from_x = block.left - wanted.left + src_x;
  const int from_y = block.top - wanted.top + src_y;
  if (EnsureWorking()) {
    for (int row = 0; row < block.height; ++row) {
      const Rgb* from = &source.pixels[static_cast<std::size_t>(from_y + row) * source.width +
                                       static_cast<std::size_t>(from_x)];
      std::copy(from, from + block.width, buffers_.Row(working_, block.top + row) + block.left);
    }
  } else {
    Keep(block, source, from_x, from_y);
  }
  if (all_damaged_) return;
  // A column draws its head cell and then the cell above it: the two make
  // one rectangle, which halves what the compositor has to handle.
  if (!damage_.empty()) {
    PixelRect& last = damage_.back();
    if (last.left == block.left && last.width == block.width &&
        block.top <= last.top + last.height && last.top <= block.top + block.height) {
      const int top = std::min(last.top, block.top);
      last.height = std::max(last.top + last.height, block.top + block.height) - top;
      last.top = top;
      return;
    }
  }
  if (damage_.size() >= kMaxDamageRects) {
    all_damaged_ = true;
    damage_.clear();
    return;
  }
  damage_.push_back(block);
}

std::optional<OutputPixels::Frame> OutputPixels::TakeFrame() {
  if (!has_damage() || !EnsureWorking()) return std::nullopt;
  Frame frame{working_, {}};
  if (all_damaged_) {
    frame.damage.push_back(whole_);
  } else {
    frame.damage.swap(damage_);
  }
  all_damaged_ = false;
  damage_.clear();
  lag_.Presented(working_, frame.damage);
  newest_ = working_;
  working_ = -1;
  return frame;
}

}  // namespace zelvar::platform
