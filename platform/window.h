#pragma once
// The saver's full-screen window and the events it delivers to its form, and
// the window of a screen-saver host that it may draw in instead.

#include <cstdint>
#include <stdexcept>
#include <string>

// X.h defines KeyPress as a macro; keep it out of these declarations
// whatever was included first.
#pragma push_macro("KeyPress")
#undef KeyPress

namespace zelvar::platform {

enum class MouseButton : std::uint8_t { Left, Right, Middle };

// What a form hears from its window. Every call comes on the loop's one
// thread, one at a time and each to its end. Positions are client
// coordinates, which for the full-screen saver window are screen coordinates.
class FormEvents {
 public:
  // The window became the application's focused window: once, while it is
  // first shown, before any timer or input event.
  virtual void Activate() = 0;
  virtual void Timer() = 0;
  // The left button released over the window after it was pressed there.
  virtual void Click() = 0;
  // Left, right or middle button pressed (a double click counts).
  virtual void MouseDown(MouseButton button, int x, int y) = 0;
  virtual void MouseMove(int x, int y) = 0;
  // A key that yields a character by the saver's key table (no Tab, no
  // Delete, no Alt+key, no function, cursor or lone modifier keys).
  virtual void KeyPress(char ch) = 0;
  // The system's close command (WM_CLOSE, WM_DELETE_WINDOW, Alt+F4).
  virtual void CloseRequest() = 0;

 protected:
  ~FormEvents() = default;
};

// A black, borderless window above every other window, covering the whole
// screen, that receives the keyboard and the pointer while it runs.
class SaverWindow {
 public:
  virtual ~SaverWindow() = default;
  // false stops the window's timer; true starts it afresh, so the next tick
  // comes one interval later.
  virtual void SetTimerEnabled(bool enabled) = 0;
};

class DeviceContext;  // platform/graphics.h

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

// The saver drawing in a host's window. The host owns the keyboard, the
// pointer and the screen: no grab, no pointer change, no window of the
// saver's own, and no input events. The form hears Activate() once the window
// has been cleared to black, again after every change of its size (cleared
// again first), Timer() as for its own window, and CloseRequest() when the
// window is destroyed or the process is asked to end (SIGTERM, SIGINT,
// SIGHUP).
class HostedSaverWindow : public SaverWindow {
 public:
  // The window's surface, at the window's own coordinates.
  virtual DeviceContext* Surface() = 0;
  // The window's size in pixels as last reported; the form is activated
  // again after it changes.
  virtual int Width() = 0;
  virtual int Height() = 0;
};

}  // namespace zelvar::platform

#pragma pop_macro("KeyPress")
