/*
 * Checks MonitorFollower against a form that only counts the MonitorsChanged() calls it hears. One
 * test applies a single change per table row to a fresh follower; the other checks that scales are
 * fitted in both Start and Follow.
 */
#include "platform/monitor_follower.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ignoring_form_events.h"

namespace zelvar::platform {
namespace {

class HeardChanges final : public testing::IgnoringFormEvents {
 public:
  void MonitorsChanged() override { ++changes; }
  int changes = 0;
};

const Monitor kLeft{{0, 0, 1920, 1080}, 1};
const Monitor kRight{{1920, 0, 1920, 1080}, 2};

TEST(MonitorFollower, ClearsAndTellsOnlyOnAChangeAndOnlyAFormThatListens) {
  struct Case {
    std::string name;
    std::vector<Monitor> now;
    bool window_changed, form_listens;
    bool cleared, told;
  };
  const Case cases[] = {
      {"the same set", {kLeft}, false, true, false, false},
      {"the same set in a resized window", {kLeft}, true, true, true, true},
      {"a monitor added", {kLeft, kRight}, false, true, true, true},
      {"a monitor added before the activation", {kLeft, kRight}, false, false, true, false},
      {"another scale", {Monitor{{0, 0, 1920, 1080}, 2}}, false, true, true, true},
  };
  for (const Case& c : cases) {
    HeardChanges events;
    MonitorFollower follower(events);
    follower.Start({kLeft});
    bool cleared = false;
    const bool changed =
        follower.Follow(c.now, c.window_changed, c.form_listens, [&] { cleared = true; });
    // One column serves both checks: Follow returns true exactly when it has cleared, even if the
    // form was not told.
    EXPECT_EQ(changed, c.cleared) << c.name;
    EXPECT_EQ(cleared, c.cleared) << c.name;
    EXPECT_EQ(events.changes, c.told ? 1 : 0) << c.name;
    if (c.cleared) {
      EXPECT_EQ(follower.monitors(), c.now) << c.name;
    }
  }
}

TEST(MonitorFollower, FitsEveryScaleToItsMonitor) {
  HeardChanges events;
  MonitorFollower follower(events);
  // The scale is capped and also limited by the shorter side: 104 comes down to 4, and the strip
  // 30 pixels wide drops from 2 to 1.
  follower.Start({Monitor{{0, 0, 3840, 2160}, 104}, Monitor{{3840, 0, 30, 2160}, 2}});
  EXPECT_EQ(follower.monitors(),
            (std::vector<Monitor>{{{0, 0, 3840, 2160}, 4}, {{3840, 0, 30, 2160}, 1}}));
  // The second monitor goes, so this is a change although 9 fits to the same 4. `clear` is empty
  // here, and calling an empty std::function would throw.
  follower.Follow({Monitor{{0, 0, 3840, 2160}, 9}}, false, true, nullptr);
  EXPECT_EQ(follower.monitors(), (std::vector<Monitor>{{{0, 0, 3840, 2160}, 4}}));
  EXPECT_EQ(events.changes, 1);
}

}  // namespace
}  // namespace zelvar::platform
