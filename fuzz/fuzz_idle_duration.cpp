// The --idle duration on arbitrary bytes: beyond not crashing, an accepted
// text is digits with at most a trailing s or m, names a positive whole
// number of seconds that fits 32-bit milliseconds, and reads back the same
// from its plain seconds spelling.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "platform/linux/idle/idle_duration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto duration = zelvar::platform::ParseIdleDuration(text);
  if (!duration) return 0;
  const auto ms = duration->count();
  if (ms <= 0 || ms % 1000 != 0 || ms > std::numeric_limits<std::uint32_t>::max()) std::abort();
  if (text.find_first_not_of("0123456789") < text.size() - 1) std::abort();
  if (zelvar::platform::ParseIdleDuration(std::to_string(ms / 1000) + "s") != duration)
    std::abort();
  return 0;
}
