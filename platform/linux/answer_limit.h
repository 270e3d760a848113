#pragma once
// How long the program waits at start-up for a peer that took the
// connection to answer (a display server, a compositor, an idle monitor on
// the session bus). One that accepts and never answers (stopped, hung) is
// then as if it were not there: the next one is tried, or the program says
// so and ends.

#include <chrono>

namespace zelvar::platform {

inline constexpr std::chrono::seconds kFirstAnswerLimit{5};

}  // namespace zelvar::platform
