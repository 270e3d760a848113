/*
 * Moves pixels between portable images and GDI. A DibSection pairs a bitmap with the memory DC it
 * stays selected into; Fill writes straight to its pixel memory, and BitBlt then reads the result
 * through the DC.
 */
#include "platform/win32/win32_graphics.h"

#include <cstring>
#include <stdexcept>

namespace zelvar::platform {

void Win32DC::CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                       int src_y) {
  ::BitBlt(hdc_, x, y, width, height, static_cast<Win32DC&>(source).hdc(), src_x, src_y, SRCCOPY);
}

DibSection::DibSection(int width, int height) : width_(width), height_(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: rows top-down, as in Image
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  bitmap_ = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
  dc_ = ::CreateCompatibleDC(nullptr);
  // The destructor does not run when a constructor throws, so whichever half was created is freed
  // here.
  if (bitmap_ == nullptr || dc_ == nullptr) {
    if (bitmap_ != nullptr) ::DeleteObject(bitmap_);
    if (dc_ != nullptr) ::DeleteDC(dc_);
    throw std::runtime_error("Out of system resources");
  }
  previous_ = ::SelectObject(dc_, bitmap_);
}

DibSection::~DibSection() {
  ::SelectObject(dc_, previous_);
  ::DeleteDC(dc_);
  ::DeleteObject(bitmap_);
}

void DibSection::Fill(const Image& image) {
  static_assert(sizeof(Rgb) == 4);
  // GDI may still be drawing from the pixels.
  ::GdiFlush();
  // Rows of 32-bit pixels need no padding, so one copy covers them all: 3 x 2 pixels are 24
  // contiguous bytes.
  std::memcpy(bits_, image.pixels.data(), image.pixels.size() * sizeof(Rgb));
}

// dib_ is declared before canvas_, so its DC exists when canvas_ takes it.
Win32Bitmap::Win32Bitmap(const Image& image) : dib_(image.width, image.height), canvas_(dib_.dc()) {
  dib_.Fill(image);
}

}  // namespace zelvar::platform
