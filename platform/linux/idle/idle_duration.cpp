/*
 * Both public functions run the same single pass over the text and differ only in which outcome
 * they report, so a text can never be accepted by one and called too long by the other.
 */
#include "platform/linux/idle/idle_duration.h"

#include <cstdint>
#include <limits>

namespace zelvar::platform {
namespace {

enum class Reading { Duration, Malformed, TooLong };

Reading Read(std::string_view text, std::chrono::milliseconds& duration) {
  std::uint64_t unit_ms = 60'000;
  if (!text.empty() && (text.back() == 's' || text.back() == 'm')) {
    unit_ms = text.back() == 's' ? 1'000 : 60'000;
    text.remove_suffix(1);
  }
  if (text.empty()) return Reading::Malformed;
  constexpr std::uint64_t kMostMs = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t count = 0;
  bool too_long = false;
  for (const char c : text) {
    if (c < '0' || c > '9') return Reading::Malformed;
    // Stops counting before the product can overflow, however many digits
    // follow; the rest are still checked to be digits.
    if (too_long) continue;
    count = count * 10 + static_cast<std::uint64_t>(c - '0');
    // With the unit s, 4294967 gives 4294967000, within the limit of 4294967295, while 4294968
    // gives 4294968000 and is past it. The check follows each digit, so the product stays far
    // below 64 bits.
    too_long = count * unit_ms > kMostMs;
  }
  if (too_long) return Reading::TooLong;
  // Zero is refused however it is written, "0" or "000m".
  if (count == 0) return Reading::Malformed;
  duration = std::chrono::milliseconds(count * unit_ms);
  return Reading::Duration;
}

}  // namespace

std::optional<std::chrono::milliseconds> ParseIdleDuration(std::string_view text) {
  std::chrono::milliseconds duration{0};
  if (Read(text, duration) != Reading::Duration) return std::nullopt;
  return duration;
}

bool IsPastTheLongestIdleDuration(std::string_view text) {
  std::chrono::milliseconds duration{0};
  return Read(text, duration) == Reading::TooLong;
}

}  // namespace zelvar::platform
