/*
 * Creates the Windows implementations of bitmaps and windows, and runs the thread's message loop
 * that drives them. Run dispatches messages to the window procedures until Terminate, called from
 * a handler on the same thread, posts the quit message. Windows receive a reference to this
 * platform and so must not outlive it.
 */
#include "platform/win32/win32_platform.h"

#include <cstdio>
#include <stdexcept>

#include "platform/error_line.h"
#include "platform/win32/win32_foreign_window.h"
#include "platform/win32/win32_form_window.h"
#include "platform/win32/win32_saver_window.h"

namespace zelvar::platform {

Win32Platform::Win32Platform() = default;

Win32Platform::~Win32Platform() = default;

std::unique_ptr<Bitmap> Win32Platform::CreateBitmap(const Image& image) {
  return std::make_unique<Win32Bitmap>(image);
}

GuardResult Win32Platform::CreateNamedGuard(const std::string& name) {
  HANDLE semaphore = ::CreateSemaphoreA(nullptr, 0, 1, name.c_str());
  if (semaphore == nullptr) return GuardResult::Failed;
  // An existing name still yields a valid handle; just the last error tells the cases apart, so it
  // is read before any other call can change it. The count is never waited on: the name alone is
  // the guard.
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(semaphore);
    return GuardResult::AlreadyExists;
  }
  guard_ = semaphore;
  return GuardResult::Created;
}

std::unique_ptr<SaverWindow> Win32Platform::CreateSaverWindow(
    FormEvents& events, const std::string& caption, int timer_interval_ms,
    const std::optional<HostWindow>& host) {
  if (host) {
    throw HostWindowError(host->source + ": screen savers run in their own window on Windows");
  }
  return std::make_unique<Win32SaverWindow>(*this, events, caption, timer_interval_ms);
}

void Win32Platform::Run() {
  MSG message;
  // Zero means WM_QUIT and -1 an error; both end the loop.
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

void Win32Platform::Terminate() {
  ::PostQuitMessage(0);
}

void Win32Platform::ShowError(const std::string& caption, const std::string& text) {
  HANDLE standard_error = ::GetStdHandle(STD_ERROR_HANDLE);
  // A process started without a console may have no standard error; the message box appears either
  // way.
  if (standard_error != nullptr && standard_error != INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), EscapeControlCharacters(text).c_str());
    std::fflush(stderr);
  }
  // Over the saver, the box belongs to its window, so that it shows above
  // that topmost window rather than behind it, with the pointer shown to
  // reach its button; the pointer is hidden again once the box is gone.
  HWND owner = saver_window_ != nullptr && ::IsWindow(saver_window_) ? saver_window_ : nullptr;
  int shown = 0;
  // ShowCursor changes a counter, and the pointer shows from 0 up. Starting at -2, the calls
  // return -1 and 0, so shown ends at 2 and two hiding calls restore -2.
  if (owner != nullptr) {
    while (::ShowCursor(TRUE) < 0) ++shown;
    ++shown;
  }
  ::MessageBoxA(owner, text.c_str(), caption.c_str(),
                MB_ICONERROR | MB_OK | (owner != nullptr ? MB_TOPMOST : 0));
  for (; shown > 0; --shown) ::ShowCursor(FALSE);
}

std::unique_ptr<ForeignWindow> Win32Platform::OpenForeignWindow(std::uint32_t handle) {
  return std::make_unique<Win32ForeignWindow>(handle);
}

std::unique_ptr<FormWindow> Win32Platform::CreateFormWindow(const FormDefinition& definition) {
  return CreateWin32FormWindow(*this, definition);
}

std::unique_ptr<Platform> CreatePlatform(const Invocation& /*invocation*/) {
  return std::make_unique<Win32Platform>();
}

}  // namespace zelvar::platform
