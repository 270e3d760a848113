#pragma once
// The narrow layer that stands in for the operating system, shaped by
// windows: the saver draws through its window, monitor by monitor, never
// into a whole-screen surface. The core (rain/, the mode rule, the painters'
// steps) talks only to this. CreatePlatform()
// returns one backend: on Windows win32; on Linux x11 or wayland, chosen at
// start-up (platform/linux). The memory backend implements the same contract
// for unit tests.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics.h"
#include "platform/image.h"
#include "platform/invocation.h"
#include "platform/window.h"

namespace zelvar::platform {

class ForeignWindow;    // platform/foreign_window.h
class FormWindow;       // platform/form_window.h
struct FormDefinition;  // platform/form_window.h

enum class GuardResult : std::uint8_t {
  Created,        // the name is new: this process now holds it until it ends
  AlreadyExists,  // another process holds it; nothing is held by this one
  Failed,         // the guard could not be made at all
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Pictures -------------------------------------------------------------
  // A picture holding `image`'s pixels, ready for block copies into a saver
  // window's surface.
  virtual std::unique_ptr<Bitmap> CreateBitmap(const Image& image) = 0;

  // --- Single instance -----------------------------------------------------
  // Creates the named guard (CreateSemaphoreA + ERROR_ALREADY_EXISTS). Atomic
  // among processes started at once; held until this process ends, however it
  // ends, and scoped to the user.
  virtual GuardResult CreateNamedGuard(const std::string& name) = 0;

  // --- Application ---------------------------------------------------------
  // The text of the application's taskbar entry; also the caption of error
  // boxes raised inside the message loop.
  virtual void SetApplicationTitle(const std::string& title) = 0;
  virtual std::string ApplicationTitle() = 0;
  // Creates and shows the saver window with `caption` as its title, or,
  // given `host`, starts the saver in that window of a screen-saver host
  // (see SaverWindow). Activate() comes before the loop delivers anything
  // else. The timer runs from creation. Throws HostWindowError naming
  // host->source when the id names no window or one that cannot be drawn
  // in, and for any host where HostsSavers() is false (start-up passes
  // none there); nothing is drawn then.
  virtual std::unique_ptr<SaverWindow> CreateSaverWindow(
      FormEvents& events, const std::string& caption, int timer_interval_ms,
      const std::optional<HostWindow>& host = std::nullopt) = 0;
  // Whether savers can run inside a screen-saver host's window here: on
  // X11 only. Where they cannot, start-up takes the host options and
  // variables for nothing, a malformed one included, and runs the saver
  // full screen.
  virtual bool HostsSavers() { return false; }
  // Whether the root window (`--root`) is served where HostsSavers() is
  // false: on Wayland the rain becomes the background of every output
  // (CreateSaverWindow given the root host).
  virtual bool DrawsBackground() { return false; }
  // Runs the message loop until Terminate() is taken. An exception escaping a
  // handler is reported with ShowError(ApplicationTitle(), what) and the loop
  // goes on.
  virtual void Run() = 0;
  // PostQuitMessage: the loop ends when it takes the request; windows stay on
  // screen until they are destroyed.
  virtual void Terminate() = 0;
  // A modal box with the caption and text, also written to standard error;
  // standard error alone where no display can show a box.
  virtual void ShowError(const std::string& caption, const std::string& text) = 0;

  // One line on standard error and nowhere else, behind the program's name
  // ("zelvar: text"): for what a screen-saver host reads from its saver
  // while it owns the screen.
  virtual void WriteError(const std::string& text);

  // --- Preview ---------------------------------------------------------------
  // The window named by a 32-bit handle from the command line. Never null,
  // even when the handle names no window (then Exists() is false).
  virtual std::unique_ptr<ForeignWindow> OpenForeignWindow(std::uint32_t handle) = 0;

  // --- About window ----------------------------------------------------------
  // A framed top-level window built from `definition`, not yet shown; once
  // it is shown, Run() serves it and ends when it is closed.
  virtual std::unique_ptr<FormWindow> CreateFormWindow(const FormDefinition& definition) = 0;
};

// The name that begins every line the program writes on standard error.
inline constexpr const char* kProgramName = "zelvar";

// Writes "zelvar: text" as one line on standard error, its control
// characters escaped: what Platform::WriteError does by default.
void WriteErrorLine(const std::string& text);

// The text of ShowError's line on standard error (without the program's
// name, which WriteError puts first): "caption: text", or the text alone when
// the caption is the program's name, as the loop's reports have it.
std::string ErrorLineText(const std::string& caption, const std::string& text);

// Defined by what CMake links into the program. Never null. On Linux it picks
// the backend by what `invocation` runs (platform/linux/backend_choice.h);
// throws std::runtime_error, with one line naming what is missing, when no
// display can show it.
std::unique_ptr<Platform> CreatePlatform(const Invocation& invocation);

}  // namespace zelvar::platform
