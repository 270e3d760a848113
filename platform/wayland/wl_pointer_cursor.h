#pragma once
// The pointer's picture over the program's own windows, from the desktop's
// cursor theme (wayland-cursor): $XCURSOR_THEME at $XCURSOR_SIZE, else the
// default theme at 24 pixels; libwayland-cursor has a few shapes built in
// for a desktop with no theme installed.

#include <wayland-client.h>

#include <cstdint>

#include "platform/form_window.h"

struct wl_cursor_theme;

namespace zelvar::platform {

class WlPointerCursor {
 public:
  WlPointerCursor(wl_compositor* compositor, wl_shm* shm);
  ~WlPointerCursor();
  WlPointerCursor(const WlPointerCursor&) = delete;
  WlPointerCursor& operator=(const WlPointerCursor&) = delete;

  // Shows `shape` while `pointer` is over the surface that it entered with
  // `serial`. Without a theme or the shape in it, the compositor's own
  // pointer stays.
  void Show(wl_pointer* pointer, std::uint32_t serial, PointerShape shape);

 private:
  wl_cursor_theme* theme_ = nullptr;
  wl_surface* surface_ = nullptr;
};

}  // namespace zelvar::platform
