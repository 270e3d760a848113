// The bitmap decoder on arbitrary bytes: it either gives a picture whose
// pixels match its size or throws std::runtime_error, never more.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const zelvar::platform::Image image =
        zelvar::platform::DecodeBmp(std::span<const unsigned char>(data, size));
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
      std::abort();
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
