#pragma once
// Input sequences and whether each ends a freshly activated saver, told in
// terms every backend can turn into its own events: the saver core's rules
// are checked with them, and each backend's translation is checked by
// delivering the same sequences as that backend's events.

#include <functional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace zelvar::testing {

// Keys by what a user presses; each backend spells them its own way.
enum class TestKey {
  Letter,  // q
  Escape,
  Return,
  Space,
  CtrlLetter,  // Ctrl+C
  CtrlI,       // the Tab key's character, typed as a letter key
  Tab,
  ShiftTab,
  AltLetter,  // Alt+X
  Left,
  F1,
  Delete,
  Shift,  // alone
  AltF4,
};

struct InputStep {
  enum class Kind { Key, Press, Release, Move, Enter, Touch, FocusGain, FocusLoss, Close, Lock };
  Kind kind = Kind::Move;
  TestKey key = TestKey::Letter;
  platform::MouseButton button = platform::MouseButton::Left;
  int x = 0;  // window coordinates, physical pixels
  int y = 0;
  bool over = true;  // a release over the window
  platform::TouchPhase phase = platform::TouchPhase::Down;
};

struct InputCase {
  std::string name;
  std::vector<InputStep> steps;
  bool ends = false;
  // Only an end by the pointer shows it again.
  bool pointer_shown = false;
};

std::vector<InputCase> SaverInputCases();

// Delivers one step as a backend's events to `events`; false when the
// backend has no such event (the case is then left out for it).
using DeliverStep = std::function<bool(const InputStep&, platform::FormEvents&)>;

// Runs every case that `deliver` can express on a fresh saver over an
// in-memory screen and checks its end and the pointer; returns the names of
// the cases left out.
std::vector<std::string> RunSaverInputCases(const DeliverStep& deliver);

}  // namespace zelvar::testing
