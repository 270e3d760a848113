#pragma once
// A form's listener for tests that count only some of the events: it
// ignores every event, and a test's listener derives from it and overrides
// the ones it counts, so that an event added to FormEvents needs no change
// in each of them.

#include "platform/window.h"

namespace zelvar::testing {

class IgnoringFormEvents : public platform::FormEvents {
 public:
  void Activate() override {}
  void Timer() override {}
  void Key(const platform::KeyStroke&) override {}
  void ButtonDown(platform::MouseButton, int, int) override {}
  void ButtonUp(platform::MouseButton, bool) override {}
  void PointerMoved(int, int) override {}
  void PointerEntered(int, int) override {}
  void Touch(platform::TouchPhase, int, int) override {}
  void FocusGained() override {}
  void FocusLost() override {}
  void CloseRequest() override {}
  void SessionLocked() override {}
  void MonitorsChanged() override {}

 protected:
  ~IgnoringFormEvents() = default;
};

}  // namespace zelvar::testing
