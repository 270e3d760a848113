#pragma once
// Reads Windows .ico files, for window managers that want icons as ARGB
// pixels (_NET_WM_ICON). Portable; only the X11 backend needs it, since
// Windows reads the icon resource itself.

#include <cstdint>
#include <span>
#include <vector>

namespace zelvar::platform {

struct IconImage {
  int width = 0;
  int height = 0;
  // Rows top-down, 0xAARRGGBB; alpha 0xFF opaque, 0 transparent.
  std::vector<std::uint32_t> argb;
};

// The images in directory order. Accepts 24-bit images with their AND mask
// (a set mask bit is transparent) and 32-bit images (their own alpha, or the
// AND mask when every alpha byte is 0). Throws std::runtime_error on any
// other encoding (palettes, PNG) and on a truncated or malformed file.
std::vector<IconImage> DecodeIco(std::span<const unsigned char> data);

}  // namespace zelvar::platform
