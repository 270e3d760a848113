/*
 * Maps the descriptor's bytes, lets xkbcommon parse them and unmaps them before returning, so that
 * only the compiled keymap outlives the call and the caller has to unref it.
 */
#include "platform/wayland/wl_keymap.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>

namespace zelvar::platform {

xkb_keymap* ReadKeymap(xkb_context* context, std::uint32_t format, int fd, std::uint32_t size) {
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0 || context == nullptr) {
    close(fd);
    return nullptr;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // A mapping outlives its descriptor, so this one close serves both outcomes of mmap.
  close(fd);
  if (text == MAP_FAILED) return nullptr;
  // The text ends with a NUL inside `size`.
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(
      context, static_cast<const char*>(text), strnlen(static_cast<const char*>(text), size),
      XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  return keymap;
}

}  // namespace zelvar::platform
