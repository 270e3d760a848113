#include "platform/wayland/wl_connection.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "layer-shell-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace zelvar::platform {
namespace {

// The versions this client speaks; it binds the lower of these and the
// compositor's.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kShmVersion = 1;
constexpr std::uint32_t kSeatVersion = 5;
constexpr std::uint32_t kOutputVersion = 3;
constexpr std::uint32_t kWmBaseVersion = 2;
constexpr std::uint32_t kLayerShellVersion = 3;
constexpr std::uint32_t kXdgOutputVersion = 3;
constexpr std::uint32_t kDecorationVersion = 1;

// Lets go of an output: wl_output.release tells the compositor, where the
// version has it; before that the proxy can only be destroyed on our side.
void ReleaseOutput(WlOutput& output) {
  if (output.output == nullptr) return;
  if (output.version >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(output.output);
  } else {
    wl_output_destroy(output.output);
  }
  output.output = nullptr;
}

// The libraries' own complaints (libwayland's on a broken connection,
// xkbcommon's on a keymap) go out as the program's lines, behind its name.
void WriteLibraryLine(const char* library, const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  std::string_view line(text);
  while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  std::fprintf(stderr, "zelvar: %s: %.*s\n", library, static_cast<int>(line.size()), line.data());
}

void LogWayland(const char* format, va_list args) {
  WriteLibraryLine("libwayland", format, args);
}

void LogXkb(xkb_context*, xkb_log_level, const char* format, va_list args) {
  WriteLibraryLine("xkbcommon", format, args);
}

template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
        std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace

// The C callbacks; each records what it hears and never throws.
struct WlConnection::Listeners {
  static WlConnection& Self(void* data) { return *static_cast<WlConnection*>(data); }

  // --- registry ---
  static void Global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    Self(data).BindGlobal(name, interface, version);
  }
  static void GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    Self(data).RemoveGlobal(name);
  }
  static constexpr wl_registry_listener kRegistry = {.global = Global,
                                                     .global_remove = GlobalRemove};

  // --- xdg_wm_base: answer pings, or the compositor takes us for hung ---
  static void Ping(void*, xdg_wm_base* base, std::uint32_t serial) {
    xdg_wm_base_pong(base, serial);
  }
  static constexpr xdg_wm_base_listener kWmBase = {.ping = Ping};

  // --- outputs ---
  static WlOutput& Out(void* data) { return *static_cast<WlOutput*>(data); }
  static void Geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t, const char*, const char*, std::int32_t) {}
  static void Mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                   std::int32_t height, std::int32_t) {
    WlOutput& out = Out(data);
    // xdg-output's logical size wins where it is offered.
    if ((flags & WL_OUTPUT_MODE_CURRENT) != 0 && out.xdg_output == nullptr) {
      out.width = width;
      out.height = height;
    }
  }
  static void OutputDone(void* data, wl_output*) {
    WlOutput& out = Out(data);
    if (out.width > 0 && out.height > 0) out.ready = true;
  }
  static void Scale(void* data, wl_output*, std::int32_t factor) {
    Out(data).scale = factor >= 1 ? factor : 1;
  }
  static void OutputName(void*, wl_output*, const char*) {}
  static void OutputDescription(void*, wl_output*, const char*) {}
  static constexpr wl_output_listener kOutput = {.geometry = Geometry,
                                                 .mode = Mode,
                                                 .done = OutputDone,
                                                 .scale = Scale,
                                                 .name = OutputName,
                                                 .description = OutputDescription};

  static void LogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    Out(data).x = x;
    Out(data).y = y;
  }
  static void LogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    Out(data).width = width;
    Out(data).height = height;
  }
  static void XdgDone(void* data, zxdg_output_v1*) { OutputDone(data, nullptr); }
  static void XdgName(void*, zxdg_output_v1*, const char*) {}
  static void XdgDescription(void*, zxdg_output_v1*, const char*) {}
  static constexpr zxdg_output_v1_listener kXdgOutput = {.logical_position = LogicalPosition,
                                                         .logical_size = LogicalSize,
                                                         .done = XdgDone,
                                                         .name = XdgName,
                                                         .description = XdgDescription};

  // --- seat ---
  static void Capabilities(void* data, wl_seat*, std::uint32_t capabilities) {
    Self(data).SeatCapabilities(capabilities);
  }
  static void SeatName(void*, wl_seat*, const char*) {}
  static constexpr wl_seat_listener kSeat = {.capabilities = Capabilities, .name = SeatName};

  // --- pointer ---
  static void Enter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface,
                    wl_fixed_t x, wl_fixed_t y) {
    WlConnection& self = Self(data);
    self.pointer_surface_ = surface;
    self.Queue({.kind = WlInputEvent::Kind::PointerEnter,
                .surface = surface,
                .serial = serial,
                .x = wl_fixed_to_double(x),
                .y = wl_fixed_to_double(y)});
  }
  static void Leave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
    WlConnection& self = Self(data);
    if (self.pointer_surface_ == surface) self.pointer_surface_ = nullptr;
    self.Queue({.kind = WlInputEvent::Kind::PointerLeave, .surface = surface});
  }
  static void Motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    WlConnection& self = Self(data);
    self.Queue({.kind = WlInputEvent::Kind::PointerMotion,
                .surface = self.pointer_surface_,
                .x = wl_fixed_to_double(x),
                .y = wl_fixed_to_double(y)});
  }
  static void Button(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t,
                     std::uint32_t button, std::uint32_t state) {
    WlConnection& self = Self(data);
    self.Queue({.kind = WlInputEvent::Kind::PointerButton,
                .surface = self.pointer_surface_,
                .serial = serial,
                .button = button,
                .pressed = state == WL_POINTER_BUTTON_STATE_PRESSED});
  }
  static void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
  static void Frame(void*, wl_pointer*) {}
  static void AxisSource(void*, wl_pointer*, std::uint32_t) {}
  static void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
  static void AxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
  static void AxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
  static constexpr wl_pointer_listener kPointer = {.enter = Enter,
                                                   .leave = Leave,
                                                   .motion = Motion,
                                                   .button = Button,
                                                   .axis = Axis,
                                                   .frame = Frame,
                                                   .axis_source = AxisSource,
                                                   .axis_stop = AxisStop,
                                                   .axis_discrete = AxisDiscrete,
                                                   .axis_value120 = AxisValue120};

  // --- touch: only where a finger comes down matters ---
  static void TouchDown(void* data, wl_touch*, std::uint32_t serial, std::uint32_t,
                        wl_surface* surface, std::int32_t, wl_fixed_t x, wl_fixed_t y) {
    Self(data).Queue({.kind = WlInputEvent::Kind::TouchDown,
                      .surface = surface,
                      .serial = serial,
                      .x = wl_fixed_to_double(x),
                      .y = wl_fixed_to_double(y)});
  }
  static void TouchUp(void*, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t) {}
  static void TouchMotion(void*, wl_touch*, std::uint32_t, std::int32_t, wl_fixed_t, wl_fixed_t) {}
  static void TouchFrame(void*, wl_touch*) {}
  static void TouchCancel(void*, wl_touch*) {}
  static void TouchShape(void*, wl_touch*, std::int32_t, wl_fixed_t, wl_fixed_t) {}
  static void TouchOrientation(void*, wl_touch*, std::int32_t, wl_fixed_t) {}
  static constexpr wl_touch_listener kTouch = {.down = TouchDown,
                                               .up = TouchUp,
                                               .motion = TouchMotion,
                                               .frame = TouchFrame,
                                               .cancel = TouchCancel,
                                               .shape = TouchShape,
                                               .orientation = TouchOrientation};

  // --- keyboard ---
  static void KeymapEvent(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                          std::uint32_t size) {
    Self(data).Keymap(format, fd, size);
  }
  static void KeyEnter(void* data, wl_keyboard*, std::uint32_t serial, wl_surface* surface,
                       wl_array*) {
    WlConnection& self = Self(data);
    self.keyboard_surface_ = surface;
    self.Queue({.kind = WlInputEvent::Kind::KeyboardEnter, .surface = surface, .serial = serial});
  }
  static void KeyLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
    WlConnection& self = Self(data);
    if (self.keyboard_surface_ == surface) self.keyboard_surface_ = nullptr;
    self.Queue({.kind = WlInputEvent::Kind::KeyboardLeave, .surface = surface});
  }
  static void Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                  std::uint32_t state) {
    Self(data).KeyEvent(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
  }
  static void Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                        std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    WlConnection& self = Self(data);
    if (self.xkb_state_ != nullptr) {
      xkb_state_update_mask(self.xkb_state_, depressed, latched, locked, 0, 0, group);
    }
  }
  static void RepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
  static constexpr wl_keyboard_listener kKeyboard = {.keymap = KeymapEvent,
                                                     .enter = KeyEnter,
                                                     .leave = KeyLeave,
                                                     .key = Key,
                                                     .modifiers = Modifiers,
                                                     .repeat_info = RepeatInfo};
};

WlConnection::WlConnection() {
  wl_log_set_handler_client(LogWayland);
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    throw std::runtime_error(std::string("cannot connect to the Wayland compositor ") +
                             (name != nullptr ? name : "wayland-0") + ": " + std::strerror(errno));
  }
  xkb_context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (xkb_context_ != nullptr) xkb_context_set_log_fn(xkb_context_, LogXkb);
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &Listeners::kRegistry, this);
  // The globals, then what binding them brings (seat devices, outputs'
  // descriptions, xdg-output for outputs announced before its manager).
  bool ok = Roundtrip();
  if (ok && xdg_output_manager_ != nullptr) {
    for (auto& [name, output] : pending_outputs_) {
      if (output->xdg_output == nullptr) WatchXdgOutput(*output);
    }
  }
  ok = ok && Roundtrip();
  if (!ok || compositor_ == nullptr || shm_ == nullptr) {
    const std::string why = ok ? "the compositor offers no wl_compositor or wl_shm" : ErrorText();
    Disconnect();
    throw std::runtime_error("cannot use the Wayland compositor: " + why);
  }
}

WlConnection::~WlConnection() {
  Disconnect();
}

void WlConnection::Disconnect() {
  if (display_ == nullptr) return;
  for (auto& output : outputs_) {
    if (output->xdg_output != nullptr) zxdg_output_v1_destroy(output->xdg_output);
    ReleaseOutput(*output);
  }
  for (auto& [name, output] : pending_outputs_) {
    if (output->xdg_output != nullptr) zxdg_output_v1_destroy(output->xdg_output);
    ReleaseOutput(*output);
  }
  outputs_.clear();
  pending_outputs_.clear();
  if (pointer_ != nullptr) wl_pointer_destroy(pointer_);
  if (touch_ != nullptr) wl_touch_destroy(touch_);
  if (keyboard_ != nullptr) wl_keyboard_destroy(keyboard_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (decoration_manager_ != nullptr) zxdg_decoration_manager_v1_destroy(decoration_manager_);
  if (xdg_output_manager_ != nullptr) zxdg_output_manager_v1_destroy(xdg_output_manager_);
  if (layer_shell_ != nullptr) zwlr_layer_shell_v1_destroy(layer_shell_);
  if (wm_base_ != nullptr) xdg_wm_base_destroy(wm_base_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (xkb_state_ != nullptr) xkb_state_unref(xkb_state_);
  if (xkb_keymap_ != nullptr) xkb_keymap_unref(xkb_keymap_);
  if (xkb_context_ != nullptr) xkb_context_unref(xkb_context_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
  display_ = nullptr;
}

void WlConnection::BindGlobal(std::uint32_t name, const char* interface, std::uint32_t version) {
  const std::string_view iface(interface);
  if (iface == wl_compositor_interface.name) {
    compositor_version_ = std::min(version, kCompositorVersion);
    compositor_ =
        Bind<wl_compositor>(registry_, name, &wl_compositor_interface, version, kCompositorVersion);
  } else if (iface == wl_shm_interface.name) {
    shm_ = Bind<wl_shm>(registry_, name, &wl_shm_interface, version, kShmVersion);
  } else if (iface == wl_seat_interface.name && seat_ == nullptr) {
    // The first seat is the user's; compositors with more are rare.
    seat_version_ = std::min(version, kSeatVersion);
    seat_ = Bind<wl_seat>(registry_, name, &wl_seat_interface, version, kSeatVersion);
    wl_seat_add_listener(seat_, &Listeners::kSeat, this);
  } else if (iface == xdg_wm_base_interface.name) {
    wm_base_ = Bind<xdg_wm_base>(registry_, name, &xdg_wm_base_interface, version, kWmBaseVersion);
    xdg_wm_base_add_listener(wm_base_, &Listeners::kWmBase, this);
  } else if (iface == zwlr_layer_shell_v1_interface.name) {
    layer_shell_ = Bind<zwlr_layer_shell_v1>(registry_, name, &zwlr_layer_shell_v1_interface,
                                             version, kLayerShellVersion);
  } else if (iface == zxdg_output_manager_v1_interface.name) {
    xdg_output_manager_ = Bind<zxdg_output_manager_v1>(
        registry_, name, &zxdg_output_manager_v1_interface, version, kXdgOutputVersion);
  } else if (iface == zxdg_decoration_manager_v1_interface.name) {
    decoration_manager_ = Bind<zxdg_decoration_manager_v1>(
        registry_, name, &zxdg_decoration_manager_v1_interface, version, kDecorationVersion);
  } else if (iface == wl_output_interface.name) {
    AddOutput(name, version);
  }
}

void WlConnection::AddOutput(std::uint32_t name, std::uint32_t version) {
  auto output = std::make_shared<WlOutput>();
  output->name = name;
  output->version = std::min(version, kOutputVersion);
  output->output = Bind<wl_output>(registry_, name, &wl_output_interface, version, kOutputVersion);
  wl_output_add_listener(output->output, &Listeners::kOutput, output.get());
  if (xdg_output_manager_ != nullptr) WatchXdgOutput(*output);
  pending_outputs_[name] = output;
}

void WlConnection::WatchXdgOutput(WlOutput& output) {
  output.xdg_output = zxdg_output_manager_v1_get_xdg_output(xdg_output_manager_, output.output);
  zxdg_output_v1_add_listener(output.xdg_output, &Listeners::kXdgOutput, &output);
}

void WlConnection::RemoveGlobal(std::uint32_t name) {
  auto drop = [](WlOutput& output) {
    if (output.xdg_output != nullptr) zxdg_output_v1_destroy(output.xdg_output);
    ReleaseOutput(output);
    output.xdg_output = nullptr;
    output.output = nullptr;
    output.gone = true;
  };
  if (auto pending = pending_outputs_.find(name); pending != pending_outputs_.end()) {
    drop(*pending->second);
    pending_outputs_.erase(pending);
    return;
  }
  const auto found = std::find_if(outputs_.begin(), outputs_.end(),
                                  [name](const auto& output) { return output->name == name; });
  if (found == outputs_.end()) return;
  drop(**found);
  outputs_.erase(found);
}

void WlConnection::SeatCapabilities(std::uint32_t capabilities) {
  const bool has_pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  const bool has_keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (has_pointer && pointer_ == nullptr) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &Listeners::kPointer, this);
  } else if (!has_pointer && pointer_ != nullptr) {
    if (seat_version_ >= WL_POINTER_RELEASE_SINCE_VERSION) {
      wl_pointer_release(pointer_);
    } else {
      wl_pointer_destroy(pointer_);
    }
    pointer_ = nullptr;
    pointer_surface_ = nullptr;
  }
  const bool has_touch = (capabilities & WL_SEAT_CAPABILITY_TOUCH) != 0;
  if (has_touch && touch_ == nullptr) {
    touch_ = wl_seat_get_touch(seat_);
    wl_touch_add_listener(touch_, &Listeners::kTouch, this);
  } else if (!has_touch && touch_ != nullptr) {
    if (seat_version_ >= WL_TOUCH_RELEASE_SINCE_VERSION) {
      wl_touch_release(touch_);
    } else {
      wl_touch_destroy(touch_);
    }
    touch_ = nullptr;
  }
  if (has_keyboard && keyboard_ == nullptr) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &Listeners::kKeyboard, this);
  } else if (!has_keyboard && keyboard_ != nullptr) {
    if (seat_version_ >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
      wl_keyboard_release(keyboard_);
    } else {
      wl_keyboard_destroy(keyboard_);
    }
    keyboard_ = nullptr;
    keyboard_surface_ = nullptr;
  }
}

// The compositor sends a keymap whenever the active keyboard changes (a
// virtual keyboard brings its own); keys are read with the latest one.
void WlConnection::Keymap(std::uint32_t format, int fd, std::uint32_t size) {
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) {
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  // The text ends with a NUL inside `size`.
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(
      xkb_context_, static_cast<const char*>(text), strnlen(static_cast<const char*>(text), size),
      XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) return;
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return;
  }
  if (xkb_state_ != nullptr) xkb_state_unref(xkb_state_);
  if (xkb_keymap_ != nullptr) xkb_keymap_unref(xkb_keymap_);
  xkb_keymap_ = keymap;
  xkb_state_ = state;
}

void WlConnection::KeyEvent(std::uint32_t key, bool pressed) {
  if (xkb_state_ == nullptr) return;
  // Wayland sends evdev codes; xkb's are 8 higher.
  const xkb_keycode_t code = key + 8;
  WlInputEvent event{.kind = WlInputEvent::Kind::Key,
                     .surface = keyboard_surface_,
                     .pressed = pressed,
                     .keysym = xkb_state_key_get_one_sym(xkb_state_, code)};
  event.modifiers.control =
      xkb_state_mod_name_is_active(xkb_state_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
  event.modifiers.alt =
      xkb_state_mod_name_is_active(xkb_state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
  Queue(event);
}

const WlOutput* WlConnection::FindOutput(const wl_output* output) const {
  for (const auto& o : outputs_) {
    if (o->output == output) return o.get();
  }
  return nullptr;
}

int WlConnection::LargestScale() const {
  int largest = 1;
  for (const auto& o : outputs_) largest = std::max(largest, o->scale);
  return largest;
}

int WlConnection::fd() const {
  return wl_display_get_fd(display_);
}

bool WlConnection::Flush() {
  while (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) return false;
    // The socket is full: wait until the compositor has read some.
    pollfd out{fd(), POLLOUT, 0};
    if (poll(&out, 1, -1) < 0 && errno != EINTR) return false;
  }
  return true;
}

bool WlConnection::Wait(int timeout_ms, int other_fd) {
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) return false;
  }
  if (!Flush()) {
    wl_display_cancel_read(display_);
    return false;
  }
  pollfd in[2] = {{fd(), POLLIN, 0}, {other_fd, POLLIN, 0}};
  const int ready = poll(in, other_fd >= 0 ? 2 : 1, timeout_ms);
  if (ready > 0 && in[0].revents != 0) {
    if (wl_display_read_events(display_) < 0) return false;
  } else {
    wl_display_cancel_read(display_);
  }
  return DispatchPending();
}

bool WlConnection::DispatchPending() {
  if (wl_display_dispatch_pending(display_) < 0) return false;
  // Outputs join the list once the compositor has described them.
  for (auto it = pending_outputs_.begin(); it != pending_outputs_.end();) {
    if (it->second->ready) {
      outputs_.push_back(it->second);
      it = pending_outputs_.erase(it);
    } else {
      ++it;
    }
  }
  return !broken();
}

bool WlConnection::Roundtrip() {
  if (wl_display_roundtrip(display_) < 0) return false;
  return DispatchPending();
}

bool WlConnection::broken() const {
  return wl_display_get_error(display_) != 0;
}

std::string WlConnection::ErrorText() const {
  const int error = wl_display_get_error(display_);
  if (error == 0) return "no error";
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
    return std::string("protocol error ") + std::to_string(code) + " on " +
           (interface != nullptr ? interface->name : "an object");
  }
  return std::strerror(error);
}

void WlConnection::AddSurfaceHandler(wl_surface* surface, WlSurfaceHandler* handler) {
  handlers_[surface] = handler;
}

void WlConnection::RemoveSurfaceHandler(wl_surface* surface) {
  handlers_.erase(surface);
  if (pointer_surface_ == surface) pointer_surface_ = nullptr;
  if (keyboard_surface_ == surface) keyboard_surface_ = nullptr;
  // Events already queued for it would reach a surface that no longer exists.
  for (WlInputEvent& event : input_) {
    if (event.surface == surface) event.surface = nullptr;
  }
}

void WlConnection::DeliverInput(const std::function<void(const std::function<void()>&)>& guard) {
  while (!input_.empty()) {
    const WlInputEvent event = input_.front();
    input_.pop_front();
    const auto handler = handlers_.find(event.surface);
    if (event.surface == nullptr || handler == handlers_.end()) continue;
    WlSurfaceHandler* target = handler->second;
    guard([target, &event] { target->HandleInput(event); });
  }
}

void WlConnection::HidePointer(std::uint32_t serial) {
  if (pointer_ != nullptr) wl_pointer_set_cursor(pointer_, serial, nullptr, 0, 0);
}

}  // namespace zelvar::platform
