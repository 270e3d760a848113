#pragma once
// The host's preview window on X11, seen from this client.
//
// The window belongs to another client, so this one only selects structure
// and exposure events on it (allowed to any client, beside the owner's own
// selection) and asks the server about it. Visible means viewable: mapped,
// with every ancestor mapped. Any protocol error on the window means it is
// gone, and stays gone: the server may hand its id to a new window later.
// The picture is scaled once to the requested size and kept in a Pixmap of
// the window's depth; a paint is one XCopyArea. Only the part of the window
// that lies on the screen is prepared (again when the host moves the window
// so that another part shows), so a huge window costs no more than the
// screen. A window that cannot be painted (InputOnly, a visual other than
// TrueColor) is treated as no window.
//
// Nothing else runs the connection in preview mode: WaitForChange reads the
// events itself, so it must not be used while X11Platform::Run() is running.

#include <cstdint>
#include <memory>

#include "platform/foreign_window.h"

namespace zelvar::platform {

class X11Platform;

// Never null; a handle that names no window (0 included) gives a window whose
// Exists() is false; so does every handle where no X server runs.
std::unique_ptr<ForeignWindow> OpenX11ForeignWindow(X11Platform& platform, std::uint32_t handle);

}  // namespace zelvar::platform
