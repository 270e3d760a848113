/*
 * Loads a cursor theme once and shows its pictures on a surface of its own that serves as the
 * pointer's image. Show looks the shape up under its possible names, gives the pointer that
 * surface with the hotspot, then attaches and commits the picture. Whatever is missing on the way
 * makes it return before the pointer is touched.
 */
#include "platform/wayland/wl_pointer_cursor.h"

#include <wayland-cursor.h>

#include <cstdlib>
#include <span>

namespace zelvar::platform {
namespace {

constexpr int kDefaultSize = 24;
constexpr int kLargestSize = 256;

int ThemeSize() {
  const char* text = std::getenv("XCURSOR_SIZE");
  if (text == nullptr) return kDefaultSize;
  char* end = nullptr;
  const long size = std::strtol(text, &end, 10);
  // No text may follow the number, and it must lie in 1 to 256: "48" gives 48, while "48px", "0"
  // and "300" give 24. A number too large for a long comes back as LONG_MAX and fails the upper
  // limit as well.
  if (end == text || *end != '\0' || size <= 0 || size > kLargestSize) return kDefaultSize;
  return static_cast<int>(size);
}

// Themes name the same picture differently (the CSS names, the old X core
// font names); the first one the theme has wins.
wl_cursor* FindCursor(wl_cursor_theme* theme, PointerShape shape) {
  static const char* const kHand[] = {"pointer", "hand2", "hand1", "pointing_hand"};
  static const char* const kArrow[] = {"default", "left_ptr"};
  const bool hand = shape == PointerShape::HandPoint;
  for (const char* name :
       hand ? std::span<const char* const>(kHand) : std::span<const char* const>(kArrow)) {
    if (wl_cursor* cursor = wl_cursor_theme_get_cursor(theme, name)) return cursor;
  }
  return nullptr;
}

}  // namespace

WlPointerCursor::WlPointerCursor(wl_compositor* compositor, wl_shm* shm)
    : theme_(wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), ThemeSize(), shm)),
      surface_(wl_compositor_create_surface(compositor)) {}

WlPointerCursor::~WlPointerCursor() {
  wl_surface_destroy(surface_);
  if (theme_ != nullptr) wl_cursor_theme_destroy(theme_);
}

void WlPointerCursor::Show(wl_pointer* pointer, std::uint32_t serial, PointerShape shape) {
  if (pointer == nullptr || theme_ == nullptr) return;
  wl_cursor* cursor = FindCursor(theme_, shape);
  if (cursor == nullptr || cursor->image_count == 0) return;
  // An animated cursor shows its first frame.
  wl_cursor_image* image = cursor->images[0];
  // The buffer belongs to the theme, so it must not be destroyed here.
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (buffer == nullptr) return;
  wl_pointer_set_cursor(pointer, serial, surface_, static_cast<std::int32_t>(image->hotspot_x),
                        static_cast<std::int32_t>(image->hotspot_y));
  wl_surface_attach(surface_, buffer, 0, 0);
  wl_surface_damage(surface_, 0, 0, static_cast<std::int32_t>(image->width),
                    static_cast<std::int32_t>(image->height));
  wl_surface_commit(surface_);
}

}  // namespace zelvar::platform
