// kscreenlockerrc as KConfig reads it: the [Daemon] group's Autolock and
// Timeout over KDE's defaults, the user's file over the system's unless the
// system marks a key or the group final ([$i]), and the file list from the
// XDG folders.

#include "platform/linux/idle/kde_locker_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvar::platform {
namespace {

using std::chrono::minutes;

struct ConfigCase {
  const char* name;
  // The views point at string literals, which live for the whole run, so gtest may copy a case
  // freely; a view of a temporary string would dangle.
  std::vector<std::string_view> texts;  // lowest first
  // Expected results. As true and 5 are also the defaults, a case proves that a value was read
  // only where it expects something else, as Set does with false and 15.
  bool autolock;
  int timeout_minutes;
};

class KdeLockerConfigTest : public testing::TestWithParam<ConfigCase> {};

TEST_P(KdeLockerConfigTest, ReadsAsKConfigDoes) {
  const ConfigCase& c = GetParam();
  const KdeLockerSettings settings = ParseKdeLockerSettings(c.texts);
  EXPECT_EQ(settings.autolock, c.autolock);
  EXPECT_EQ(settings.timeout, minutes(c.timeout_minutes));
}

// In OtherGroupsAndKeys each wrong line has its own number, so a result of 1, 2 or 3 instead of 5
// tells which one was taken. SystemKeyFinal keeps 30 but still takes the user's unmarked
// Autolock=false. In SystemGroupFinal the marked group holds the Autolock it sets, while Timeout,
// which it does not set, comes from the user as 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, KdeLockerConfigTest,
    testing::Values(
        ConfigCase{"NoFiles", {}, true, 5},
        ConfigCase{"Set", {"[Daemon]\nAutolock=false\nTimeout=15\n"}, false, 15},
        ConfigCase{"SpacesCommentsAndCarriageReturns",
                   {"# comment\r\n[Daemon]\r\n  Timeout = 7 \r\nAutolock= true\r\n"},
                   true,
                   7},
        ConfigCase{"OtherGroupsAndKeys",
                   {"[Greeter]\nTimeout=1\n[Daemon][Sub]\nTimeout=2\n[Daemon]\nLockGrace=5\n"
                    "Timeout[de]=3\n"},
                   true,
                   5},
        ConfigCase{"BooleanWordsAndNumbers", {"[Daemon]\nAutolock=Off\n"}, false, 5},
        ConfigCase{
            "UnreadableValuesKeepTheDefault", {"[Daemon]\nTimeout=ten\nAutolock=maybe\n"}, true, 5},
        ConfigCase{"ZeroTimeout", {"[Daemon]\nTimeout=0\n"}, true, 0},
        ConfigCase{"UserOverSystem", {"[Daemon]\nTimeout=30\n", "[Daemon]\nTimeout=2\n"}, true, 2},
        ConfigCase{"SystemKeyFinal",
                   {"[Daemon]\nTimeout[$i]=30\n", "[Daemon]\nTimeout=2\nAutolock=false\n"},
                   false,
                   30},
        ConfigCase{"SystemGroupFinal",
                   {"[Daemon][$i]\nAutolock=true\n", "[Daemon]\nAutolock=false\nTimeout=2\n"},
                   true,
                   2},
        ConfigCase{"NoNewlineAtTheEnd", {"[Daemon]\nTimeout=9"}, true, 9}),
    [](const testing::TestParamInfo<ConfigCase>& param_info) {
      // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
      // underscores.
      return std::string(param_info.param.name);
    });

TEST(KdeLockerFilesTest, SystemFoldersFirstMostImportantLastThenTheUsers) {
  EXPECT_EQ(
      KdeLockerFiles("/home/u", "", ""),
      (std::vector<std::string>{"/etc/xdg/kscreenlockerrc", "/home/u/.config/kscreenlockerrc"}));
  // XDG_CONFIG_DIRS names its most important folder first, the result its lowest first, so /a and
  // /b come out reversed; the entry that is not an absolute path is dropped.
  EXPECT_EQ(KdeLockerFiles("/home/u", "/cfg", "/a:relative:/b"),
            (std::vector<std::string>{"/b/kscreenlockerrc", "/a/kscreenlockerrc",
                                      "/cfg/kscreenlockerrc"}));
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
  EXPECT_EQ(
      KdeLockerFiles("/home/u", "cfg", "/etc/xdg"),
      (std::vector<std::string>{"/etc/xdg/kscreenlockerrc", "/home/u/.config/kscreenlockerrc"}));
}

}  // namespace
}  // namespace zelvar::platform
