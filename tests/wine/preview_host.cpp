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

#include "tests/wine/popup_window.h"

namespace {

constexpr int kLeft = 40;
constexpr int kTop = 40;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: preview_host WIDTH HEIGHT [SHOW_AFTER_MS]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  const int show_after_ms = argc > 3 ? std::atoi(argv[3]) : 0;

  // Grey, so that a preview that paints nothing cannot pass for the picture.
  HWND window = zelvar::winetest::CreatePopupWindow(
      "ZelvarPreviewHost", "Preview host", static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)), kLeft,
      kTop, width, height);
  if (window == nullptr) return 3;

  std::printf("%ld\n", static_cast<long>(::HandleToLong(window)));
  std::fflush(stdout);
  zelvar::winetest::ShowPopupWindow(window,
                                    static_cast<UINT>(show_after_ms > 0 ? show_after_ms : 0));
  zelvar::winetest::RunMessageLoop();
  return 0;
}
