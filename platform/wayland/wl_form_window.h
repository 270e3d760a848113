#pragma once
// The About window's framed top-level window on Wayland: an xdg_toplevel of
// fixed size (minimum = maximum, so tiling compositors float it), painted in
// software into shared-memory buffers. The compositor places it (clients
// cannot) and draws its frame where it offers server-side decorations.

#include <memory>

#include "platform/form_window.h"

namespace zelvar::platform {

class WaylandPlatform;

// Closing the window (the compositor's close request) ends the platform's
// loop: it is the application's main window. Throws std::runtime_error when
// the compositor offers no xdg-shell; AddLabel throws it when the labels'
// font cannot be found.
std::unique_ptr<FormWindow> CreateWlFormWindow(WaylandPlatform& platform,
                                               const FormDefinition& definition);

}  // namespace zelvar::platform
