#pragma once
// The role that holds one saver surface full screen on one output. Two
// shells give it: the layer shell's overlay layer where the compositor
// offers it (wlroots compositors, KDE Plasma), else a full-screen
// xdg_toplevel (GNOME's mutter, weston and any other xdg-shell compositor).
// The saver window (wayland_saver_window.h) does everything else the same
// way for both.
//
// Listeners only record; the window reads the record after each dispatch.

#include <cstdint>
#include <memory>

struct wl_surface;

namespace zelvar::platform {

class WlConnection;
struct WlOutput;

class WlSaverShell {
 public:
  virtual ~WlSaverShell() = default;
  WlSaverShell(const WlSaverShell&) = delete;
  WlSaverShell& operator=(const WlSaverShell&) = delete;

  // A configure has come that is not yet acknowledged; width() x height()
  // is the surface size it asks for, in logical pixels (never 0: where the
  // compositor leaves the size to the client, the output's).
  bool configure_pending() const { return configure_pending_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Acknowledges the pending configure; the next commit answers it.
  virtual void AckConfigure() = 0;
  // The compositor took the surface off its output for good.
  bool closed() const { return closed_; }
  // The user asked the window to close (Alt+F4, a desktop's close); taken
  // once.
  bool TakeCloseRequest() {
    const bool requested = close_requested_;
    close_requested_ = false;
    return requested;
  }
  // The surface shows its first frame: where the compositor needs to be
  // asked for the keyboard, ask.
  virtual void Shown() {}

 protected:
  WlSaverShell() = default;

  std::uint32_t serial_ = 0;
  bool configure_pending_ = false;
  int width_ = 0;
  int height_ = 0;
  bool closed_ = false;
  bool close_requested_ = false;
};

// Where a layer surface goes: the saver above everything with the keyboard
// taken exclusively, or the background below every window, taking no keys.
enum class WlLayer : std::uint8_t { Overlay, Background };

// A layer surface on `layer` of `output` (null: the compositor's choice),
// anchored to every edge, exclusive zone -1 (it neither moves nor is moved
// by panels). Needs connection.layer_shell().
std::unique_ptr<WlSaverShell> MakeLayerSaverShell(WlConnection& connection, wl_surface* surface,
                                                  std::shared_ptr<const WlOutput> output,
                                                  WlLayer layer = WlLayer::Overlay);

// An xdg_toplevel asked to be full screen on `output` (null: the
// compositor's choice), with no title and the app id "zelvar". Needs
// connection.wm_base().
std::unique_ptr<WlSaverShell> MakeToplevelSaverShell(WlConnection& connection, wl_surface* surface,
                                                     std::shared_ptr<const WlOutput> output);

}  // namespace zelvar::platform
