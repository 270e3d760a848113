#pragma once
// The saver on Wayland: one surface full screen on each output, held there
// by a shell (wl_saver_shell.h): the layer shell's overlay layer where the
// compositor offers it, else a full-screen xdg_toplevel. Each output is one
// monitor of the window.
//
// The window's coordinates: an output whose top-left corner is at (x, y) of
// the compositor's layout (logical pixels, relative to the layout's
// top-left) is the monitor at (x * S, y * S), where S is the largest output
// scale, and is as large as its buffers: its logical size times its own
// scale s. Every buffer is at physical size with buffer scale s, so the
// compositor enlarges nothing; monitors never overlap because an output is
// at most as large as its logical size times S. A pointer at (u, v) of an
// output's surface is at (left + u * s, top + v * s) of the window.
//
// Outputs that appear later get a surface too; a change of the layout (an
// output added, removed, moved, resized or rescaled) lays every output out
// again, cleared to black, and the form hears MonitorsChanged().
//
// Frames: the rain draws straight into a free wl_shm buffer of each output
// (which first catches up on what it missed, and takes the copies kept while
// the compositor held every buffer); Present() damages only the touched
// cells and commits, at most once per frame callback of the surface, so an
// output the compositor does not draw gets no commits while the rain goes on.
//
// Input goes to the form as the seat reports it (WlSaverInput); the
// keyboard leaving for a surface of another client (a locker's, a panel's)
// is a loss of the focus, moving between the saver's own surfaces is not.
//
// Closing: the compositor's close request (a toplevel's), a layer surface
// closed on an output that is still there (KWin's Alt+F4), and every surface
// taken away are each a close request to the form.
//
// A compositor may size a surface other than its output (one that refuses
// full screen): the monitor is then the surface's size, rain over all of it.
//
// As a background (`--root`) the surfaces go on the layer shell's background
// layer instead, below every window, with no keyboard and an empty input
// region: the window takes no input, leaves the pointer alone (a host's
// window, Hosted()) and ends only when it is told to (a signal) or the
// compositor goes away. An output whose background the compositor closes
// stays without one.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/linux_loop.h"
#include "platform/monitor_follower.h"
#include "platform/wayland/output_pixels.h"
#include "platform/wayland/wayland_graphics.h"
#include "platform/wayland/wayland_platform.h"
#include "platform/wayland/wl_saver_input.h"
#include "platform/wayland/wl_shm_buffer.h"
#include "platform/window.h"

namespace zelvar::platform {

class WaylandSaverWindow final : public SaverWindow,
                                 public WlSurfaceHandler,
                                 public WlLoopClient,
                                 public FormLoopSaver {
 public:
  // Puts a surface on every output and waits until the compositor has sized
  // them all. Throws std::runtime_error when it cannot, and HostWindowError
  // for a background on a compositor without the layer shell.
  WaylandSaverWindow(WaylandPlatform& platform, FormEvents& events, int timer_interval_ms,
                     bool background = false);
  ~WaylandSaverWindow() override;
  WaylandSaverWindow(const WaylandSaverWindow&) = delete;
  WaylandSaverWindow& operator=(const WaylandSaverWindow&) = delete;

  void SetTimerEnabled(bool enabled) override { SetTimer(enabled); }
  std::vector<Monitor> Monitors() override { return monitors_.monitors(); }
  DeviceContext* Surface() override { return &surface_; }
  bool Hosted() const override { return background_; }
  // A background runs below everything, and on lock screens that show it
  // (swaylock-plugin): the session's lock is no reason to end it.
  bool FollowsSessionLock() const override { return !background_; }
  void HandleInput(const WlInputEvent& event) override;
  void AfterDispatch() override;

  // Hands every surface's changes to the compositor: one commit each whose
  // last frame callback has come.
  void Present();
  // Why the saver cannot go on: not a single output can be drawn on.
  const std::optional<std::string>& cannot_draw() const { return cannot_draw_; }

 protected:
  void PointerHiddenChanged(bool hidden) override;

 private:
  struct OutputSurface;
  struct Listeners;
  friend struct Listeners;

  // Takes every surface off the screen and out of the platform.
  void TearDown();
  void AddSurface(std::shared_ptr<WlOutput> output);
  // Lets go of its handler, shell, frame callback and surface.
  void DestroySurface(OutputSurface& surface);
  void SyncOutputs();
  void Relayout();
  OutputSurface* Find(wl_surface* surface);
  void PresentOne(OutputSurface& surface);
  void CheckBuffers();

  WaylandPlatform& platform_;
  WlConnection& connection_;
  FormEvents& events_;
  const bool background_;
  // Outputs whose background the compositor closed: not covered again.
  std::vector<std::shared_ptr<WlOutput>> refused_;
  // Outputs whose saver surface the compositor closed, and the sync after
  // which those still there count as a close request.
  std::vector<std::shared_ptr<WlOutput>> closed_on_;
  wl_callback* close_check_ = nullptr;
  bool close_check_done_ = false;
  std::vector<std::unique_ptr<OutputSurface>> surfaces_;
  MonitorFollower monitors_{events_};  // of the surfaces with pixels, in their order
  WaylandWindowSurface surface_;
  bool cursor_hidden_ = false;
  WlSaverInput input_{events_};
  std::optional<std::string> cannot_draw_;
  bool keyboard_asked_ = false;  // a surface's shell asked for the keyboard
  bool closed_ = false;          // every surface was closed by the compositor
  std::uint32_t enter_serial_ = 0;
  wl_surface* pointer_surface_ = nullptr;
};

}  // namespace zelvar::platform
