#pragma once
// Which display system the program uses on Linux, decided once at start-up by
// what it runs:
// - a saver in a screen-saver host's window, and the preview, use X11: those
//   hosts are X11 programs. A preview with no X server has no window to paint
//   (it ends at once); Wayland then serves only its error box.
// - the About window uses Wayland whenever a compositor is reachable: it is
//   an ordinary xdg_toplevel that every compositor shows.
// - `--root` alone (no host window named) uses Wayland whenever a compositor
//   is reachable: there the rain is the background of every output (the
//   layer shell's background layer), X11's root window being hidden behind
//   the compositor's own. X11 serves it only without a compositor.
// - the full-screen saver uses Wayland whenever a compositor is reachable
//   and offers a shell for it (the layer shell, else xdg-shell's full-screen
//   toplevels): an X window in XWayland gets no keys there. X11 serves it
//   only without a compositor; else nothing can show it.
// ZELVAR_BACKEND=x11 or ZELVAR_BACKEND=wayland forces one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zelvar::platform {

enum class LinuxBackend : std::uint8_t { X11, Wayland };

// What the program runs, as far as the choice goes.
enum class LinuxRun : std::uint8_t { HostedSaver, RootBackground, FullScreenSaver, Preview, About };

// ZELVAR_BACKEND's value: unset or empty chooses automatically; "x11" and
// "wayland" force one. Throws std::runtime_error for anything else.
std::optional<LinuxBackend> ParseBackendOverride(const char* value);

// The display servers, asked only when the answer matters, each at most once.
struct DisplayProbes {
  // A compositor named by $WAYLAND_DISPLAY answers.
  std::function<bool()> compositor;
  // It offers a shell for the saver (the layer shell or xdg-shell); asked
  // only after compositor() said yes.
  std::function<bool()> saver_shell;
  // The X server named by $DISPLAY answers.
  std::function<bool()> x_server;
};

// The backend for `run`; nothing when no display can show it (then the
// program says what is missing and ends with status 1).
std::optional<LinuxBackend> ChooseBackend(std::optional<LinuxBackend> forced, LinuxRun run,
                                          const DisplayProbes& probes);

// The one line for ChooseBackend's nothing: what `run` needed and why each
// display system cannot give it ("the Wayland compositor did not answer
// within 5 s", "DISPLAY is not set").
std::string NoDisplayMessage(LinuxRun run, const std::string& wayland_missing,
                             const std::string& x11_missing);

}  // namespace zelvar::platform
