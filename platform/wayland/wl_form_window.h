#pragma once
// The About window's framed top-level window on Wayland: an xdg_toplevel of
// fixed size (minimum = maximum, so tiling compositors float it), painted in
// software into shared-memory buffers. The compositor places it (clients
// cannot) and draws its frame where it offers server-side decorations.

#include <functional>
#include <memory>

#include "platform/form_window.h"

namespace zelvar::platform {

class WlConnection;

// `on_close` runs when the user closes the window (the compositor's close
// request); the About window is the application's main window, so it ends
// the loop. Throws std::runtime_error when the compositor offers no
// xdg-shell or the labels' font cannot be found.
std::unique_ptr<FormWindow> CreateWlFormWindow(WlConnection& connection,
                                               const FormDefinition& definition,
                                               std::function<void()> on_close);

}  // namespace zelvar::platform
