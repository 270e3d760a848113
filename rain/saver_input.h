#pragma once
// Which input ends the saver, whichever window and system it comes from.
// The windows report input as the devices give it (platform/window.h); this
// is where it is sorted into the saver's handlers: keys that type, buttons
// that end it, clicks, real pointer moves, and the loss of the keyboard.

#include <optional>
#include <utility>

#include "platform/window.h"

namespace zelvar {

class SaverInput {
 public:
  // A key that types a character ends the saver, except the Tab key (a
  // dialog key: it moves the focus instead) and a character typed with Alt
  // (a system character). Alt+F4 reaches the form as the close command.
  static bool KeyCloses(const platform::KeyStroke& key);
  // The left, right and middle buttons; the wheel and other buttons do not.
  static bool ButtonCloses(platform::MouseButton button);

  // Whether a pointer report is a move: a position other than the last one
  // heard, an enter's included. The first report of a run is a move.
  bool Moved(int x, int y);
  // An enter gives the pointer's place but is not a move: the saver
  // appearing under a still pointer, or the pointer crossing onto another
  // of its outputs, does not count.
  void Entered(int x, int y);

  // A click is a left release over the window after a left press; one per
  // press.
  void Pressed(platform::MouseButton button);
  bool Clicked(platform::MouseButton button, bool over_window);

  // Losing the keyboard ends the saver once it has had it: no key could
  // end it any more. A saver that never had the keyboard (a compositor
  // that gives it none) is not ended by it.
  void FocusGained() { had_focus_ = true; }
  bool FocusLostCloses() const { return had_focus_; }

 private:
  std::optional<std::pair<int, int>> last_pointer_;
  bool left_pressed_ = false;
  bool had_focus_ = false;
};

}  // namespace zelvar
