// An ordinary window that reports the input it gets, for tests of what
// reaches the windows above the program's surfaces: an xdg_toplevel of a
// fixed size (so that tiling compositors float it) filled with magenta,
// a colour neither the rain nor sway's frames have.
// Prints "ready" once the compositor has shown it, then one line per event
// it gets: "enter" (the pointer came over it), "button CODE" (each press,
// Linux input codes) and "key NAME" (each press, the keysym's name under the
// keymap the compositor sends: wtype brings keymaps of its own). Lives until
// it is ended.

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

wl_compositor* g_compositor = nullptr;
wl_shm* g_shm = nullptr;
xdg_wm_base* g_wm_base = nullptr;
wl_seat* g_seat = nullptr;
wl_pointer* g_pointer = nullptr;
wl_keyboard* g_keyboard = nullptr;
bool g_configured = false;

void Say(const char* format, std::uint32_t value) {
  std::printf(format, value);
  std::fflush(stdout);
}

// --- pointer: entering and presses ---
void Enter(void*, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {
  std::puts("enter");
  std::fflush(stdout);
}
void Leave(void*, wl_pointer*, std::uint32_t, wl_surface*) {}
void Motion(void*, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void Button(void*, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
            std::uint32_t state) {
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) Say("button %u\n", button);
}
void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void Frame(void*, wl_pointer*) {}
void AxisSource(void*, wl_pointer*, std::uint32_t) {}
void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void AxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void AxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
const wl_pointer_listener kPointer = {.enter = Enter,
                                      .leave = Leave,
                                      .motion = Motion,
                                      .button = Button,
                                      .axis = Axis,
                                      .frame = Frame,
                                      .axis_source = AxisSource,
                                      .axis_stop = AxisStop,
                                      .axis_discrete = AxisDiscrete,
                                      .axis_value120 = AxisValue120};

// --- keyboard: presses, named by the latest keymap ---
xkb_context* g_xkb = nullptr;
xkb_keymap* g_keymap = nullptr;
xkb_state* g_xkb_state = nullptr;

void Keymap(void*, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(
      g_xkb, static_cast<const char*>(text), strnlen(static_cast<const char*>(text), size),
      XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) return;
  if (g_xkb_state != nullptr) xkb_state_unref(g_xkb_state);
  if (g_keymap != nullptr) xkb_keymap_unref(g_keymap);
  g_keymap = keymap;
  g_xkb_state = xkb_state_new(keymap);
}
void KeyEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void KeyLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void Key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
         std::uint32_t state) {
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED || g_xkb_state == nullptr) return;
  // Wayland sends evdev codes; xkb's are 8 higher.
  char name[64];
  xkb_keysym_get_name(xkb_state_key_get_one_sym(g_xkb_state, key + 8), name, sizeof name);
  std::printf("key %s\n", name);
  std::fflush(stdout);
}
void Modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
               std::uint32_t) {}
void RepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
const wl_keyboard_listener kKeyboard = {.keymap = Keymap,
                                        .enter = KeyEnter,
                                        .leave = KeyLeave,
                                        .key = Key,
                                        .modifiers = Modifiers,
                                        .repeat_info = RepeatInfo};

void Capabilities(void*, wl_seat* seat, std::uint32_t capabilities) {
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && g_pointer == nullptr) {
    g_pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(g_pointer, &kPointer, nullptr);
  }
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && g_keyboard == nullptr) {
    g_keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(g_keyboard, &kKeyboard, nullptr);
  }
}
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {.capabilities = Capabilities, .name = SeatName};

void Global(void*, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    g_compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    g_shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    g_wm_base =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && g_seat == nullptr) {
    g_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
    wl_seat_add_listener(g_seat, &kSeat, nullptr);
  }
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {.global = Global, .global_remove = GlobalRemove};

void Ping(void*, xdg_wm_base* base, std::uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmBase = {.ping = Ping};

wl_surface* g_surface = nullptr;

// Every configure after the first is answered by a commit of the same
// buffer: compositors hold their changes (and input) until it comes.
void SurfaceConfigure(void*, xdg_surface* surface, std::uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  if (g_configured) wl_surface_commit(g_surface);
  g_configured = true;
}
const xdg_surface_listener kXdgSurface = {.configure = SurfaceConfigure};

wl_buffer* MagentaBuffer() {
  const int stride = kWidth * 4;
  const int size = stride * kHeight;
  const int fd = memfd_create("input-window", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
  void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return nullptr;
  auto* words = static_cast<std::uint32_t*>(pixels);
  for (int i = 0; i < kWidth * kHeight; ++i) words[i] = 0xFFFF00FF;
  munmap(pixels, size);
  wl_shm_pool* pool = wl_shm_create_pool(g_shm, fd, size);
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

}  // namespace

int main() {
  g_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr || g_xkb == nullptr) {
    std::fprintf(stderr, "input window: no compositor\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistry, nullptr);
  wl_display_roundtrip(display);
  if (g_compositor == nullptr || g_shm == nullptr || g_wm_base == nullptr || g_seat == nullptr) {
    std::fprintf(stderr, "input window: the compositor lacks a global it needs\n");
    return 1;
  }
  xdg_wm_base_add_listener(g_wm_base, &kWmBase, nullptr);
  wl_surface* surface = wl_compositor_create_surface(g_compositor);
  g_surface = surface;
  xdg_surface* shell_surface = xdg_wm_base_get_xdg_surface(g_wm_base, surface);
  xdg_surface_add_listener(shell_surface, &kXdgSurface, nullptr);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(shell_surface);
  xdg_toplevel_set_title(toplevel, "input window");
  xdg_toplevel_set_min_size(toplevel, kWidth, kHeight);
  xdg_toplevel_set_max_size(toplevel, kWidth, kHeight);
  wl_surface_commit(surface);
  while (!g_configured) {
    if (wl_display_dispatch(display) < 0) return 1;
  }
  wl_buffer* buffer = MagentaBuffer();
  if (buffer == nullptr) return 1;
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage(surface, 0, 0, kWidth, kHeight);
  wl_surface_commit(surface);
  if (wl_display_roundtrip(display) < 0) return 1;
  std::puts("ready");
  std::fflush(stdout);

  while (wl_display_dispatch(display) >= 0) {
  }
  return 1;
}
