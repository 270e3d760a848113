#include "app/preview_painter.h"

#include "art/art.h"
#include "platform/foreign_window.h"
#include "platform/image.h"

namespace zelvar {
namespace {

// Milliseconds between two tests of the window while nothing is reported
// about it. It bounds how long a hidden parent goes unnoticed and how long the
// host's own drawing stays on top of the picture; a notification from the
// system (shown, hidden, exposed, destroyed) cuts the wait short.
constexpr int kTestPeriodMs = 40;

}  // namespace

int RunPreviewPainter(platform::Platform& platform, std::uint32_t preview_window) {
  const std::unique_ptr<platform::ForeignWindow> window =
      platform.OpenForeignWindow(preview_window);

  // Waiting. A handle that names no window, or a window destroyed before it
  // was ever shown, can never become visible: that ends the painter as a
  // hidden window would, instead of waiting for ever.
  while (!window->IsVisible()) {
    if (!window->Exists()) return 0;
    window->WaitForChange(kTestPeriodMs);
  }

  // The rectangle is taken once: a window resized later keeps the first size.
  const int width = window->Width();
  const int height = window->Height();
  const platform::Image picture = platform::DecodeBmp(art::MiniBmpFile());

  // Painting. The test comes before every pass, so a window that went away
  // between the wait and here is never painted.
  while (window->IsVisible()) {
    window->StretchDraw(picture, width, height);
    window->WaitForChange(kTestPeriodMs);
  }
  return 0;
}

}  // namespace zelvar
