#pragma once

#include <cstdint>
#include <vector>

namespace zelvar::art_tools {

// Every picture the project ships is pure green on black, so only the green channel is kept.
// Row 0 is the top row.
struct GreenImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> green;

  GreenImage(int w, int h) : width(w), height(h), green(static_cast<std::size_t>(w * h)) {}

  std::uint8_t& At(int x, int y) { return green[static_cast<std::size_t>(y * width + x)]; }
  std::uint8_t At(int x, int y) const { return green[static_cast<std::size_t>(y * width + x)]; }
};

}  // namespace zelvar::art_tools
