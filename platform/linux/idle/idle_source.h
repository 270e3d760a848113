#pragma once
// One source of the session's idle state (platform/linux/idle/
// idle_source_choice.h says which), as the --idle loop polls it beside its
// signals and the saver it started.

#include <poll.h>

#include <vector>

namespace zelvar::platform {

enum class IdleChange { Idle, Active };

class IdleSource {
 public:
  virtual ~IdleSource() = default;

  // Before each wait: the descriptor to wait on (fd and events), and the
  // longest wait in milliseconds, lowered from `timeout_ms` (-1: forever)
  // when the source needs to look again by then.
  virtual pollfd Prepare(int& timeout_ms) = 0;
  // After each wait, with what the descriptor showed (0 when something else
  // ended the wait): the changes seen since the last call, in order. Idle
  // comes once per idle period, when it has lasted the duration; Active when
  // the user is back. Throws std::runtime_error when the source is gone.
  virtual std::vector<IdleChange> Process(short revents) = 0;
  // Whether something asks that the saver not start now (a video, a
  // presentation), where the source does not leave such periods out itself.
  virtual bool Inhibited() { return false; }
};

}  // namespace zelvar::platform
