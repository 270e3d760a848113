#pragma once
// The X11 backend (Xlib). The screen is the whole X screen (all monitors);
// the rain is drawn with server-side copies (XCopyArea) from pictures uploaded
// once into Pixmaps, into the saver's own override-redirect window once it
// exists, so that it shows under a compositing window manager as well as on a
// bare server. The single-instance guard is an flock() on a file in a folder
// only the user can write. Without a display (no $DISPLAY, or a server that
// cannot be reached) the platform still exists: errors go to standard error
// alone and everything that needs the server throws std::runtime_error.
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

#include "platform/platform.h"
#include "platform/pointer_count.h"
#include "platform/posix/named_guard.h"

namespace zelvar::platform {

class X11Connection;
class X11ScreenDC;
class X11SaverWindow;
class X11HostedWindow;
class X11LoopSaver;
class TerminationSignals;

// Receives the events of one window from X11Platform's loop.
class X11WindowHandler {
 public:
  virtual void HandleEvent(const XEvent& event) = 0;

 protected:
  ~X11WindowHandler() = default;
};

class X11Platform final : public Platform {
 public:
  // Opens $DISPLAY if it can; never fails for want of a server.
  X11Platform();
  ~X11Platform() override;
  X11Platform(const X11Platform&) = delete;
  X11Platform& operator=(const X11Platform&) = delete;

  // --- Platform ----------------------------------------------------------------
  DeviceContext* GetScreenDC();
  void ReleaseScreenDC(DeviceContext* dc);
  int ScreenWidth();
  int ScreenHeight();
  std::unique_ptr<Bitmap> CreateBitmap(const Image& image) override;
  int ShowCursor(bool show);
  GuardResult CreateNamedGuard(const std::string& name) override { return guards_.Create(name); }
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  std::string ApplicationTitle() override { return title_; }
  std::unique_ptr<SaverWindow> CreateSaverWindow(
      FormEvents& events, const std::string& caption, int timer_interval_ms,
      const std::optional<HostWindow>& host = std::nullopt) override;
  bool HostsSavers() override { return true; }
  void Run() override;
  void Terminate() override { quit_ = true; }
  void ShowError(const std::string& caption, const std::string& text) override;
  std::unique_ptr<ForeignWindow> OpenForeignWindow(std::uint32_t handle) override;
  std::unique_ptr<FormWindow> CreateFormWindow(const FormDefinition& definition) override;

  // --- For the other X11 parts -------------------------------------------------
  // Whether a server is connected.
  bool has_display() const;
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
  friend class X11SaverWindow;   // registers itself in saver_ and the screen DC
  friend class X11HostedWindow;  // leaves loop_saver_ when it goes

  // The loop behind Run() and RunModal(). With `saver_timer`, the saver
  // window is activated first and its timer fires when due, and exceptions
  // escaping handlers are reported with ShowError.
  void Loop(const std::function<bool()>& done, bool saver_timer);
  // Runs one handler call, reporting what escapes it.
  void Guarded(const std::function<void()>& call, bool report);
  void Dispatch(const XEvent& event, bool report);
  void SaverWindowGone(X11SaverWindow* window);
  void HostedWindowGone(X11HostedWindow* window);
  // From the first saver on, SIGTERM, SIGINT and SIGHUP close it.
  void CatchTerminationSignals();
  // A termination signal that came: the saver is closed, or Run() ends.
  void TakeTerminationSignal();

  std::shared_ptr<X11Connection> connection_;
  std::string display_error_;  // why there is no connection
  std::unique_ptr<X11ScreenDC> screen_dc_;
  HeldGuards guards_;
  std::map<::Window, X11WindowHandler*> handlers_;
  X11SaverWindow* saver_ = nullptr;     // the live saver window, if any
  X11LoopSaver* loop_saver_ = nullptr;  // the live saver, in its own window or a host's
  std::unique_ptr<TerminationSignals> signals_;
  std::string title_ = "zelvar";
  PointerCount cursor_count_;
  bool quit_ = false;
};

// The X11 platform as the Linux chooser hands it to the program.
std::unique_ptr<Platform> CreateX11Platform();

}  // namespace zelvar::platform
