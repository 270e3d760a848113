#pragma once
// The platform's error box on X11: a small ordinary top-level window with the
// caption as its title, the text, and an OK button. Return, Escape, a click
// on OK or the window's close request dismisses it.

#include <string>

namespace zelvar::platform {

class X11Platform;

// Shows the box and returns once it has been dismissed. Events of the
// program's other windows are handled meanwhile; no timer fires.
void ShowX11ErrorBox(X11Platform& platform, const std::string& caption, const std::string& text);

}  // namespace zelvar::platform
