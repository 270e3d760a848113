#pragma once
// Shared-memory pixel buffers (XRGB8888) for Wayland surfaces. XRGB8888 is a
// little-endian 32-bit 0x00RRGGBB, the same word as the portable Rgb, so
// pictures copy in row by row. A buffer handed to the compositor may be
// written again only after the compositor releases it.

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/wayland/output_pixels.h"

namespace zelvar::platform {

class ShmBuffer {
 public:
  // A width x height buffer in its own anonymous shared-memory file.
  // Throws std::runtime_error when the memory cannot be had.
  ShmBuffer(wl_shm* shm, int width, int height);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  wl_buffer* buffer() const { return buffer_; }
  // Row y, `width()` words. Write only while !busy().
  std::uint32_t* row(int y) { return pixels_ + static_cast<std::size_t>(y) * width_; }
  std::span<std::uint32_t> pixels() {
    return {pixels_, static_cast<std::size_t>(width_) * height_};
  }

  // Whether the compositor may still read it: set by Attach(), cleared by
  // the compositor's release event.
  bool busy() const { return busy_; }
  // Attaches the buffer to `surface` at (0, 0); the caller damages and
  // commits. The buffer is busy from here until the compositor releases it.
  void Attach(wl_surface* surface);

 private:
  static void OnRelease(void* data, wl_buffer* buffer);

  int width_;
  int height_;
  std::uint32_t* pixels_ = nullptr;
  std::size_t bytes_ = 0;
  wl_buffer* buffer_ = nullptr;
  bool busy_ = false;
};

// A few buffers of one size for one surface, each reused only once released.
class ShmBufferSet final : public PixelBuffers {
 public:
  ShmBufferSet(wl_shm* shm, int width, int height, int max_buffers = 3);

  int width() const { return width_; }
  int height() const { return height_; }
  // The index of a buffer that is not busy, making a new one while fewer
  // than max_buffers exist; -1 when all are busy (try again after the next
  // dispatch, or for good when a buffer could not be made: see failure()).
  // `created` tells whether the buffer is new (its pixels are then all
  // zero, which is black).
  int AcquireFree(bool* created = nullptr) override;
  std::uint32_t* Row(int index, int y) override { return at(index).row(y); }
  ShmBuffer& at(int index) { return *buffers_.at(static_cast<std::size_t>(index)); }
  int size() const { return static_cast<int>(buffers_.size()); }
  // Why the last buffer could not be made; from then on the set makes no
  // more. With size() == 0 nothing can be shown.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  wl_shm* shm_;
  int width_;
  int height_;
  int max_buffers_;
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
  std::optional<std::string> failure_;
};

}  // namespace zelvar::platform
