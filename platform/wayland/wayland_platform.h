#pragma once
// The Wayland backend. The saver puts one surface on every output: on the
// layer shell's overlay layer where the compositor offers it (wlroots
// compositors such as sway, Hyprland, river, labwc; KDE Plasma), else a
// full-screen xdg_toplevel (GNOME's mutter, weston); each output is one
// monitor of the saver window. The About window and the error box need
// only xdg-shell. Pictures stay in client memory and
// frames reach the compositor in wl_shm buffers.
//
// There are no foreign windows on Wayland: a preview goes to the X server
// when $DISPLAY names one (hosts that embed previews are X11 programs), and
// otherwise a handle names no window; nor are there screen-saver host
// windows. Errors go to standard error, and into an error box while no saver
// covers the screen; while one does, each distinct line is written once (a
// failing handler fails again at every tick).
//
// Other Wayland parts (the About window) plug into the loop: they register a
// WlSurfaceHandler with the connection for their surface's input, and a
// WlLoopClient for work after each dispatch (configure, close).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/linux_loop.h"
#include "platform/linux/named_guard.h"
#include "platform/platform.h"
#include "platform/wayland/wl_connection.h"

namespace zelvar::platform {

class WaylandSaverWindow;

// Work a part of the backend does between dispatches: the listeners only
// record, this acts. May throw (reported like a handler's error).
class WlLoopClient {
 public:
  virtual void AfterDispatch() = 0;

 protected:
  ~WlLoopClient() = default;
};

class WaylandPlatform final : public Platform, private LoopSource {
 public:
  // `connection` is open; `make_x11` makes the X11 platform that serves
  // previews when $DISPLAY is set (called at most once, when needed).
  WaylandPlatform(std::unique_ptr<WlConnection> connection,
                  std::function<std::unique_ptr<Platform>()> make_x11);
  ~WaylandPlatform() override;
  WaylandPlatform(const WaylandPlatform&) = delete;
  WaylandPlatform& operator=(const WaylandPlatform&) = delete;

  // --- Platform ----------------------------------------------------------------
  std::unique_ptr<Bitmap> CreateBitmap(const Image& image) override;
  GuardResult CreateNamedGuard(const std::string& name) override {
    const GuardResult result = guards_.Create(name);
    loop_.AcceptStopRequests(guards_.listening_fd());
    return result;
  }
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  std::string ApplicationTitle() override { return title_; }
  // Given the root host, the rain as the background of every output (the
  // layer shell's background layer); throws HostWindowError given any other
  // host: Wayland has no host windows.
  std::unique_ptr<SaverWindow> CreateSaverWindow(
      FormEvents& events, const std::string& caption, int timer_interval_ms,
      const std::optional<HostWindow>& host = std::nullopt) override;
  // Ends when Terminate() is taken; throws std::runtime_error when the
  // connection to the compositor is lost.
  bool DrawsBackground() override { return true; }
  void Run() override;
  void Terminate() override { loop_.Terminate(); }
  void ShowError(const std::string& caption, const std::string& text) override;
  std::unique_ptr<ForeignWindow> OpenForeignWindow(std::uint32_t handle) override;
  std::unique_ptr<FormWindow> CreateFormWindow(const FormDefinition& definition) override;

  // --- For the other Wayland parts ------------------------------------------------
  WlConnection& connection() { return *connection_; }
  // AfterDispatch() of every client runs once per loop pass, in the order
  // they were added. The caller keeps the client alive until it removes it.
  void AddLoopClient(WlLoopClient* client);
  void RemoveLoopClient(WlLoopClient* client);
  // Serves the connection until `done` returns true (no saver timer runs);
  // escaped errors go to standard error. Throws like Run() on a lost
  // connection.
  void RunModal(const std::function<bool()>& done);
  // WriteError, for each text the first time only: a failure while the
  // saver runs (out of memory) comes again at every tick.
  void WriteErrorOnce(const std::string& text);
  // Runs one handler call, reporting what escapes it with ShowError when
  // `report`, else on standard error.
  void Guarded(const std::function<void()>& call, bool report);

 private:
  friend class WaylandSaverWindow;  // leaves saver_ when it goes

  // --- LoopSource: the compositor's events, and a wait on its connection ---
  bool DispatchPending(const LoopGuard& guard) override;
  void BeforeWait(const LoopGuard& guard) override;
  void Wait(int timeout_ms, int other_fd) override;
  void SaverWindowGone(WaylandSaverWindow* window);
  [[noreturn]] void ConnectionLost();

  std::unique_ptr<WlConnection> connection_;
  std::function<std::unique_ptr<Platform>()> make_x11_;
  std::unique_ptr<Platform> x11_;  // made for a preview only
  HeldGuards guards_;
  std::vector<WlLoopClient*> loop_clients_;
  WaylandSaverWindow* saver_ = nullptr;
  std::string title_ = "zelvar";
  std::set<std::string> said_;  // by WriteErrorOnce
  LinuxLoop loop_;
};

// Whether the compositor can show the saver: it offers the layer shell or
// xdg-shell.
bool OffersSaverShell(const WlConnection& connection);

}  // namespace zelvar::platform
