// The seat's side of the connection: pointer, keyboard (keys read through
// xkbcommon with the compositor's keymap) and touch screen, and the queue
// that hands their events, as they came, to the surfaces' handlers.
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "platform/wayland/wl_connection.h"
#include "platform/wayland/wl_keymap.h"
#include "platform/wayland/wl_library_log.h"

namespace zelvar::platform {
namespace {

// The wl_seat version this client speaks.
constexpr std::uint32_t kSeatVersion = 5;

// The context and level are ignored: whatever xkbcommon decides to log goes out under its name.
void LogXkb(xkb_context*, xkb_log_level, const char* format, va_list args) {
  WriteLibraryLine("xkbcommon", format, args);
}

// Lets go of a device the seat no longer has: its release request tells the
// compositor where the seat's version has it; before that the proxy can
// only be destroyed on our side.
template <typename Device>
void ReleaseDevice(Device*& device, std::uint32_t seat_version, std::uint32_t release_since,
                   void (*release)(Device*), void (*destroy)(Device*)) {
  (seat_version >= release_since ? release : destroy)(device);
  // `device` is a reference to the connection's member, so this clears the member itself.
  // SeatCapabilities() takes null as "not held" and fetches the device again when the capability
  // returns.
  device = nullptr;
}

}  // namespace

// The C callbacks; each records what it hears and never throws.
struct WlConnection::SeatListeners {
  static WlConnection& Self(void* data) { return *static_cast<WlConnection*>(data); }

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
    // Motion and button events do not name a surface, so the one entered is remembered for them
    // until Leave, the loss of the pointer or RemoveSurfaceHandler().
    self.pointer_surface_ = surface;
    self.Queue({.kind = WlInputEvent::Kind::PointerEnter,
                .surface = surface,
                .serial = serial,
                .x = wl_fixed_to_double(x),
                .y = wl_fixed_to_double(y)});
  }
  static void Leave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
    WlConnection& self = Self(data);
    // Compared first, so that a leave for one surface does not wipe out another that has the
    // pointer by now. `surface` can be null when the client has destroyed it; DeliverInput() then
    // drops the event.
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
    // The protocol gives no position with a button, so x and y stay 0; the place is that of the
    // last enter or motion event.
    self.Queue({.kind = WlInputEvent::Kind::PointerButton,
                .surface = self.pointer_surface_,
                .serial = serial,
                .button = button,
                .pressed = state == WL_POINTER_BUTTON_STATE_PRESSED});
  }
  // Scrolling is not passed on. The empty callbacks fill the slots, since libwayland aborts on an
  // event that has none.
  static void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
  static void Frame(void*, wl_pointer*) {}
  static void AxisSource(void*, wl_pointer*, std::uint32_t) {}
  static void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
  static void AxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
  // Belongs to a wl_pointer version above the seat version bound here, so it is not sent; the slot
  // is filled all the same.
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

  // --- touch: motion and up name the finger, not the surface ---
  static void TouchDown(void* data, wl_touch*, std::uint32_t serial, std::uint32_t,
                        wl_surface* surface, std::int32_t id, wl_fixed_t x, wl_fixed_t y) {
    WlConnection& self = Self(data);
    const Finger finger{surface, wl_fixed_to_double(x), wl_fixed_to_double(y)};
    // Assignment rather than insert: ids are reused once a finger is lifted, and a new touch must
    // replace whatever an old one left under its id.
    self.fingers_[id] = finger;
    self.Queue({.kind = WlInputEvent::Kind::TouchDown,
                .surface = surface,
                .serial = serial,
                .x = finger.x,
                .y = finger.y});
  }
  static void TouchUp(void* data, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t id) {
    WlConnection& self = Self(data);
    const auto it = self.fingers_.find(id);
    // A finger not on record, for instance after TouchCancel emptied the map, has no surface to
    // report to.
    if (it == self.fingers_.end()) return;
    // Copied before the erase, which invalidates the iterator. The up event itself carries no
    // position, so the stored one is reported.
    const Finger finger = it->second;
    self.fingers_.erase(it);
    self.Queue({.kind = WlInputEvent::Kind::TouchUp,
                .surface = finger.surface,
                .x = finger.x,
                .y = finger.y});
  }
  static void TouchMotion(void* data, wl_touch*, std::uint32_t, std::int32_t id, wl_fixed_t x,
                          wl_fixed_t y) {
    WlConnection& self = Self(data);
    const auto it = self.fingers_.find(id);
    if (it == self.fingers_.end()) return;
    // The record is updated first, as TouchUp will later report this position.
    it->second.x = wl_fixed_to_double(x);
    it->second.y = wl_fixed_to_double(y);
    self.Queue({.kind = WlInputEvent::Kind::TouchMotion,
                .surface = it->second.surface,
                .x = it->second.x,
                .y = it->second.y});
  }
  // Frames group the touches that belong together; they are ignored, so the events of several
  // fingers reach the handlers one by one.
  static void TouchFrame(void*, wl_touch*) {}
  // The compositor took the touch sequence for itself.
  static void TouchCancel(void* data, wl_touch*) { Self(data).fingers_.clear(); }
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
                       wl_array* keys) {
    WlConnection& self = Self(data);
    self.keyboard_surface_ = surface;
    // The keys already down as the surface gets the keyboard: their
    // releases are the user's, not presses the compositor kept.
    self.keys_down_.clear();
    // The array's size is in bytes and its elements are 32-bit evdev codes: a size of 8 means two
    // keys. They are the same codes that KeyEvent() looks up on release.
    const auto* key = static_cast<const std::uint32_t*>(keys->data);
    for (std::size_t i = 0; i < keys->size / sizeof(std::uint32_t); ++i) {
      self.keys_down_.insert(key[i]);
    }
    // Alt pressed while another surface had the keyboard must not count here. If it is still down,
    // the modifiers event that follows an enter sets the flag again.
    self.alt_since_key_ = false;
    self.Queue({.kind = WlInputEvent::Kind::KeyboardEnter, .surface = surface, .serial = serial});
  }
  static void KeyLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
    WlConnection& self = Self(data);
    if (self.keyboard_surface_ == surface) self.keyboard_surface_ = nullptr;
    // Releases made from now on go elsewhere, so codes left here would go stale.
    self.keys_down_.clear();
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
      // The compositor works out the modifiers and the client copies its masks, which is why
      // KeyEvent() does not feed keys into the state; doing both would count modifiers twice.
      // Wayland sends a single layout group, passed as the locked layout, with 0 for the other
      // two.
      xkb_state_update_mask(self.xkb_state_, depressed, latched, locked, 0, 0, group);
      // The call gives 1 for active, 0 for inactive and -1 when the keymap has no such modifier.
      // Comparing with 0 keeps the -1 from passing as true.
      if (xkb_state_mod_name_is_active(self.xkb_state_, XKB_MOD_NAME_ALT,
                                       XKB_STATE_MODS_EFFECTIVE) > 0) {
        // Set here and not cleared when Alt goes up: the flag remembers that Alt was down, and
        // KeyEvent() or KeyEnter decides when to forget it.
        self.alt_since_key_ = true;
      }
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

void WlConnection::WatchSeat(std::uint32_t name, std::uint32_t version) {
  // Kept because the devices take their version from the seat, and ReleaseDevice() needs it to
  // know whether a release request exists.
  seat_version_ = std::min(version, kSeatVersion);
  seat_ =
      static_cast<wl_seat*>(wl_registry_bind(registry_, name, &wl_seat_interface, seat_version_));
  wl_seat_add_listener(seat_, &SeatListeners::kSeat, this);
  // Made in the same call as the seat, so it is there before the capabilities event brings a
  // keyboard and, with it, the first keymap.
  xkb_context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (xkb_context_ != nullptr) xkb_context_set_log_fn(xkb_context_, LogXkb);
}

// Part of Disconnect(), which closes the display right afterwards, so the proxies are simply
// destroyed without release requests. The members are set to null so that a repeated call finds
// nothing to free.
void WlConnection::ReleaseSeat() {
  if (pointer_ != nullptr) wl_pointer_destroy(pointer_);
  if (touch_ != nullptr) wl_touch_destroy(touch_);
  if (keyboard_ != nullptr) wl_keyboard_destroy(keyboard_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (xkb_state_ != nullptr) xkb_state_unref(xkb_state_);
  if (xkb_keymap_ != nullptr) xkb_keymap_unref(xkb_keymap_);
  if (xkb_context_ != nullptr) xkb_context_unref(xkb_context_);
  pointer_ = nullptr;
  touch_ = nullptr;
  keyboard_ = nullptr;
  seat_ = nullptr;
  xkb_state_ = nullptr;
  xkb_keymap_ = nullptr;
  xkb_context_ = nullptr;
  fingers_.clear();
}

// The event carries the full set of capabilities, not a change, so each device is compared with
// what is held. Pointer and keyboard (1 | 2 = 3) followed by 2 releases the pointer and leaves the
// keyboard alone; the same set twice does nothing.
void WlConnection::SeatCapabilities(std::uint32_t capabilities) {
  const bool has_pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  const bool has_keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (has_pointer && pointer_ == nullptr) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &SeatListeners::kPointer, this);
  } else if (!has_pointer && pointer_ != nullptr) {
    ReleaseDevice(pointer_, seat_version_, WL_POINTER_RELEASE_SINCE_VERSION, wl_pointer_release,
                  wl_pointer_destroy);
    // With the proxy gone no leave event will come for it, so the surface has to be forgotten
    // here.
    pointer_surface_ = nullptr;
  }
  const bool has_touch = (capabilities & WL_SEAT_CAPABILITY_TOUCH) != 0;
  if (has_touch && touch_ == nullptr) {
    touch_ = wl_seat_get_touch(seat_);
    wl_touch_add_listener(touch_, &SeatListeners::kTouch, this);
  } else if (!has_touch && touch_ != nullptr) {
    ReleaseDevice(touch_, seat_version_, WL_TOUCH_RELEASE_SINCE_VERSION, wl_touch_release,
                  wl_touch_destroy);
    fingers_.clear();
  }
  if (has_keyboard && keyboard_ == nullptr) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &SeatListeners::kKeyboard, this);
  } else if (!has_keyboard && keyboard_ != nullptr) {
    ReleaseDevice(keyboard_, seat_version_, WL_KEYBOARD_RELEASE_SINCE_VERSION, wl_keyboard_release,
                  wl_keyboard_destroy);
    // A keyboard plugged in later must start without a surface until its own enter event;
    // keyboard_with_another_client() reads this member together with keyboard_.
    keyboard_surface_ = nullptr;
  }
}

// The compositor sends a keymap whenever the active keyboard changes (a
// virtual keyboard brings its own); keys are read with the latest one.
void WlConnection::Keymap(std::uint32_t format, int fd, std::uint32_t size) {
  xkb_keymap* keymap = ReadKeymap(xkb_context_, format, fd, size);
  // Both early returns keep the previous keymap and state, so a keymap that cannot be used does
  // not leave the keyboard unreadable if it worked before.
  if (keymap == nullptr) return;
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return;
  }
  if (xkb_state_ != nullptr) xkb_state_unref(xkb_state_);
  if (xkb_keymap_ != nullptr) xkb_keymap_unref(xkb_keymap_);
  // Keymap and state are replaced as a pair, since a state belongs to the keymap it was made from.
  // The new state has no modifiers down until the next modifiers event.
  xkb_keymap_ = keymap;
  xkb_state_ = state;
}

// Turns one evdev key into a queued event, read with the modifiers as they are now, because they
// may have changed by the time DeliverInput() runs. keys_down_ tells an ordinary release from a
// kept press: erasing a code that was not there yields 0.
void WlConnection::KeyEvent(std::uint32_t key, bool pressed) {
  // A release whose press never came: the compositor kept the press for a
  // binding of its own (phoc and KWin do so with Alt+F4, the close).
  const bool press_kept = !pressed && keys_down_.erase(key) == 0;
  // Recorded before the check for a keymap, so that a key pressed without one and released after
  // it arrives is not taken for a kept press.
  if (pressed) keys_down_.insert(key);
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
  // Alt counts as held for a kept press when it was down at any time since
  // the last key the client saw pressed: a hand may let go of Alt before
  // F4.
  if (press_kept && alt_since_key_) event.modifiers.alt = true;
  event.press_kept = press_kept;
  // Cleared by a press without Alt, not by one with it: while Alt stays down no new modifiers
  // event need come to set the flag again, and a kept press may follow.
  if (pressed && !event.modifiers.alt) alt_since_key_ = false;
  Queue(event);
}

void WlConnection::AddSurfaceHandler(wl_surface* surface, WlSurfaceHandler* handler) {
  // A second handler for the same surface replaces the first.
  handlers_[surface] = handler;
}

void WlConnection::RemoveSurfaceHandler(wl_surface* surface) {
  // Also clears the other places that hold the surface's address. A later surface could be
  // allocated at that same address and would then receive input meant for this one.
  handlers_.erase(surface);
  if (pointer_surface_ == surface) pointer_surface_ = nullptr;
  if (keyboard_surface_ == surface) keyboard_surface_ = nullptr;
  for (auto& [id, finger] : fingers_) {
    // The finger stays on record without a surface: its later motion and up events are still
    // matched and queued, then dropped in DeliverInput().
    if (finger.surface == surface) finger.surface = nullptr;
  }
  // Events already queued for it would reach a surface that no longer exists.
  for (WlInputEvent& event : input_) {
    // Cleared rather than erased; DeliverInput() skips events without a surface, so has_input()
    // may be true with nothing left to hand out.
    if (event.surface == surface) event.surface = nullptr;
  }
}

void WlConnection::DeliverInput(const std::function<void(const std::function<void()>&)>& guard) {
  // The queue is tested afresh each time, so events that a handler's nested wait adds are
  // delivered in this same call.
  while (!input_.empty()) {
    // Copied and removed before the handler runs: if the handler throws, or delivers input from a
    // nested wait, this event is not handed out again.
    const WlInputEvent event = input_.front();
    input_.pop_front();
    // Looked up for every event, because the handler of an earlier one may have removed this
    // surface.
    const auto handler = handlers_.find(event.surface);
    if (event.surface == nullptr || handler == handlers_.end()) continue;
    // Taken out of the map first, as the handler may remove its own entry and so invalidate the
    // iterator.
    WlSurfaceHandler* target = handler->second;
    // The function refers to the loop's local `event`, so `guard` has to call it before returning
    // and must not store it for later.
    guard([target, &event] { target->HandleInput(event); });
  }
}

void WlConnection::HidePointer(std::uint32_t serial) {
  // A null surface means no cursor image. The serial has to be that of the pointer's latest enter
  // event, or the compositor ignores the request.
  if (pointer_ != nullptr) wl_pointer_set_cursor(pointer_, serial, nullptr, 0, 0);
}

}  // namespace zelvar::platform
