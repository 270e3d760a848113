/*
 * Makes pixel buffers in anonymous memory shared with the compositor and keeps a small set of them
 * for reuse. AcquireFree picks a buffer the compositor is not reading or adds one while the limit
 * allows; Attach marks it busy, and the release event clears the mark. That event arrives only
 * through a dispatch, so a caller that gets -1 because all are busy must dispatch before trying
 * again.
 */
#include "platform/wayland/wl_shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zelvar::platform {
namespace {

int MakeSharedMemory(std::size_t bytes) {
  const int fd = memfd_create("zelvar-shm", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) throw std::runtime_error(std::string("memfd_create: ") + std::strerror(errno));
  int result;
  do {
    result = ftruncate(fd, static_cast<off_t>(bytes));
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    // Saved first, because close() may overwrite errno.
    const int error = errno;
    close(fd);
    throw std::runtime_error(std::string("cannot size shared memory: ") + std::strerror(error));
  }
  return fd;
}

}  // namespace

ShmBuffer::ShmBuffer(wl_shm* shm, int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) throw std::runtime_error("empty buffer");
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  bytes_ = stride * static_cast<std::size_t>(height);
  // The protocol carries the pool size as a signed 32-bit number. 16384 x 16384 pixels take
  // 1073741824 bytes and pass; 32768 x 16384 take 2147483648, one more than the limit.
  if (bytes_ > static_cast<std::size_t>(INT32_MAX)) throw std::runtime_error("buffer too large");
  const int fd = MakeSharedMemory(bytes_);
  void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    const int error = errno;
    close(fd);
    throw std::runtime_error(std::string("cannot map shared memory: ") + std::strerror(error));
  }
  pixels_ = static_cast<std::uint32_t*>(memory);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes_));
  buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<std::int32_t>(stride),
                                      WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory; neither the pool nor the fd is needed.
  wl_shm_pool_destroy(pool);
  close(fd);
  static const wl_buffer_listener listener = {.release = &ShmBuffer::OnRelease};
  // The listener keeps this address, so the object must never move. ShmBufferSet holds its buffers
  // by unique_ptr, which lets its vector grow without moving them.
  wl_buffer_add_listener(buffer_, &listener, this);
}

ShmBuffer::~ShmBuffer() {
  wl_buffer_destroy(buffer_);
  munmap(pixels_, bytes_);
}

void ShmBuffer::Attach(wl_surface* surface) {
  wl_surface_attach(surface, buffer_, 0, 0);
  busy_ = true;
}

void ShmBuffer::OnRelease(void* data, wl_buffer*) {
  static_cast<ShmBuffer*>(data)->busy_ = false;
}

ShmBufferSet::ShmBufferSet(wl_shm* shm, int width, int height, int max_buffers)
    : shm_(shm), width_(width), height_(height), max_buffers_(max_buffers) {}

int ShmBufferSet::AcquireFree(bool* created) {
  if (created != nullptr) *created = false;
  for (int i = 0; i < size(); ++i) {
    if (!buffers_[static_cast<std::size_t>(i)]->busy()) return i;
  }
  if (size() >= max_buffers_) return -1;
  try {
    buffers_.push_back(std::make_unique<ShmBuffer>(shm_, width_, height_));
  } catch (const std::exception& error) {
    // Out of memory (a limit, a full /dev/shm): asking again each frame
    // would fail again; make do with the buffers there are.
    failure_ = error.what();
    // The size check above now fails for good: if the third buffer cannot be made, the set goes on
    // with two.
    max_buffers_ = size();
    return -1;
  }
  if (created != nullptr) *created = true;
  return size() - 1;
}

}  // namespace zelvar::platform
