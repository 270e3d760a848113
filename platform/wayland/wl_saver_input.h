#pragma once
// The saver's input on Wayland as the form hears it: surface positions
// turned into the window's coordinates, keys read by the key table, the
// keyboard's enter as focus gained and its leave for another client as focus
// lost. What ends the saver is the form's decision.

#include <utility>

#include "platform/wayland/wl_connection.h"
#include "platform/window.h"

namespace zelvar::platform {

class WlSaverInput {
 public:
  explicit WlSaverInput(FormEvents& events) : events_(events) {}

  // `monitor`: where the event's surface lies in the window, null while the
  // surface has no place yet (its positions mean nothing then).
  // `keyboard_left_client`, read for a keyboard leave only: no surface of
  // this client has the keyboard now (it went to a locker's surface, a
  // panel, another program), as opposed to another of the saver's surfaces
  // or a box of its own.
  void Deliver(const WlInputEvent& event, const Monitor* monitor,
               bool keyboard_left_client = false);

 private:
  FormEvents& events_;
  // The pointer's last place in window coordinates, where buttons are
  // pressed (Wayland's button events carry none).
  std::pair<int, int> pointer_{0, 0};
};

}  // namespace zelvar::platform
