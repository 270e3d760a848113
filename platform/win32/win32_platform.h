#pragma once
// The Windows backend: DIB-section pictures, the saver window over the
// virtual screen (the rectangle around every monitor, in physical pixels:
// the program's manifest declares it DPI aware per monitor), the named
// semaphore, the message loop, message boxes, the host's preview window and
// the About window.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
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

  std::unique_ptr<Bitmap> CreateBitmap(const Image& image) override;
  GuardResult CreateNamedGuard(const std::string& name) override;
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  std::string ApplicationTitle() override { return title_; }
  // Windows has no screen-saver host that lends its window (the preview
  // draws in its host's window differently): a host throws HostWindowError.
  std::unique_ptr<SaverWindow> CreateSaverWindow(
      FormEvents& events, const std::string& caption, int timer_interval_ms,
      const std::optional<HostWindow>& host = std::nullopt) override;
  void Run() override;
  void Terminate() override;
  void ShowError(const std::string& caption, const std::string& text) override;
  std::unique_ptr<ForeignWindow> OpenForeignWindow(std::uint32_t handle) override;
  std::unique_ptr<FormWindow> CreateFormWindow(const FormDefinition& definition) override;

  // While the saver's window exists, error boxes belong to it (null: to
  // no window).
  void SetErrorBoxOwner(HWND window) { saver_window_ = window; }

 private:
  std::string title_ = "Zelvar";
  HWND saver_window_ = nullptr;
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
