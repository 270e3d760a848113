#include "platform/wayland/wl_saver_input.h"

#include <linux/input-event-codes.h>

#include <cmath>

#include "platform/linux/key_table.h"

namespace zelvar::platform {
namespace {

MouseButton ButtonOf(std::uint32_t code) {
  switch (code) {
    case BTN_LEFT:
      return MouseButton::Left;
    case BTN_MIDDLE:
      return MouseButton::Middle;
    case BTN_RIGHT:
      return MouseButton::Right;
    default:
      return MouseButton::Other;
  }
}

// Surface coordinates are logical; the window's are the buffers' pixels.
std::pair<int, int> InWindow(const Monitor& m, double x, double y) {
  return {m.left + static_cast<int>(std::floor(x * m.scale)),
          m.top + static_cast<int>(std::floor(y * m.scale))};
}

}  // namespace

void WlSaverInput::Deliver(const WlInputEvent& event, const Monitor* monitor,
                           bool keyboard_left_client) {
  using Kind = WlInputEvent::Kind;
  switch (event.kind) {
    case Kind::PointerEnter:
    case Kind::PointerMotion: {
      if (monitor == nullptr) break;
      pointer_ = InWindow(*monitor, event.x, event.y);
      if (event.kind == Kind::PointerEnter) {
        events_.PointerEntered(pointer_.first, pointer_.second);
      } else {
        events_.PointerMoved(pointer_.first, pointer_.second);
      }
      break;
    }
    case Kind::PointerLeave:
      break;
    case Kind::PointerButton:
      if (event.pressed) {
        events_.ButtonDown(ButtonOf(event.button), pointer_.first, pointer_.second);
      } else {
        // The surfaces cover every output, so the release is over the saver.
        events_.ButtonUp(ButtonOf(event.button), true);
      }
      break;
    case Kind::Key: {
      const SaverKey key = SaverKeyFor(event.keysym, event.modifiers);
      // phoc and KWin keep Alt+F4's press for their own close, which acts
      // on windows only (KWin also closes the surface), and pass on the
      // release: that release is the close.
      if (event.press_kept && key.close) {
        events_.CloseRequest();
        break;
      }
      if (!event.pressed) break;
      if (key.close) {
        events_.CloseRequest();
      } else {
        events_.Key(key.stroke);
      }
      break;
    }
    case Kind::TouchDown:
    case Kind::TouchMotion:
    case Kind::TouchUp: {
      if (monitor == nullptr) break;
      const auto [x, y] = InWindow(*monitor, event.x, event.y);
      const TouchPhase phase = event.kind == Kind::TouchDown ? TouchPhase::Down
                               : event.kind == Kind::TouchUp ? TouchPhase::Up
                                                             : TouchPhase::Motion;
      events_.Touch(phase, x, y);
      break;
    }
    case Kind::KeyboardEnter:
      events_.FocusGained();
      break;
    case Kind::KeyboardLeave:
      if (keyboard_left_client) events_.FocusLost();
      break;
  }
}

}  // namespace zelvar::platform
