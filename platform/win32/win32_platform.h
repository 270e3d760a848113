#pragma once
// The Windows backend: the screen's DC, DIB-section pictures, the saver
// window, the named semaphore, the message loop, message boxes, the host's
// preview window and the About window.
//
// "The screen" is the virtual screen: the rectangle around every monitor,
// in physical pixels (the program's manifest declares it DPI aware).

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/handler_errors.h"
#include "platform/platform.h"
#include "platform/win32/win32_graphics.h"

namespace zelvar::platform {

class Win32Platform final : public Platform {
 public:
  Win32Platform();
  ~Win32Platform() override;

  DeviceContext* GetScreenDC() override;
  void ReleaseScreenDC(DeviceContext* dc) override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  std::unique_ptr<Bitmap> CreateBitmap(const Image& image) override;
  int ShowCursor(bool show) override;
  GuardResult CreateNamedGuard(const std::string& name) override;
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  std::string ApplicationTitle() override { return title_; }
  std::unique_ptr<SaverWindow> CreateSaverWindow(FormEvents& events, const std::string& caption,
                                                 int timer_interval_ms) override;
  void Run() override;
  void Terminate() override;
  void ShowError(const std::string& caption, const std::string& text) override;
  std::unique_ptr<ForeignWindow> OpenForeignWindow(std::uint32_t handle) override;
  std::unique_ptr<FormWindow> CreateFormWindow(const FormDefinition& definition) override;

  // While the saver's window exists, every screen DC draws through the
  // window's own DC: at the same coordinates, since the window covers the
  // whole desktop from its top-left corner, but clipped to what of the
  // window is visible, so that windows above it and areas outside it are
  // never painted on. Error boxes are owned by it meanwhile.
  void AttachSaverWindow(HWND window);
  void DetachSaverWindow();

 private:
  struct ScreenDC {
    HDC desktop;  // GetDC(NULL), released with the surface
    std::unique_ptr<Win32DC> surface;
  };

  std::string title_ = "Zelvar";
  std::vector<ScreenDC> screen_dcs_;
  HWND saver_window_ = nullptr;
  HDC saver_dc_ = nullptr;  // the saver window's own DC (CS_OWNDC)
  // The single-instance semaphore; never closed, so the name lives exactly
  // as long as this process.
  HANDLE guard_ = nullptr;
};

// Runs one event handler at the window-procedure boundary: a C++ exception
// must never unwind through the system's code, so whatever escapes is
// reported and the message is taken as handled.
inline void GuardedCall(Win32Platform& platform, const std::function<void()>& handler) {
  RunReportingErrors(platform, handler);
}

}  // namespace zelvar::platform
