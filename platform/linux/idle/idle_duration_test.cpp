#include "platform/linux/idle/idle_duration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace zelvar::platform {
namespace {

using std::chrono::milliseconds;

struct DurationCase {
  const char* text;
  std::optional<milliseconds> expected;
};

class IdleDurationTest : public testing::TestWithParam<DurationCase> {};

TEST_P(IdleDurationTest, ReadsMinutesOrAUnit) {
  // The quotes in the failure message make an empty text, or a space at either end, visible.
  EXPECT_EQ(ParseIdleDuration(GetParam().text), GetParam().expected)
      << '"' << GetParam().text << '"';
}

// Typed as the optional itself, so that a refused row compares against the same type that the
// parser returns.
constexpr std::optional<milliseconds> kRefused = std::nullopt;

// The limit is 4294967295 ms: 4294967 s is 4294967000 ms and fits, 4294968 s is 4294968000 ms and
// does not. In minutes, 71582 gives 4294920000 ms, and 71583 would give 4294980000.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdleDurationTest,
    testing::Values(
        // A bare number is minutes.
        DurationCase{"10", milliseconds(600'000)}, DurationCase{"1", milliseconds(60'000)},
        DurationCase{"007", milliseconds(420'000)},
        // Seconds and minutes by unit.
        DurationCase{"90s", milliseconds(90'000)}, DurationCase{"3s", milliseconds(3'000)},
        DurationCase{"10m", milliseconds(600'000)},
        // The longest that fits the protocols' 32-bit milliseconds, and just past it.
        DurationCase{"4294967s", milliseconds(4'294'967'000)}, DurationCase{"4294968s", kRefused},
        DurationCase{"71582m", milliseconds(4'294'920'000)}, DurationCase{"71583", kRefused},
        DurationCase{"99999999999999999999999999", kRefused},
        // Nothing to wait for.
        DurationCase{"0", kRefused}, DurationCase{"0s", kRefused}, DurationCase{"000m", kRefused},
        // Not a whole number with an optional s or m.
        DurationCase{"", kRefused}, DurationCase{"s", kRefused}, DurationCase{"m", kRefused},
        DurationCase{"-5", kRefused}, DurationCase{"+5", kRefused}, DurationCase{" 5", kRefused},
        DurationCase{"5 ", kRefused}, DurationCase{"1.5", kRefused}, DurationCase{"5h", kRefused},
        DurationCase{"5S", kRefused}, DurationCase{"5M", kRefused}, DurationCase{"5ms", kRefused},
        DurationCase{"5ss", kRefused}, DurationCase{"s5", kRefused}, DurationCase{"0x10", kRefused},
        DurationCase{"1e3", kRefused}, DurationCase{"٣", kRefused}),
    [](const testing::TestParamInfo<DurationCase>& param_info) {
      // Named by position because texts such as "1.5" or "" are not valid test names; a row put in
      // the middle renames those after it.
      return "Case" + std::to_string(param_info.index);
    });

// Only a well-formed duration past the longest is told apart (its message
// names the longest); anything else is simply not a duration.
TEST(IdleDuration, TellsADurationPastTheLongestFromText) {
  const std::pair<const char*, bool> cases[] = {
      {"71583m", true},
      {"71583", true},
      {"4294968s", true},
      {"99999999999999999999999999", true},
      {"71582m", false},
      {"4294967s", false},
      {"10", false},
      {"0", false},
      {"", false},
      {"5h", false},
      {"99999999999x", false},
      {"99999999999999999999999999h", false},
  };
  for (const auto& [text, past] : cases) {
    EXPECT_EQ(IsPastTheLongestIdleDuration(text), past) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace zelvar::platform
