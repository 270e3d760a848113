/*
 * Plays the shared saver input cases by turning each scripted step into one FormEvents call. Keys
 * pass through StrokeOf, which gives them the character and flags that the closing rule looks at;
 * the other steps hand over their own values. The callback returns true for every step, and the
 * test expects no case to be left out.
 */
#include <gtest/gtest.h>

#include "tests/support/saver_input_cases.h"

namespace zelvar {
namespace {

using platform::FormEvents;
using platform::KeyStroke;
using testing::InputStep;
using testing::TestKey;

// The keystrokes as a Windows keyboard layout reads them.
KeyStroke StrokeOf(TestKey key) {
  switch (key) {
    case TestKey::Letter:
      return {.character = 'q'};
    case TestKey::Escape:
      return {.character = '\x1b'};
    case TestKey::Return:
      return {.character = '\r'};
    case TestKey::Space:
      return {.character = ' '};
    case TestKey::CtrlLetter:
      return {.character = '\x03'};
    // Same character as Tab but without the tab flag, so KeyCloses accepts this one and refuses
    // Tab.
    case TestKey::CtrlI:
      return {.character = '\t'};
    case TestKey::Tab:
    case TestKey::ShiftTab:
      return {.character = '\t', .tab = true};
    case TestKey::AltLetter:
      return {.character = 'x', .alt = true};
    case TestKey::Left:
    case TestKey::F1:
    case TestKey::Delete:
    case TestKey::Shift:
    case TestKey::AltF4:  // the system's close command instead
      return {};
  }
  return {};
}

TEST(SaverInputRules, DecideWhatEndsTheSaver) {
  const auto left_out = testing::RunSaverInputCases([](const InputStep& step, FormEvents& events) {
    using Kind = InputStep::Kind;
    switch (step.kind) {
      case Kind::Key:
        // StrokeOf gives this key no character, so sent through Key it would fail KeyCloses and
        // end nothing.
        if (step.key == TestKey::AltF4) {
          events.CloseRequest();
        } else {
          events.Key(StrokeOf(step.key));
        }
        break;
      case Kind::Press:
        events.ButtonDown(step.button, step.x, step.y);
        break;
      case Kind::Release:
        events.ButtonUp(step.button, step.over);
        break;
      case Kind::Move:
        events.PointerMoved(step.x, step.y);
        break;
      case Kind::Enter:
        // SaverInput records this place without counting a move, so a Move step to the same point
        // right after is ignored too.
        events.PointerEntered(step.x, step.y);
        break;
      case Kind::Touch:
        events.Touch(step.phase, step.x, step.y);
        break;
      case Kind::FocusGain:
        events.FocusGained();
        break;
      case Kind::FocusLoss:
        events.FocusLost();
        break;
      case Kind::Close:
        events.CloseRequest();
        break;
      case Kind::Lock:
        events.SessionLocked();
        break;
    }
    return true;
  });
  EXPECT_TRUE(left_out.empty());
}

}  // namespace
}  // namespace zelvar
