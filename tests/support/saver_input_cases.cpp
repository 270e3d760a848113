#include "tests/support/saver_input_cases.h"

#include <gtest/gtest.h>

#include "platform/memory/memory_platform.h"
#include "rain/zelvar_form.h"

namespace zelvar::testing {
namespace {

using platform::MouseButton;
using platform::TouchPhase;
using Kind = InputStep::Kind;

InputStep Key(TestKey key) {
  return {.kind = Kind::Key, .key = key};
}
InputStep Press(MouseButton button, int x = 300, int y = 200) {
  return {.kind = Kind::Press, .button = button, .x = x, .y = y};
}
InputStep Release(MouseButton button, bool over = true) {
  return {.kind = Kind::Release, .button = button, .over = over};
}
InputStep Move(int x, int y) {
  return {.kind = Kind::Move, .x = x, .y = y};
}
InputStep Enter(int x, int y) {
  return {.kind = Kind::Enter, .x = x, .y = y};
}
InputStep TouchAt(TouchPhase phase, int x, int y) {
  return {.kind = Kind::Touch, .x = x, .y = y, .phase = phase};
}
InputStep Just(Kind kind) {
  return {.kind = kind};
}

// `count` moves to places that all differ, then `more`.
std::vector<InputStep> Moves(int count, std::vector<InputStep> more = {}) {
  std::vector<InputStep> steps;
  for (int i = 1; i <= count; ++i) steps.push_back(Move(10 * i, 7 * i));
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

}  // namespace

std::vector<InputCase> SaverInputCases() {
  std::vector<InputCase> cases = {
      // Keys that type a character end it; dialog, system and silent keys do not.
      {"a letter", {Key(TestKey::Letter)}, true},
      {"Escape", {Key(TestKey::Escape)}, true},
      {"Return", {Key(TestKey::Return)}, true},
      {"Space", {Key(TestKey::Space)}, true},
      {"Ctrl with a letter", {Key(TestKey::CtrlLetter)}, true},
      {"Ctrl+I, the Tab key's character", {Key(TestKey::CtrlI)}, true},
      {"Alt+F4, the close command", {Key(TestKey::AltF4)}, true},
      {"keys that type nothing the saver hears",
       {Key(TestKey::Tab), Key(TestKey::ShiftTab), Key(TestKey::AltLetter), Key(TestKey::Left),
        Key(TestKey::F1), Key(TestKey::Delete), Key(TestKey::Shift)},
       false},
      // Buttons.
      {"the left button", {Press(MouseButton::Left)}, true},
      {"the right button", {Press(MouseButton::Right)}, true},
      {"the middle button", {Press(MouseButton::Middle)}, true},
      {"the wheel",
       {Press(MouseButton::Wheel), Release(MouseButton::Wheel), Press(MouseButton::Wheel)},
       false},
      {"a side button", {Press(MouseButton::Other), Release(MouseButton::Other)}, false},
      {"a left release without a press", {Release(MouseButton::Left)}, false},
      {"a click", {Press(MouseButton::Left), Release(MouseButton::Left)}, true},
      // The pointer: ten moves ignored, the eleventh the reference, then 3
      // pixels on both axes from it.
      {"ten moves however far", Moves(10), false},
      {"3 pixels on both axes from the reference", Moves(10, {Move(500, 400), Move(503, 403)}),
       true, true},
      {"-3 pixels on both axes", Moves(10, {Move(500, 400), Move(497, 397)}), true, true},
      {"2 pixels on one axis", Moves(10, {Move(500, 400), Move(502, 450)}), false},
      {"one axis only", Moves(10, {Move(500, 400), Move(900, 400), Move(500, 700)}), false},
      {"the reference stays put", Moves(10, {Move(500, 400), Move(600, 401), Move(600, 403)}), true,
       true},
      // The eleventh move only takes the reference, however far it goes.
      {"the eleventh move", Moves(11), false},
      {"the twelfth move", Moves(12), true, true},
      {"a report at the same place is no move",
       Moves(9, {Move(90, 63), Move(500, 400), Move(503, 403)}), false},
      // The saver appearing under the pointer, or the pointer crossing
      // onto another output, moves nothing.
      {"an enter is not a move",
       [] {
         std::vector<InputStep> steps{Enter(5, 5)};
         for (const InputStep& s : Moves(10, {Move(500, 400), Move(502, 402)})) steps.push_back(s);
         return steps;
       }(),
       false},
      {"an enter far from the reference", Moves(10, {Move(500, 400), Enter(1500, 900)}), false},
      // Touch: a finger down is the left button; sliding it moves nothing.
      {"a finger down", {TouchAt(TouchPhase::Down, 40, 50)}, true},
      {"a finger sliding and lifted",
       [] {
         std::vector<InputStep> steps;
         for (int i = 0; i < 14; ++i) steps.push_back(TouchAt(TouchPhase::Motion, 40 * i, 30 * i));
         steps.push_back(TouchAt(TouchPhase::Up, 560, 420));
         return steps;
       }(),
       false},
      // The keyboard going to another program once the saver had it.
      {"the keyboard lost after it was had", {Just(Kind::FocusGain), Just(Kind::FocusLoss)}, true},
      {"the keyboard never had", {Just(Kind::FocusLoss)}, false},
      {"the keyboard had", {Just(Kind::FocusGain)}, false},
      {"the close command", {Just(Kind::Close)}, true},
      {"the session locked", {Just(Kind::Lock)}, true},
  };
  return cases;
}

std::vector<std::string> RunSaverInputCases(const DeliverStep& deliver) {
  std::vector<std::string> left_out;
  for (const InputCase& c : SaverInputCases()) {
    SCOPED_TRACE(c.name);
    platform::MemoryPlatform platform(1600, 1000);
    ZelvarFormUnit unit;
    TZelvarForm form(platform, unit);
    form.FormActivate();
    platform::FormEvents& events = form;
    bool expressible = true;
    for (const InputStep& step : c.steps) {
      if (!deliver(step, events)) {
        expressible = false;
        break;
      }
    }
    if (!expressible) {
      left_out.push_back(c.name);
      continue;
    }
    EXPECT_EQ(platform.terminate_calls, c.ends ? 1 : 0);
    EXPECT_EQ(platform.cursor_count, c.pointer_shown ? 0 : -1);
    // Whatever ends it, it ends once: nothing after it is heard.
    events.CloseRequest();
    EXPECT_EQ(platform.terminate_calls, 1);
  }
  return left_out;
}

}  // namespace zelvar::testing
