#pragma once
// Pictures, drawing surfaces and the one block copy the rain is made of.
// Backends derive their own surface and picture types from these; a copy
// only ever pairs surfaces of one backend.

#include <memory>

namespace zelvar::platform {

// A drawing surface: the screen, a picture's pixels, or another program's
// window. Handed around by pointer, like a Win32 HDC.
class DeviceContext {
 public:
  virtual ~DeviceContext() = default;

  // Copies the width x height block at (src_x, src_y) of `source` so that its
  // top-left pixel lands on (x, y) here: pixel for pixel at the same size,
  // replacing destination pixels (black ones too), clipped to this surface.
  // A block wholly outside changes nothing. Reports nothing.
  virtual void CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                        int src_y) = 0;
};

// A picture the backend holds ready for copying (a pixmap on the X server, a
// DIB section on Windows, a buffer in memory).
class Bitmap {
 public:
  virtual ~Bitmap() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The surface through which the picture's pixels are read exactly as stored.
  virtual DeviceContext* CanvasHandle() = 0;
};

// The SRCCOPY block transfer. A null surface on either side does nothing, as
// a failed transfer would.
void BitBlt(DeviceContext* dest, int x, int y, int width, int height, DeviceContext* source,
            int src_x, int src_y);

}  // namespace zelvar::platform
