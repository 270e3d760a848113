#pragma once
// The saver's window: its monitors, its drawing surface, its pointer and the
// events it delivers to its form. A window is the saver's own full-screen
// window, or a screen-saver host's window that it draws in instead.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pixel_rect.h"
#include "platform/pointer_count.h"

namespace zelvar::platform {

class DeviceContext;  // platform/graphics.h

// A pointer button as the devices report it. Wheel steps are buttons too
// where the system reports them so (X11's buttons 4 to 7); Other is any
// further button (side buttons).
enum class MouseButton : std::uint8_t { Left, Right, Middle, Wheel, Other };

enum class TouchPhase : std::uint8_t { Down, Motion, Up };

// A key pressed, read by the keyboard layout.
struct KeyStroke {
  // The byte an ANSI window gets for the key (Windows' WM_CHAR or
  // WM_SYSCHAR, the Linux key table's reading of a keysym); none for a key
  // that types nothing: a function, cursor or lone modifier key, a dead key.
  std::optional<char> character;
  bool tab = false;  // the Tab key itself, with or without Shift (Ctrl+I types the same)
  bool alt = false;  // typed with Alt held: a system character
  bool operator==(const KeyStroke&) const = default;
};

// One monitor a saver window covers: its rectangle in the window's own
// coordinates, in physical pixels, and the whole-number factor by which the
// desktop enlarges what it shows there (1 at 96 dpi, 2 at 192 dpi or a
// Wayland output scale of 2), fitted to the monitor (FittingScale).
// Monitors of one window never overlap, and together they hold every pixel
// of every monitor the desktop reports within the window.
struct Monitor : PixelRect {
  int scale = 1;  // >= 1
  bool operator==(const Monitor&) const = default;
};

// The largest scale a display can mean: at 4 a logical pixel is already a
// 4 x 4 block; past it a desktop asks for more than any screen shows (an
// Xft.dpi of 9999 asks for 104, which would make each glyph sheet 700 MB).
inline constexpr int kMaxScale = 4;
// A glyph cell's side in logical pixels, which a monitor must hold at its
// scale.
inline constexpr int kScaleCellPixels = 20;

// `scale` as a monitor of width x height physical pixels can show it: at
// least 1, at most kMaxScale, and no larger than lets one cell of
// kScaleCellPixels x scale physical pixels fit on it (1 on a monitor smaller
// than a cell). Every backend's monitors get their scale through this.
int FittingScale(int scale, int width, int height);

// The whole-number scale for a pixel density: dpi / 96 rounded to the
// nearest whole number, halves up, at least 1 and at most kMaxScale
// (120 -> 1, 144 -> 2, 192 -> 2, 288 -> 3, 9999 -> 4). A density of 0 or
// less (unknown) is 96.
int ScaleForDpi(int dpi);

// What a form hears from its window: the input as the devices and the
// session report it, unfiltered; which of it ends the saver is the form's
// decision alone. Every call comes on the loop's one thread, one at a time
// and each to its end. Positions are the window's coordinates in physical
// pixels. A host's window delivers no input.
class FormEvents {
 public:
  // The window became the application's focused window: once, while it is
  // first shown, before any timer or input event.
  virtual void Activate() = 0;
  virtual void Timer() = 0;
  virtual void Key(const KeyStroke& key) = 0;
  virtual void ButtonDown(MouseButton button, int x, int y) = 0;
  // `over_window`: released with the pointer over the window.
  virtual void ButtonUp(MouseButton button, bool over_window) = 0;
  // The pointer reported at (x, y): every motion report, changed or not.
  virtual void PointerMoved(int x, int y) = 0;
  // The pointer came over the window at (x, y) without moving there (the
  // window appeared under it, or it crossed onto another of its surfaces).
  virtual void PointerEntered(int x, int y) = 0;
  virtual void Touch(TouchPhase phase, int x, int y) = 0;
  // The window got the keyboard focus, or the focus went to another
  // program (a locker's surface, another application in the foreground);
  // focus moving between the window's own surfaces is neither.
  virtual void FocusGained() = 0;
  virtual void FocusLost() = 0;
  // The system's close command (WM_CLOSE, WM_DELETE_WINDOW, Alt+F4, a
  // host's window destroyed, a termination signal).
  virtual void CloseRequest() = 0;
  // The session locked or the desktop blanked (or was so when the saver
  // started): a full-screen saver must not stay behind the lock or above
  // it, so it closes as on a close. Never for a host's window.
  virtual void SessionLocked() = 0;
  // The monitors changed (one added or removed, a size or a scale changed,
  // a host's window resized): the window now covers the new set, is cleared
  // to black, and Monitors() gives the new list. Not an activation.
  virtual void MonitorsChanged() = 0;

 protected:
  ~FormEvents() = default;
};

// The saver's window. Its own: black, borderless, above every other window,
// covering every monitor, holding the keyboard and the pointer while it
// runs. A host's: drawn in only; the host owns input, the pointer and the
// screen, so it delivers no input events and leaves the pointer alone.
class SaverWindow {
 public:
  virtual ~SaverWindow() = default;
  // false stops the window's timer; true starts it afresh, so the next tick
  // comes one interval later.
  virtual void SetTimerEnabled(bool enabled) = 0;
  // The monitors the window covers, as the form last heard of them (its
  // activation or MonitorsChanged()); never empty while it is shown.
  virtual std::vector<Monitor> Monitors() = 0;
  // The window's drawing surface at its own coordinates in physical pixels,
  // clipped to the window: nothing outside it, and nothing of another window
  // above it, is ever painted on.
  virtual DeviceContext* Surface() = 0;
  // ShowCursor over this window: adds 1 (show) or subtracts 1 (hide) from
  // the pointer display count and returns the new count; the pointer shows
  // over the window while the count is >= 0.
  virtual int ShowCursor(bool show) {
    const bool was_hidden = pointer_.hidden();
    const int count = pointer_.Change(show);
    if (pointer_.hidden() != was_hidden) PointerHiddenChanged(pointer_.hidden());
    return count;
  }
  // Whether this is a host's window, where the pointer and the input are the
  // host's.
  virtual bool Hosted() const { return false; }

 protected:
  // The display count crossed between shown and hidden. A host's window
  // keeps the count and changes nothing.
  virtual void PointerHiddenChanged(bool hidden) { (void)hidden; }
  bool pointer_hidden() const { return pointer_.hidden(); }

 private:
  PointerCount pointer_;
};

// A window that another program owns (a screen-saver host), or the root
// window, for the saver to draw in instead of a window of its own.
struct HostWindow {
  bool root = false;     // the root window; `id` is not read
  std::uint32_t id = 0;  // the window's id as the host gave it
  // Where the window was named, for error messages ("XSCREENSAVER_WINDOW=0x2a").
  std::string source;
};

// A host window named wrongly, or naming no window. The message is one line
// that names the variable or option and the value; it goes to standard error
// alone, as the host owns the screen.
class HostWindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zelvar::platform
