#pragma once
// Which display system the program uses on Linux, decided once at start-up.
// Wayland when the session names a compositor that offers the layer shell
// (wlroots compositors, KDE Plasma); otherwise X11, which also covers GNOME
// and others without a layer shell through XWayland. A saver started by an
// X11 screen-saver host (xscreensaver, xsecurelock), which hands it an X
// window, stays on X11. ZELVAR_BACKEND=x11 or ZELVAR_BACKEND=wayland forces
// one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelvar::platform {

enum class LinuxBackend : std::uint8_t { X11, Wayland };

// ZELVAR_BACKEND's value: unset or empty chooses automatically; "x11" and
// "wayland" force one. Throws std::runtime_error for anything else.
std::optional<LinuxBackend> ParseBackendOverride(const char* value);

// Whether an X11 host names its window for the saver: XSCREENSAVER_WINDOW
// (`host_variable`, when set and not empty), or --window-id, -window-id,
// --window-id=ID, --root or -root among `args` (the arguments after the
// program's path).
bool NamesX11Host(const char* host_variable, const std::vector<std::string>& args);

// `forced`: the override. `wayland_named`: $WAYLAND_DISPLAY is set and not
// empty. `x11_host`: NamesX11Host. `offers_layer_shell` connects and asks;
// it is called only when the answer matters.
LinuxBackend ChooseBackend(std::optional<LinuxBackend> forced, bool wayland_named, bool x11_host,
                           const std::function<bool()>& offers_layer_shell);

}  // namespace zelvar::platform
