// --idle without a duration: the rain a minute before the desktop's own
// blank or lock (never sooner than half of it), 10 minutes where the desktop
// does neither; and the one warning line for a duration the desktop's delay
// would always cut off.

#include "platform/linux/idle/desktop_delay.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvar::platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

TEST(DesktopNamedTest, TakesAnyOfTheColonSeparatedNames) {
  EXPECT_EQ(DesktopNamed("GNOME"), Desktop::Gnome);
  EXPECT_EQ(DesktopNamed("ubuntu:GNOME"), Desktop::Gnome);
  // The first known name settles it; the rest of the list is not looked at.
  EXPECT_EQ(DesktopNamed("GNOME-Classic:GNOME"), Desktop::Gnome);
  EXPECT_EQ(DesktopNamed("KDE"), Desktop::Kde);
  EXPECT_EQ(DesktopNamed("sway"), Desktop::Other);
  EXPECT_EQ(DesktopNamed(""), Desktop::Other);
  // Names are compared whole and with case, so a longer name that merely contains a known one does
  // not match.
  EXPECT_EQ(DesktopNamed("GNOMEISH:XKDE"), Desktop::Other);
}

// One row of the table: the delay as the desktop's reader would hand it over, and the idle time
// expected from it. Rows build `desktop` through GnomeDelay and KdeDelay, so the mapping of
// "never" and of a missing setting is tested along with the arithmetic.
struct DefaultCase {
  const char* name;
  std::optional<DesktopDelay> desktop;
  milliseconds expected;
};

class DefaultIdleDurationTest : public testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultIdleDurationTest, FitsBeforeTheDesktopsDelay) {
  EXPECT_EQ(DefaultIdleDuration(GetParam().desktop), GetParam().expected);
}

// The rows walk down through the rule's ranges. At 300 s the minute before wins (240 s); at 120 s
// both candidates are 60 s; at 90 s and 60 s the half wins (45 s, 30 s); at 1 s the half is 500 ms
// and the floor lifts it to 1 s. KdeDefault also pins the default settings: 4 minutes comes out
// only with autolock on and a 5 minute timeout.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultIdleDurationTest,
    testing::Values(
        DefaultCase{"NoKnownDesktop", std::nullopt, minutes(10)},
        DefaultCase{"GnomeDefault", GnomeDelay(seconds(300)), minutes(4)},
        DefaultCase{"GnomeNever", GnomeDelay(seconds(0)), minutes(10)},
        DefaultCase{"GnomeSchemaMissing", GnomeDelay(std::nullopt), minutes(10)},
        DefaultCase{"TwoMinutes", GnomeDelay(seconds(120)), minutes(1)},
        DefaultCase{"NinetySecondsHalf", GnomeDelay(seconds(90)), seconds(45)},
        DefaultCase{"OneMinuteHalf", GnomeDelay(seconds(60)), seconds(30)},
        DefaultCase{"OneSecondAtLeastASecond", GnomeDelay(seconds(1)), seconds(1)},
        DefaultCase{"KdeDefault", KdeDelay(KdeLockerSettings{}), minutes(4)},
        DefaultCase{"KdeNoAutolock", KdeDelay(KdeLockerSettings{false, minutes(5)}), minutes(10)},
        DefaultCase{"KdeOneMinute", KdeDelay(KdeLockerSettings{true, minutes(1)}), seconds(30)}),
    [](const testing::TestParamInfo<DefaultCase>& param_info) {
      // The row's name becomes part of the test's name, so it must be unique here and hold only
      // letters and digits, as GoogleTest requires.
      return std::string(param_info.param.name);
    });

TEST(LateDurationWarningTest, OnlyAtOrPastTheDelayNamingItAndWhereToChangeIt) {
  const std::optional<DesktopDelay> gnome = GnomeDelay(seconds(300));
  EXPECT_EQ(LateDurationWarning("4", minutes(4), gnome), std::nullopt);
  // One second under the 300 s delay is still silent; the next check sits exactly on the delay and
  // warns.
  EXPECT_EQ(LateDurationWarning("299s", seconds(299), gnome), std::nullopt);
  EXPECT_EQ(LateDurationWarning("5", minutes(5), gnome),
            "--idle 5: GNOME blanks the screen after 5 minutes without input, so the rain would "
            "never show; give a shorter duration, or a longer delay (org.gnome.desktop.session "
            "idle-delay; Settings > Power > Screen Blank)");
  // A desktop that never blanks and a session with no known delay both stay silent, however long
  // the duration.
  EXPECT_EQ(LateDurationWarning("10", minutes(10), GnomeDelay(seconds(0))), std::nullopt);
  EXPECT_EQ(LateDurationWarning("10", minutes(10), std::nullopt), std::nullopt);
  const std::optional<std::string> kde =
      LateDurationWarning("2m", minutes(2), KdeDelay(KdeLockerSettings{true, minutes(1)}));
  // Stops the test here when there is no warning, because the checks below dereference it.
  ASSERT_TRUE(kde.has_value());
  // The text up to "without" pins the singular "1 minute".
  EXPECT_NE(kde->find("KDE locks the screen after 1 minute without"), std::string::npos) << *kde;
  EXPECT_NE(kde->find("kscreenlockerrc"), std::string::npos) << *kde;
  // 90 s is not a whole number of minutes, so the delay has to be spoken in seconds.
  EXPECT_EQ(LateDurationWarning("90s", seconds(90), GnomeDelay(seconds(90)))->find("90 seconds") !=
                std::string::npos,
            true);
  // The warning has to stay a single line, although it is put together from several pieces.
  EXPECT_EQ(kde->find('\n'), std::string::npos);
}

}  // namespace
}  // namespace zelvar::platform
