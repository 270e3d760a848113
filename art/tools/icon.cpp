#include "icon.h"

namespace zelvar::art_tools {

GreenImage MakeIconImage(const FontRasterizer& font, int side) {
  constexpr int kSolidGreen = 160;
  // Even heights keep the letter's top and bottom bars on whole pixels, so they come out solid.
  const int letter_height = side * 3 / 4 / 2 * 2;
  const InkBox ink = font.Ink(U'Z');
  const double em = letter_height / ink.Height();
  const Coverage cov = font.Draw(U'Z', {em, em, side / 2.0, side / 2.0}, side, side);

  GreenImage out(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      out.At(x, y) = static_cast<std::uint8_t>((cov.At(x, y) * kSolidGreen + 127) / 255);
    }
  }
  return out;
}

}  // namespace zelvar::art_tools
