// An ordinary window that reports the input it gets, for tests of what
// reaches the windows above the program's surfaces: an xdg_toplevel of a
// fixed size (so that tiling compositors float it) filled with magenta,
// a colour neither the rain nor sway's frames have.
// Prints "ready" once the compositor has shown it, then one line per event
// it gets: "enter" (the pointer came over it), "button CODE" (each press,
// Linux input codes) and "key NAME" (each press, the keysym's name under the
// keymap the compositor sends: wtype brings keymaps of its own). Lives until
// it is ended.

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "client_window.h"
#include "platform/wayland/wl_keymap.h"

namespace {

wl_seat* g_seat = nullptr;
wl_pointer* g_pointer = nullptr;
wl_keyboard* g_keyboard = nullptr;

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
  xkb_keymap* keymap = zelvar::platform::ReadKeymap(g_xkb, format, fd, size);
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

}  // namespace

int main() {
  g_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (g_xkb == nullptr) {
    std::fprintf(stderr, "input window: no xkb context\n");
    return 1;
  }
  zelvar::test::ClientWindow window("input window");
  const bool connected =
      window.Connect([](wl_registry* registry, std::uint32_t name, const char* interface) {
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && g_seat == nullptr) {
          g_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
          wl_seat_add_listener(g_seat, &kSeat, nullptr);
        }
      });
  if (!connected) return 1;
  if (g_seat == nullptr) {
    window.Lacks();
    return 1;
  }
  // Magenta: a colour neither the rain nor sway's frames have.
  if (!window.Open("input window", true) || !window.Show(0xFFFF00FF)) return 1;
  return window.Serve();
}
