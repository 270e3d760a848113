#pragma once
// The idle time after which `zelvar --idle` starts the saver, as its user
// writes it: a whole number of minutes ("10"), or a whole number with the
// unit s or m ("90s", "10m"). Pure, so that the table test and the fuzzer
// see everything it does.

#include <chrono>
#include <optional>
#include <string_view>

namespace zelvar::platform {

// The duration `text` names; nothing when it is not one of the forms above,
// is zero, or is longer than the idle protocols can carry (a 32-bit count of
// milliseconds, about 49 days).
std::optional<std::chrono::milliseconds> ParseIdleDuration(std::string_view text);

// Whether `text` has one of the forms above but names more than the longest
// duration, which kLongestIdleDuration writes in both units.
bool IsPastTheLongestIdleDuration(std::string_view text);
inline constexpr const char* kLongestIdleDuration = "71582m (4294967s)";

}  // namespace zelvar::platform
