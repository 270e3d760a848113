#include "platform/x11/x11_saver_input.h"

#include <cstdint>

#include "platform/linux/key_table.h"

namespace zelvar::platform {
namespace {

MouseButton ButtonOf(unsigned int button) {
  switch (button) {
    case Button1:
      return MouseButton::Left;
    case Button2:
      return MouseButton::Middle;
    case Button3:
      return MouseButton::Right;
    case Button4:
    case Button5:
    case 6:  // the horizontal wheel
    case 7:
      return MouseButton::Wheel;
    default:
      return MouseButton::Other;
  }
}

}  // namespace

bool DeliverX11Input(const XEvent& event, KeySym keysym, int width, int height,
                     FormEvents& events) {
  switch (event.type) {
    case KeyPress: {
      const unsigned int state = event.xkey.state;
      const KeyModifiers modifiers{.control = (state & ControlMask) != 0,
                                   .alt = (state & Mod1Mask) != 0};
      const SaverKey key = SaverKeyFor(static_cast<std::uint32_t>(keysym), modifiers);
      if (key.close) {
        events.CloseRequest();
      } else {
        events.Key(key.stroke);
      }
      return true;
    }
    case ButtonPress:
      events.ButtonDown(ButtonOf(event.xbutton.button), event.xbutton.x, event.xbutton.y);
      return true;
    case ButtonRelease: {
      // With the pointer grabbed, the release is reported here wherever it is.
      const XButtonEvent& b = event.xbutton;
      events.ButtonUp(ButtonOf(b.button), b.x >= 0 && b.y >= 0 && b.x < width && b.y < height);
      return true;
    }
    case MotionNotify:
      events.PointerMoved(event.xmotion.x, event.xmotion.y);
      return true;
    default:
      return false;
  }
}

}  // namespace zelvar::platform
