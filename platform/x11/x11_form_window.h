#pragma once
// The About window's framed top-level window on X11.
//
// An ordinary top-level window (the window manager frames it) whose size
// hints fix it at the client size, whose Motif hints ask for a close box
// only, and which is placed with CenterGravity at the centre of the screen,
// so the frame is centred under a window manager and the client area is on a
// bare server. Each control is a child window: the server paints the picture
// and shows the hand pointer, and the implicit grab of a press sends the
// release to the control that was pressed. Text is drawn with Xft.

#include <memory>

#include "platform/form_window.h"

namespace zelvar::platform {

class X11Platform;

// Throws std::runtime_error without a display.
std::unique_ptr<FormWindow> CreateX11FormWindow(X11Platform& platform,
                                                const FormDefinition& definition);

}  // namespace zelvar::platform
