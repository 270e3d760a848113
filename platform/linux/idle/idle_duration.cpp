/*
 * Strips an optional unit, then gathers the digits in one pass, checking the limit after each.
 */
#include "platform/linux/idle/idle_duration.h"

#include <cstdint>
#include <limits>

namespace zelvar::platform {

std::optional<std::chrono::milliseconds> ParseIdleDuration(std::string_view text) {
  std::uint64_t unit_ms = 60'000;
  if (!text.empty() && (text.back() == 's' || text.back() == 'm')) {
    unit_ms = text.back() == 's' ? 1'000 : 60'000;
    text.remove_suffix(1);
  }
  // Also catches a bare "s" or "m", which is empty once its unit is removed.
  if (text.empty()) return std::nullopt;
  constexpr std::uint64_t kMostMs = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + static_cast<std::uint64_t>(c - '0');
    // Stops before the product can overflow, however many digits follow.
    if (count * unit_ms > kMostMs) return std::nullopt;
  }
  // Zeros pass the loop whatever their number, so "0" and "000m" are turned away here.
  if (count == 0) return std::nullopt;
  return std::chrono::milliseconds(count * unit_ms);
}

}  // namespace zelvar::platform
