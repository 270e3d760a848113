#pragma once

// The pictures compiled into the program, as the exact bytes of the files under art/.

#include <span>

#include "kBrightSheetBmp.h"
#include "kDimSheetBmp.h"
#include "kMainIcon.h"
#include "kMiniBmp.h"

namespace zelvar::art {

// Glyph sheets: 20x822 24-bit .bmp files, 41 cells of 20x20 px from the top.
inline std::span<const unsigned char> DimSheetBmp() {
  return {kDimSheetBmp, kDimSheetBmpSize};
}
inline std::span<const unsigned char> BrightSheetBmp() {
  return {kBrightSheetBmp, kBrightSheetBmpSize};
}

// The 150x112 preview picture, as a whole .bmp file (file header included).
inline std::span<const unsigned char> MiniBmpFile() {
  return {kMiniBmp, kMiniBmpSize};
}

// The program icon: a .ico file with a 32x32 then a 16x16 24-bit image.
inline std::span<const unsigned char> MainIconIco() {
  return {kMainIcon, kMainIconSize};
}

}  // namespace zelvar::art
