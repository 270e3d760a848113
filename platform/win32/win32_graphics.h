#pragma once
// GDI surfaces: a device context handle seen through the portable
// DeviceContext, and pictures held in DIB sections selected into memory DCs.

#include <windows.h>

#include "platform/graphics.h"
#include "platform/image.h"

namespace zelvar::platform {

// A DC the surface does not own: its owner gets and releases it, and may
// point the surface at another DC meanwhile.
class Win32DC final : public DeviceContext {
 public:
  explicit Win32DC(HDC hdc) : hdc_(hdc) {}
  HDC hdc() const { return hdc_; }
  void set_hdc(HDC hdc) { hdc_ = hdc; }
  // BitBlt SRCCOPY; GDI clips to this surface. `source` is a Win32DC: copies
  // never pair surfaces of two backends.
  void CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                int src_y) override;

 private:
  HDC hdc_;
};

// A 32-bit top-down DIB section selected into its own memory DC. The pixel
// layout is Image's 0x00RRGGBB word for word (bytes blue, green, red, 0).
class DibSection {
 public:
  DibSection(int width, int height);
  ~DibSection();
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  HDC dc() const { return dc_; }
  // Copies `image`, which must have this section's size, into its pixels.
  void Fill(const Image& image);

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};

// A picture uploaded once, read through its memory DC.
class Win32Bitmap final : public Bitmap {
 public:
  explicit Win32Bitmap(const Image& image);
  int Width() const override { return dib_.width(); }
  int Height() const override { return dib_.height(); }
  DeviceContext* CanvasHandle() override { return &canvas_; }

 private:
  DibSection dib_;
  Win32DC canvas_;
};

}  // namespace zelvar::platform
