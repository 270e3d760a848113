/*
 * Feeds short sequences of presses and releases to PointerButtons and compares the events it
 * raises, written as text, with the expected log of each case.
 */
#include "platform/linux/pointer_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvar::platform {
namespace {

class EventLog final : public FormEvents {
 public:
  // Handlers with empty bodies leave no trace in the log, so a call to one of them would not fail
  // a case.
  void Activate() override {}
  void Timer() override {}
  void Click() override { log.push_back("click"); }
  void MouseDown(MouseButton button, int x, int y) override {
    // The button is logged as its enum value: the table expects 0 for Left, 1 for Right and 2 for
    // Middle.
    log.push_back("down " + std::to_string(static_cast<int>(button)) + " " + std::to_string(x) +
                  "," + std::to_string(y));
  }
  void MouseMove(int, int) override {}
  void KeyPress(char) override {}
  void CloseRequest() override {}
  void SessionLocked() override {}
  void MonitorsChanged() override {}
  std::vector<std::string> log;
};

TEST(PointerButtons, PressesAreMouseDownsAndALeftReleaseAfterALeftPressIsAClick) {
  using B = std::optional<MouseButton>;
  struct Step {
    bool press;
    B button;
    // Steps that leave this out happen over the window; only "released elsewhere" sets it to
    // false.
    bool over = true;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"left press and release",
       {{true, MouseButton::Left}, {false, MouseButton::Left}},
       {"down 0 3,4", "click"}},
      {"right and middle",
       {{true, MouseButton::Right}, {true, MouseButton::Middle}},
       {"down 1 3,4", "down 2 3,4"}},
      {"a release alone", {{false, MouseButton::Left}}, {}},
      {"released elsewhere",
       {{true, MouseButton::Left}, {false, MouseButton::Left, false}},
       {"down 0 3,4"}},
      {"one click per press",
       {{true, MouseButton::Left}, {false, MouseButton::Left}, {false, MouseButton::Left}},
       {"down 0 3,4", "click"}},
      {"an unhandled button", {{true, B{}}, {false, B{}}}, {}},
      {"a right release is no click",
       {{true, MouseButton::Left}, {false, MouseButton::Right}},
       {"down 0 3,4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so a left press still awaiting its release cannot leak into the next one.
    // The log comes first because `buttons` refers to it.
    EventLog events;
    PointerButtons buttons(events);
    for (const Step& s : c.steps) {
      if (s.press) {
        // The position is fixed, which is why each expected press ends in "3,4".
        buttons.Press(s.button, 3, 4);
      } else {
        buttons.Release(s.button, s.over);
      }
    }
    // Compares the whole log, so an extra, missing or reordered event fails.
    EXPECT_EQ(events.log, c.log);
  }
}

}  // namespace
}  // namespace zelvar::platform
