#pragma once
// The X11 backend (Xlib). The saver's own window covers the whole X screen,
// whose monitors come from RandR or Xinerama; the rain is drawn with
// server-side copies (XCopyArea) from pictures uploaded once into Pixmaps,
// into that override-redirect window (or a host's window), so that it shows
// under a compositing window manager as well as on a bare server. The single-instance guard is an
// flock() on a file in a folder only the user can write. Without a display (no $DISPLAY, or a
// server that cannot be reached) the platform still exists: errors go to standard error alone and
// everything that needs the server throws std::runtime_error.
//
// Lacks: multi-screen (only the default screen of the display), visuals other
// than TrueColor for the About window, the error box and the preview (the rain
// itself draws in any visual), input methods (keys are read by keysym, not composed text),
// and repainting the rain after an Expose (the next ticks draw over it).
//
// Other X11 parts (the About window, the preview) plug into the message loop
// through the window registry: Run() hands every event to the handler
// registered for the event's window.

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/linux_loop.h"
#include "platform/linux/named_guard.h"
#include "platform/platform.h"

namespace zelvar::platform {

class X11Connection;
class X11SaverWindow;

// Receives the events of one window from X11Platform's loop.
class X11WindowHandler {
 public:
  virtual void HandleEvent(const XEvent& event) = 0;

 protected:
  ~X11WindowHandler() = default;
};

class X11Platform final : public Platform, private LoopSource {
 public:
  // Opens $DISPLAY if it can; never fails for want of a server.
  X11Platform();
  ~X11Platform() override;
  X11Platform(const X11Platform&) = delete;
  X11Platform& operator=(const X11Platform&) = delete;

  // --- Platform ----------------------------------------------------------------
  std::unique_ptr<Bitmap> CreateBitmap(const Image& image) override;
  GuardResult CreateNamedGuard(const std::string& name) override {
    const GuardResult result = guards_.Create(name);
    loop_.AcceptStopRequests(guards_.listening_fd());
    return result;
  }
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  std::string ApplicationTitle() override { return title_; }
  std::unique_ptr<SaverWindow> CreateSaverWindow(
      FormEvents& events, const std::string& caption, int timer_interval_ms,
      const std::optional<HostWindow>& host = std::nullopt) override;
  bool HostsSavers() override { return true; }
  void Run() override;
  void Terminate() override { loop_.Terminate(); }
  void ShowError(const std::string& caption, const std::string& text) override;
  std::unique_ptr<ForeignWindow> OpenForeignWindow(std::uint32_t handle) override;
  std::unique_ptr<FormWindow> CreateFormWindow(const FormDefinition& definition) override;

  // --- For the other X11 parts -------------------------------------------------
  // Whether a server is connected.
  bool has_display() const;
  // Why there is no connection, when has_display() is false.
  const std::string& display_error() const { return display_error_; }
  // Whether the server took the connection and did not answer in time (a
  // server that is there, stopped or hung), rather than being absent.
  bool display_silent() const { return display_silent_; }
  // The connection; throws std::runtime_error ("cannot open display ...")
  // when there is none.
  Display* display();
  int screen();
  // Shares the connection: it stays open while any holder lives, so that
  // server objects (pixmaps, windows) can be freed after the platform.
  std::shared_ptr<X11Connection> connection();

  // Run() (and the error box's loop) hand every event whose window is
  // `window` to `handler`. One handler per window; the caller keeps the
  // handler alive until it removes it.
  void AddWindowHandler(::Window window, X11WindowHandler* handler);
  void RemoveWindowHandler(::Window window);

  // X protocol errors never end the process (windows of other clients may go
  // away at any time). A caller that needs to know clears the record, makes
  // its requests, then asks: LastXError() syncs with the server and returns
  // the error code of the first error since the clear (Success, 0, for none).
  void ClearXError();
  int LastXError();

  // Waits for and handles events until `done` returns true; for modal loops
  // such as the error box's (no timer fires in them). Exceptions escaping
  // handlers are written to standard error.
  void RunModal(const std::function<bool()>& done);

 private:
  friend class X11SaverWindow;  // leaves saver_ when it goes

  // --- LoopSource: X events, and a wait on the connection ---
  bool DispatchPending(const LoopGuard& guard) override;
  void BeforeWait(const LoopGuard& guard) override;
  void Wait(int timeout_ms, int other_fd) override;
  void SaverWindowGone(X11SaverWindow* window);

  std::shared_ptr<X11Connection> connection_;
  std::string display_error_;  // why there is no connection
  bool display_silent_ = false;
  HeldGuards guards_;
  std::map<::Window, X11WindowHandler*> handlers_;
  X11SaverWindow* saver_ = nullptr;  // the live saver, in its own window or a host's
  std::string title_ = "zelvar";
  LinuxLoop loop_;
};

// The X11 platform as the Linux chooser hands it to the program.
std::unique_ptr<Platform> CreateX11Platform();

}  // namespace zelvar::platform
