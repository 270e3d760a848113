#pragma once
// The saver's full-screen window and the events it delivers to its form.

#include <cstdint>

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

}  // namespace zelvar::platform

#pragma pop_macro("KeyPress")
