/*
 * Classifies screenshot pixels by their colour channels, scanning until the first pixel that
 * settles the answer.
 */
#include "tests/x11/harness/rain_pixels.h"

namespace zelvar::xtest {
namespace {

// Black passes too, so AnyRain also asks for green: 0x00FF00 is rain, 0x000000 is not.
bool IsBlackOrGreen(platform::Rgb pixel) {
  return platform::RedOf(pixel) == 0 && platform::BlueOf(pixel) == 0;
}

}  // namespace

bool AnyRain(const platform::Image& image) {
  for (const platform::Rgb pixel : image.pixels) {
    if (IsBlackOrGreen(pixel) && platform::GreenOf(pixel) != 0) return true;
  }
  return false;
}

bool OnlyBlackAndGreen(const platform::Image& image) {
  for (const platform::Rgb pixel : image.pixels) {
    if (!IsBlackOrGreen(pixel)) return false;
  }
  return true;
}

}  // namespace zelvar::xtest
