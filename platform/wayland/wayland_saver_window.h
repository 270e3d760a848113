#pragma once
// The saver on Wayland: one layer surface on the overlay layer of each
// output, anchored to all edges with exclusive zone -1 and the keyboard taken
// exclusively, all showing one screen that spans the output layout. Outputs
// that appear later get a surface too; a change of the layout (an output
// added, removed, moved or resized) clears the screen to black and activates
// the form again, so that the next scene fits the new layout.
//
// Frames: the rain draws straight into a free wl_shm buffer of each output
// (which first catches up on what it missed); after a tick (or any change)
// Present() damages only the touched cells and commits once per surface.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/wayland/output_pixels.h"
#include "platform/wayland/wayland_platform.h"
#include "platform/wayland/wl_shm_buffer.h"
#include "platform/window.h"

struct zwlr_layer_surface_v1;

namespace zelvar::platform {

class WaylandSaverWindow final : public SaverWindow, public WlSurfaceHandler, public WlLoopClient {
 public:
  using Clock = std::chrono::steady_clock;

  // Puts a surface on every output and waits until the compositor has sized
  // them all. Throws std::runtime_error when it cannot.
  WaylandSaverWindow(WaylandPlatform& platform, FormEvents& events, int timer_interval_ms,
                     bool cursor_hidden);
  ~WaylandSaverWindow() override;
  WaylandSaverWindow(const WaylandSaverWindow&) = delete;
  WaylandSaverWindow& operator=(const WaylandSaverWindow&) = delete;

  void SetTimerEnabled(bool enabled) override;
  std::vector<Monitor> Monitors() override { return {{0, 0, layout_.width, layout_.height, 1}}; }
  DeviceContext* Surface() override;
  void HandleInput(const WlInputEvent& event) override;
  void AfterDispatch() override;

  // True once when the form is due to be activated (first, and after the
  // layout changed).
  bool TakeActivation();
  void Activate() { events_.Activate(); }
  // The system's close command (a termination signal).
  void CloseRequest() { events_.CloseRequest(); }
  std::optional<Clock::time_point> deadline() const { return deadline_; }
  void FireTimer();
  // Hands every surface's changes to the compositor, one commit each.
  void Present();
  void SetCursorHidden(bool hidden);
  // The layout's size: the rectangle around all outputs.
  int width() const { return layout_.width; }
  int height() const { return layout_.height; }

 protected:
  void PointerHiddenChanged(bool hidden) override { SetCursorHidden(hidden); }

 private:
  struct OutputSurface;
  struct Listeners;
  friend struct Listeners;

  // Takes every surface off the screen and out of the platform.
  void TearDown();
  void AddSurface(std::shared_ptr<WlOutput> output);
  void SyncOutputs();
  void Relayout();
  OutputSurface* Find(wl_surface* surface);
  void PresentOne(OutputSurface& surface);
  void PointerAt(OutputSurface& surface, double x, double y, bool entered);

  WaylandPlatform& platform_;
  WlConnection& connection_;
  FormEvents& events_;
  std::vector<std::unique_ptr<OutputSurface>> surfaces_;
  PixelRect layout_;  // in compositor coordinates
  Clock::duration interval_;
  std::optional<Clock::time_point> deadline_;
  bool activation_pending_ = false;
  bool activated_ = false;
  bool cursor_hidden_;
  bool left_pressed_ = false;
  bool closed_ = false;                              // every surface was closed by the compositor
  std::optional<std::pair<int, int>> last_pointer_;  // last position reported, screen coords
  std::uint32_t enter_serial_ = 0;
  wl_surface* pointer_surface_ = nullptr;
};

}  // namespace zelvar::platform
