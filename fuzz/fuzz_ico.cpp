// The icon decoder on arbitrary bytes: it either gives images whose pixels
// match their sizes or throws std::runtime_error, never more.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "platform/x11/ico_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    for (const zelvar::platform::IconImage& image :
         zelvar::platform::DecodeIco(std::span<const unsigned char>(data, size))) {
      if (image.width <= 0 || image.height <= 0 ||
          image.argb.size() != static_cast<std::size_t>(image.width) * image.height) {
        std::abort();
      }
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
