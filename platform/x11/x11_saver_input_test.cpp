// Google Test before Xlib, whose None macro would rename gtest's own.
// clang-format off
#include <gtest/gtest.h>
#include "platform/x11/x11_saver_input.h"
// clang-format on

#include <X11/keysym.h>

#include <utility>

#include "tests/support/saver_input_cases.h"

namespace zelvar::platform {
namespace {

using testing::InputStep;
using testing::TestKey;

constexpr int kWidth = 1600;  // the window, as large as the cases' screen
constexpr int kHeight = 1000;

// The keysym and modifier state a US keyboard reports.
std::pair<KeySym, unsigned int> KeyOf(TestKey key) {
  switch (key) {
    case TestKey::Letter:
      return {XK_q, 0};
    case TestKey::Escape:
      return {XK_Escape, 0};
    case TestKey::Return:
      return {XK_Return, 0};
    case TestKey::Space:
      return {XK_space, 0};
    case TestKey::CtrlLetter:
      return {XK_c, ControlMask};
    case TestKey::CtrlI:
      return {XK_i, ControlMask};
    case TestKey::Tab:
      return {XK_Tab, 0};
    case TestKey::ShiftTab:
      return {XK_ISO_Left_Tab, ShiftMask};
    case TestKey::AltLetter:
      return {XK_x, Mod1Mask};
    case TestKey::Left:
      return {XK_Left, 0};
    case TestKey::F1:
      return {XK_F1, 0};
    case TestKey::Delete:
      return {XK_Delete, 0};
    case TestKey::Shift:
      return {XK_Shift_L, 0};
    case TestKey::AltF4:
      return {XK_F4, Mod1Mask};
  }
  return {NoSymbol, 0};
}

unsigned int ButtonCode(MouseButton button) {
  switch (button) {
    case MouseButton::Left:
      return Button1;
    case MouseButton::Middle:
      return Button2;
    case MouseButton::Right:
      return Button3;
    case MouseButton::Wheel:
      return Button4;
    case MouseButton::Other:
      return 8;  // the "back" side button
  }
  return 0;
}

// The events the saver's window gets from the server, made up here.
bool Deliver(const InputStep& step, FormEvents& events) {
  XEvent event{};
  KeySym keysym = NoSymbol;
  using Kind = InputStep::Kind;
  switch (step.kind) {
    case Kind::Key: {
      const auto [sym, state] = KeyOf(step.key);
      event.type = KeyPress;
      event.xkey.state = state;
      keysym = sym;
      break;
    }
    case Kind::Press:
    case Kind::Release:
      event.type = step.kind == Kind::Press ? ButtonPress : ButtonRelease;
      event.xbutton.button = ButtonCode(step.button);
      // A grabbed pointer's release off the window has coordinates outside it.
      event.xbutton.x = step.kind == Kind::Press || step.over ? step.x : kWidth + 5;
      event.xbutton.y = step.y;
      break;
    case Kind::Move:
      event.type = MotionNotify;
      event.xmotion.x = step.x;
      event.xmotion.y = step.y;
      break;
    default:
      return false;
  }
  EXPECT_TRUE(DeliverX11Input(event, keysym, kWidth, kHeight, events));
  return true;
}

// Crossing, focus, touch and close events are left out: the window selects
// none of the first two, X has no touch of its own, and the close command
// needs the server's atoms.
TEST(X11SaverInput, DeliversWhatEndsTheSaverAsTheCoreDecides) {
  testing::RunSaverInputCases(Deliver);
}

}  // namespace
}  // namespace zelvar::platform
