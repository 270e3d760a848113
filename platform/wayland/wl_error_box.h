#pragma once
// The platform's error box on Wayland, as on X11: a small window with the
// caption as its title, the text, and an OK button; Return, Escape, a click
// on OK, the compositor's close request or the close control of the title
// bar it draws where the compositor draws none dismisses it. An xdg_toplevel
// of fixed size (tiling compositors float it), painted in software with the
// About window's painter at the scale of the outputs it is on.

#include <string>

namespace zelvar::platform {

class WaylandPlatform;

// Shows the box and returns once it has been dismissed. Other surfaces of
// the program are served meanwhile; no timer fires. Throws
// std::runtime_error when it cannot be shown (no xdg-shell, no font, the
// connection lost).
void ShowWlErrorBox(WaylandPlatform& platform, const std::string& caption, const std::string& text);

}  // namespace zelvar::platform
