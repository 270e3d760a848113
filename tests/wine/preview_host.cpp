// Stands in for the screen-saver host's preview box in the Wine tests: a
// borderless window at a fixed place whose handle a saver started with /p
// can paint into.
//
//   preview_host.exe WIDTH HEIGHT [SHOW_AFTER_MS]
//
// Prints the window's handle as a decimal number on its own line, shows the
// window (at once, or SHOW_AFTER_MS later), destroys it at a left-button
// press on it and then exits with status 0. It also gives up after a minute,
// so a test that fails half-way leaves nothing running.

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLeft = 40;
constexpr int kTop = 40;
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kGiveUpTimer = 2;
constexpr UINT kGiveUpMs = 60000;

LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      if (wparam == kShowTimer) {
        ::KillTimer(window, kShowTimer);
        ::ShowWindow(window, SW_SHOWNOACTIVATE);
      } else {
        ::DestroyWindow(window);
      }
      return 0;
    case WM_LBUTTONDOWN:
      ::DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcA(window, message, wparam, lparam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: preview_host WIDTH HEIGHT [SHOW_AFTER_MS]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  const int show_after_ms = argc > 3 ? std::atoi(argv[3]) : 0;

  WNDCLASSA window_class{};
  window_class.lpfnWndProc = &HostProcedure;
  window_class.hInstance = ::GetModuleHandleA(nullptr);
  window_class.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  // Grey, so that a preview that paints nothing cannot pass for the picture.
  window_class.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
  window_class.lpszClassName = "ZelvarPreviewHost";
  ::RegisterClassA(&window_class);
  HWND window =
      ::CreateWindowExA(WS_EX_TOPMOST, window_class.lpszClassName, "Preview host", WS_POPUP, kLeft,
                        kTop, width, height, nullptr, nullptr, window_class.hInstance, nullptr);
  if (window == nullptr) return 3;

  std::printf("%ld\n", static_cast<long>(::HandleToLong(window)));
  std::fflush(stdout);
  if (show_after_ms > 0) {
    ::SetTimer(window, kShowTimer, static_cast<UINT>(show_after_ms), nullptr);
  } else {
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
  }
  ::SetTimer(window, kGiveUpTimer, kGiveUpMs, nullptr);

  MSG message;
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  return 0;
}
