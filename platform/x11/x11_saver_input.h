#pragma once
// The saver window's device input on X11 as the form hears it: keys read by
// the key table, buttons (the wheel's 4 to 7 included) and every motion
// report. What ends the saver is the form's decision.

#include <X11/Xlib.h>

#include "platform/window.h"

namespace zelvar::platform {

// Delivers a KeyPress, ButtonPress, ButtonRelease or MotionNotify of a
// window `width` x `height` pixels to `events` and returns true; returns
// false for any other event. `keysym`: a key's keysym at its level, as
// XLookupString gives it (read only for a KeyPress).
bool DeliverX11Input(const XEvent& event, KeySym keysym, int width, int height, FormEvents& events);

}  // namespace zelvar::platform
