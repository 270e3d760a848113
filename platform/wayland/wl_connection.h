#pragma once
// One connection to the Wayland compositor: the globals the program uses,
// the seat's pointer, keyboard and touch screen (keys read through xkbcommon with the
// keymap the compositor sends), and the outputs with their place in the
// layout. Listeners only record: input is queued as WlInputEvent and handed
// out by DeliverInput() outside the compositor's dispatch, so that a handler
// may throw, destroy surfaces or start a nested wait.
//
// Loop use: Wait(timeout) sends queued requests, sleeps on fd() until the
// compositor speaks or the timeout passes, and dispatches; then
// DeliverInput(). A false result from Wait() or Roundtrip() means the
// connection is gone (the compositor quit or refused a request).

#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/key_table.h"

struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zxdg_decoration_manager_v1;
struct xdg_activation_v1;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace zelvar::platform {

// An output, its rectangle in the compositor's layout in logical pixels, and
// the whole-number factor by which it enlarges surfaces (wl_output.scale).
// Held by shared_ptr: a holder keeps the record after the output is gone
// (then `output` is null and `gone` is true).
struct WlOutput {
  std::uint32_t name = 0;     // the registry's name of the global
  std::uint32_t version = 0;  // of the bound wl_output
  wl_output* output = nullptr;
  zxdg_output_v1* xdg_output = nullptr;
  int x = 0;  // layout position: xdg-output's logical position, else 0, 0
  int y = 0;
  int width = 0;  // logical size: xdg-output's, else the current mode's
  int height = 0;
  int scale = 1;       // >= 1
  bool ready = false;  // the compositor has described it completely once
  bool gone = false;
};

// The scale a window paints at on `output`: its scale fitted (BufferScale).
int OutputBufferScale(const WlOutput& output);

struct WlInputEvent {
  enum class Kind : std::uint8_t {
    PointerEnter,
    PointerLeave,
    PointerMotion,
    PointerButton,
    KeyboardEnter,
    KeyboardLeave,
    Key,
    TouchDown,    // a finger put on the surface at (x, y)
    TouchMotion,  // a finger on the surface moved to (x, y)
    TouchUp,      // a finger lifted; (x, y) where it was last
  };
  Kind kind = Kind::PointerMotion;
  wl_surface* surface = nullptr;  // the surface that has the pointer or the keyboard
  std::uint32_t serial = 0;       // of enter and button events
  double x = 0;                   // surface-local pointer or touch position
  double y = 0;
  std::uint32_t button = 0;  // Linux input code (BTN_LEFT, ...)
  bool pressed = false;      // button and key events
  std::uint32_t keysym = 0;  // the key's keysym at its level under the modifiers
  KeyModifiers modifiers{};  // Ctrl and Alt at a key event
  // A release whose press the compositor kept for itself (a binding of its
  // own); Alt then counts as held when it was down since the last press the
  // client saw.
  bool press_kept = false;
};

// Receives the input of one surface from DeliverInput().
class WlSurfaceHandler {
 public:
  virtual void HandleInput(const WlInputEvent& event) = 0;

 protected:
  ~WlSurfaceHandler() = default;
};

class WlConnection {
 public:
  // Connects to the compositor named by $WAYLAND_DISPLAY (a name in
  // $XDG_RUNTIME_DIR or an absolute path) and learns its globals and
  // outputs. Throws std::runtime_error when none can be reached or it does
  // not answer within a few seconds.
  WlConnection();
  ~WlConnection();
  WlConnection(const WlConnection&) = delete;
  WlConnection& operator=(const WlConnection&) = delete;

  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  std::uint32_t compositor_version() const { return compositor_version_; }
  wl_shm* shm() const { return shm_; }
  wl_seat* seat() const { return seat_; }
  // Null while the seat has no such device.
  wl_pointer* pointer() const { return pointer_; }
  wl_keyboard* keyboard() const { return keyboard_; }
  wl_touch* touch() const { return touch_; }
  // Null when the compositor does not offer them.
  xdg_wm_base* wm_base() const { return wm_base_; }
  zwlr_layer_shell_v1* layer_shell() const { return layer_shell_; }
  zxdg_decoration_manager_v1* decoration_manager() const { return decoration_manager_; }
  xdg_activation_v1* activation() const { return activation_; }
  // The outputs the compositor offers now, in the order they appeared.
  const std::vector<std::shared_ptr<WlOutput>>& outputs() const { return outputs_; }
  // The output behind `output`; null when it is not (or no longer) known.
  const WlOutput* FindOutput(const wl_output* output) const;
  // The largest fitted scale of the outputs (OutputBufferScale); 1 without any.
  int LargestScale() const;

  // --- The loop ----------------------------------------------------------------
  int fd() const;
  // Flushes, waits up to timeout_ms (-1: no limit) for the compositor or
  // for `other_fd` (when not -1) to become readable, reads and dispatches
  // what came. Returns early on a signal. False: the connection is broken.
  bool Wait(int timeout_ms, int other_fd = -1);
  // Dispatches what has already been read, without waiting.
  bool DispatchPending();
  // Sends everything and waits until the compositor has handled it.
  bool Roundtrip();
  bool Flush();
  // The connection failed (compositor gone or a protocol error).
  bool broken() const;
  std::string ErrorText() const;

  // --- Input -----------------------------------------------------------------
  // One handler per surface; the caller keeps it alive until it removes it.
  void AddSurfaceHandler(wl_surface* surface, WlSurfaceHandler* handler);
  void RemoveSurfaceHandler(wl_surface* surface);
  bool has_input() const { return !input_.empty(); }
  // Hands the queued input, oldest first, to the handlers of its surfaces;
  // `guard` wraps each call (the loop's error report). Events for surfaces
  // without a handler are dropped.
  void DeliverInput(const std::function<void(const std::function<void()>&)>& guard);
  // The seat has a keyboard and none of this client's surfaces has it (the
  // compositor tells a client of its own surfaces only), as far as the
  // events read so far tell. A keyboard unplugged (the seat without one) is
  // not with another client.
  bool keyboard_with_another_client() const {
    return keyboard_ != nullptr && keyboard_surface_ == nullptr;
  }
  // Hides the pointer over the surface it entered with `serial`.
  void HidePointer(std::uint32_t serial);

 private:
  // The C callbacks of the registry and the outputs (wl_connection.cpp) and
  // of the seat's devices (wl_connection_seat.cpp).
  struct Listeners;
  struct SeatListeners;
  friend struct Listeners;
  friend struct SeatListeners;

  // Lets go of every object and closes the connection; safe to repeat.
  void Disconnect();
  void BindGlobal(std::uint32_t name, const char* interface, std::uint32_t version);
  void RemoveGlobal(std::uint32_t name);
  void AddOutput(std::uint32_t name, std::uint32_t version);
  void WatchXdgOutput(WlOutput& output);
  // Binds the seat the registry names and readies the keyboard's context.
  void WatchSeat(std::uint32_t name, std::uint32_t version);
  // Lets go of the seat, its devices and the keymap.
  void ReleaseSeat();
  void SeatCapabilities(std::uint32_t capabilities);
  void Keymap(std::uint32_t format, int fd, std::uint32_t size);
  void KeyEvent(std::uint32_t key, bool pressed);
  void Queue(WlInputEvent event) { input_.push_back(event); }
  // Roundtrip() that gives up at `deadline`: false then, or when the
  // connection breaks; answered_ tells which. For the first answers only:
  // a termination signal meanwhile ends the process by it.
  bool RoundtripBy(std::chrono::steady_clock::time_point deadline);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  std::uint32_t compositor_version_ = 0;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::uint32_t seat_version_ = 0;
  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_touch* touch_ = nullptr;
  xdg_wm_base* wm_base_ = nullptr;
  zwlr_layer_shell_v1* layer_shell_ = nullptr;
  zxdg_output_manager_v1* xdg_output_manager_ = nullptr;
  zxdg_decoration_manager_v1* decoration_manager_ = nullptr;
  xdg_activation_v1* activation_ = nullptr;
  std::vector<std::shared_ptr<WlOutput>> outputs_;
  std::map<std::uint32_t, std::shared_ptr<WlOutput>> pending_outputs_;  // not yet ready

  xkb_context* xkb_context_ = nullptr;
  xkb_keymap* xkb_keymap_ = nullptr;
  xkb_state* xkb_state_ = nullptr;
  wl_surface* pointer_surface_ = nullptr;
  wl_surface* keyboard_surface_ = nullptr;
  std::set<std::uint32_t> keys_down_;  // evdev codes pressed on keyboard_surface_
  bool alt_since_key_ = false;         // Alt was down since the last key press
  // The fingers down: where each came down, and where it was last.
  struct Finger {
    wl_surface* surface = nullptr;
    double x = 0;
    double y = 0;
  };
  std::map<std::int32_t, Finger> fingers_;

  std::deque<WlInputEvent> input_;
  std::map<wl_surface*, WlSurfaceHandler*> handlers_;
  bool answered_ = false;  // the last RoundtripBy() got its answer
};

}  // namespace zelvar::platform
