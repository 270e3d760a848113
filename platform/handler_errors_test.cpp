/*
 * Runs three handlers through both reporters on an in-memory platform and checks that each report
 * lands in its own list and not in the other.
 */
#include "platform/handler_errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/memory/memory_platform.h"

namespace zelvar::platform {
namespace {

TEST(HandlerErrors, WhatEscapesIsShownOrWrittenWithTheApplicationTitle) {
  struct Case {
    const char* name;
    std::function<void()> handler;
    const char* reported;  // null: nothing reported
  };
  // The thrown int does not derive from std::exception, so it reaches the catch-all and its fixed
  // text.
  const Case cases[] = {
      {"returns", [] {}, nullptr},
      {"standard exception", [] { throw std::runtime_error("draw failed"); }, "draw failed"},
      {"anything else", [] { throw 42; }, "unknown error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPlatform platform(10, 10);
    platform.SetApplicationTitle("zelvar");
    RunReportingErrors(platform, c.handler);
    if (c.reported == nullptr) {
      EXPECT_TRUE(platform.errors.empty());
    } else {
      // ASSERT rather than EXPECT: with an empty list the test must stop before errors[0] is read.
      ASSERT_EQ(platform.errors.size(), 1u);
      EXPECT_EQ(platform.errors[0].first, "zelvar");
      EXPECT_EQ(platform.errors[0].second, c.reported);
    }
    EXPECT_TRUE(platform.error_lines.empty()) << "a box, not a line";

    // A second platform, so that its lists hold only what RunWritingErrors reported.
    MemoryPlatform quiet(10, 10);
    quiet.SetApplicationTitle("zelvar");
    RunWritingErrors(quiet, c.handler);
    EXPECT_TRUE(quiet.errors.empty()) << "a line, not a box";
    if (c.reported == nullptr) {
      EXPECT_TRUE(quiet.error_lines.empty());
    } else {
      EXPECT_EQ(quiet.error_lines, std::vector<std::string>{c.reported});
    }
  }
}

}  // namespace
}  // namespace zelvar::platform
