/*
 * Copies blocks between QImages and converts pictures between the core's Image and QImage.
 * BlackFrame makes the opaque black picture that ImageBitmap then fills, and a null one passes
 * through as an empty surface on which copies do nothing.
 */
#include "platform/plasma/image_surface.h"

#include <algorithm>
#include <cstring>

namespace zelvar::platform {

void ImageDC::CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                       int src_y) {
  const QImage& src = static_cast<ImageDC&>(source).image_;
  if (image_.isNull() || src.isNull()) return;
  // Each edge is clipped to the request, this picture and the source, in this picture's
  // coordinates. With x = -4, width 10 and src_x = 2, x0 is 0 and x1 at most 6, and reading starts
  // at source column 0 + 4 + 2 = 6.
  const int x0 = std::max({x, 0, x - src_x});
  const int y0 = std::max({y, 0, y - src_y});
  const int x1 = std::min({x + width, image_.width(), x + (src.width() - src_x)});
  const int y1 = std::min({y + height, image_.height(), y + (src.height() - src_y)});
  if (x0 >= x1 || y0 >= y1) return;
  const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(QRgb);
  for (int dy = y0; dy < y1; ++dy) {
    const auto* from =
        reinterpret_cast<const QRgb*>(src.constScanLine(dy - y + src_y)) + (x0 - x + src_x);
    // scanLine detaches: if another QImage still shares these pixels, the first write makes a deep
    // copy and that holder keeps the old picture.
    auto* to = reinterpret_cast<QRgb*>(image_.scanLine(dy)) + x0;
    std::memcpy(to, from, bytes);
  }
}

ImageBitmap::ImageBitmap(const Image& image) : dc_(BlackFrame(image.width, image.height)) {
  QImage& pixels = dc_.image();
  if (pixels.isNull()) return;
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
    for (int x = 0; x < image.width; ++x) row[x] = 0xff000000u | image.At(x, y);
  }
}

QImage BlackFrame(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  QImage image(width, height, QImage::Format_RGB32);
  // QImage leaves itself null when it cannot get the memory.
  if (!image.isNull()) image.fill(0xff000000u);
  return image;
}

Image FromQImage(const QImage& image) {
  // The conversion guarantees 32-bit rows, which the QRgb cast below relies on.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  Image out = Image::Filled(rgb.width(), rgb.height(), 0);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) out.At(x, y) = row[x] & 0x00ffffffu;
  }
  return out;
}

}  // namespace zelvar::platform
