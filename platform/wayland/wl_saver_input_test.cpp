#include "platform/wayland/wl_saver_input.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <utility>

#include "tests/support/ignoring_form_events.h"
#include "tests/support/saver_input_cases.h"

namespace zelvar::platform {
namespace {

using testing::InputStep;
using testing::TestKey;
using Kind = WlInputEvent::Kind;

// The keysym at the key's level and the modifiers xkbcommon reports.
std::pair<std::uint32_t, KeyModifiers> KeyOf(TestKey key) {
  constexpr KeyModifiers kCtrl{.control = true};
  constexpr KeyModifiers kAlt{.alt = true};
  switch (key) {
    case TestKey::Letter:
      return {XKB_KEY_q, {}};
    case TestKey::Escape:
      return {XKB_KEY_Escape, {}};
    case TestKey::Return:
      return {XKB_KEY_Return, {}};
    case TestKey::Space:
      return {XKB_KEY_space, {}};
    case TestKey::CtrlLetter:
      return {XKB_KEY_c, kCtrl};
    case TestKey::CtrlI:
      return {XKB_KEY_i, kCtrl};
    case TestKey::Tab:
      return {XKB_KEY_Tab, {}};
    case TestKey::ShiftTab:
      return {XKB_KEY_ISO_Left_Tab, {}};
    case TestKey::AltLetter:
      return {XKB_KEY_x, kAlt};
    case TestKey::Left:
      return {XKB_KEY_Left, {}};
    case TestKey::F1:
      return {XKB_KEY_F1, {}};
    case TestKey::Delete:
      return {XKB_KEY_Delete, {}};
    case TestKey::Shift:
      return {XKB_KEY_Shift_L, {}};
    case TestKey::AltF4:
      return {XKB_KEY_F4, kAlt};
  }
  return {XKB_KEY_NoSymbol, {}};
}

std::uint32_t ButtonCode(MouseButton button) {
  switch (button) {
    case MouseButton::Left:
      return BTN_LEFT;
    case MouseButton::Middle:
      return BTN_MIDDLE;
    case MouseButton::Right:
      return BTN_RIGHT;
    case MouseButton::Wheel:  // an axis on Wayland, not a button
      return 0;
    case MouseButton::Other:
      return BTN_SIDE;
  }
  return 0;
}

// One output of scale 2 at the window's top-left corner: surface positions
// are half the window's.
const Monitor kOutput{{0, 0, 1600, 1000}, 2};

// The seat's events for one saver surface, made up here; one translator
// for the whole case, as the window has.
class SeatScript {
 public:
  explicit SeatScript(FormEvents& events) : input_(events) {}

  bool Deliver(const InputStep& step) {
    WlInputEvent event;
    bool keyboard_left_client = false;
    switch (step.kind) {
      case InputStep::Kind::Key: {
        const auto [keysym, modifiers] = KeyOf(step.key);
        event = {.kind = Kind::Key, .pressed = true, .keysym = keysym, .modifiers = modifiers};
        break;
      }
      case InputStep::Kind::Press:
      case InputStep::Kind::Release:
        // Off the window a Wayland client hears no release at all.
        if (step.button == MouseButton::Wheel || !step.over) return false;
        if (step.kind == InputStep::Kind::Press) {
          // A button is pressed where the pointer is.
          input_.Deliver(Surface(Kind::PointerMotion, step.x, step.y), &kOutput);
        }
        event = {.kind = Kind::PointerButton,
                 .button = ButtonCode(step.button),
                 .pressed = step.kind == InputStep::Kind::Press};
        break;
      case InputStep::Kind::Move:
        event = Surface(Kind::PointerMotion, step.x, step.y);
        break;
      case InputStep::Kind::Enter:
        event = Surface(Kind::PointerEnter, step.x, step.y);
        break;
      case InputStep::Kind::Touch:
        event = Surface(step.phase == TouchPhase::Down ? Kind::TouchDown
                        : step.phase == TouchPhase::Up ? Kind::TouchUp
                                                       : Kind::TouchMotion,
                        step.x, step.y);
        break;
      case InputStep::Kind::FocusGain:
        event = {.kind = Kind::KeyboardEnter};
        break;
      case InputStep::Kind::FocusLoss:
        event = {.kind = Kind::KeyboardLeave};
        keyboard_left_client = true;
        break;
      case InputStep::Kind::Close:
      case InputStep::Kind::Lock:
        return false;  // the shell's close and the session's lock come elsewhere
    }
    input_.Deliver(event, &kOutput, keyboard_left_client);
    return true;
  }

  WlSaverInput& input() { return input_; }

 private:
  static WlInputEvent Surface(Kind kind, int x, int y) {
    return {.kind = kind, .x = x / 2.0, .y = y / 2.0};
  }
  WlSaverInput input_;
};

TEST(WaylandSaverInput, DeliversWhatEndsTheSaverAsTheCoreDecides) {
  std::unique_ptr<SeatScript> script;
  FormEvents* current = nullptr;
  testing::RunSaverInputCases([&](const InputStep& step, FormEvents& events) {
    // A new case is a new saver.
    if (current != &events) {
      current = &events;
      script = std::make_unique<SeatScript>(events);
    }
    return script->Deliver(step);
  });
}

// The keyboard moving to another of the saver's surfaces (a second output)
// or to a box of its own is no loss; only leaving the client is.
TEST(WaylandSaverInput, TheKeyboardMovingBetweenTheSaversOwnSurfacesIsNoLoss) {
  struct Heard final : testing::IgnoringFormEvents {
    void FocusGained() override { ++gained; }
    void FocusLost() override { ++lost; }
    int gained = 0;
    int lost = 0;
  } heard;
  WlSaverInput input(heard);
  input.Deliver({.kind = Kind::KeyboardEnter}, &kOutput);
  input.Deliver({.kind = Kind::KeyboardLeave}, &kOutput, false);
  input.Deliver({.kind = Kind::KeyboardEnter}, &kOutput);
  EXPECT_EQ(heard.lost, 0);
  input.Deliver({.kind = Kind::KeyboardLeave}, &kOutput, true);
  EXPECT_EQ(heard.lost, 1);
  EXPECT_EQ(heard.gained, 2);
}

// Positions are the window's: an output's surface coordinates times its
// scale, from the output's corner.
TEST(WaylandSaverInput, PositionsAreTheWindowsPixels) {
  struct Heard final : testing::IgnoringFormEvents {
    void ButtonDown(MouseButton, int x, int y) override { at.emplace_back(x, y); }
    void PointerMoved(int x, int y) override { at.emplace_back(x, y); }
    void PointerEntered(int x, int y) override { at.emplace_back(x, y); }
    void Touch(TouchPhase, int x, int y) override { at.emplace_back(x, y); }
    std::vector<std::pair<int, int>> at;
  } heard;
  WlSaverInput input(heard);
  const Monitor right{{3200, 0, 2560, 1440}, 2};
  input.Deliver({.kind = Kind::PointerEnter, .x = 10.75, .y = 20.5}, &right);
  input.Deliver({.kind = Kind::PointerButton, .button = BTN_LEFT, .pressed = true}, &right);
  input.Deliver({.kind = Kind::TouchDown, .x = 1.0, .y = 2.0}, &right);
  // A surface without a place yet: its positions mean nothing.
  input.Deliver({.kind = Kind::PointerMotion, .x = 5, .y = 5}, nullptr);
  EXPECT_EQ(heard.at, (std::vector<std::pair<int, int>>{{3221, 41}, {3221, 41}, {3202, 4}}));
}

}  // namespace
}  // namespace zelvar::platform
