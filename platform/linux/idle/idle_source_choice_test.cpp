/*
 * Checks which source is picked for a given set of answers, and also which probes were called to
 * get there. Scripted probes write a letter to a shared string as they run, so that the order and
 * the early stop can be compared. A separate test pins the wording of the failure message.
 */
#include "platform/linux/idle/idle_source_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvar::platform {
namespace {

struct SourceCase {
  const char* name;
  bool mutter;  // what each source answers
  bool ext_idle_notify;
  bool kde_idle;
  bool screen_saver_extension;
  std::optional<IdleSourceKind> expected;
  const char* asked;  // the probes asked, in order: m, e, k, x
};

class IdleSourceChoiceTest : public testing::TestWithParam<SourceCase> {};

TEST_P(IdleSourceChoiceTest, TakesTheFirstThatAnswers) {
  const SourceCase& c = GetParam();
  std::string asked;
  // The letter and the answer are copied because the returned lambda outlives this call; the log
  // is held by reference so that the four probes write to the same string.
  auto probe = [&](char letter, bool answer) {
    return [&asked, letter, answer] {
      asked += letter;
      return answer;
    };
  };
  // Filled by position, so this order has to match the order of the members in IdleProbes.
  const IdleProbes probes{probe('m', c.mutter), probe('e', c.ext_idle_notify),
                          probe('k', c.kde_idle), probe('x', c.screen_saver_extension)};
  EXPECT_EQ(ChooseIdleSource(probes), c.expected);
  // A probe asked twice, out of turn or after a yes would change this string even where the chosen
  // source is right.
  EXPECT_EQ(asked, c.asked);
}

using enum IdleSourceKind;
INSTANTIATE_TEST_SUITE_P(
    Cases, IdleSourceChoiceTest,
    testing::Values(
        // GNOME on Wayland or X11: mutter, though Xwayland's extension answers too.
        SourceCase{"GnomeSession", true, false, false, true, Mutter, "m"},
        SourceCase{"EverythingAnswers", true, true, true, true, Mutter, "m"},
        // Compositors: the newer protocol before the older one.
        SourceCase{"BothProtocols", false, true, true, true, ExtIdleNotify, "me"},
        SourceCase{"OlderProtocolOnly", false, false, true, true, KdeIdle, "mek"},
        // An X session without mutter.
        SourceCase{"XSession", false, false, false, true, ScreenSaverExtension, "mekx"},
        SourceCase{"Nothing", false, false, false, false, std::nullopt, "mekx"}),
    [](const testing::TestParamInfo<SourceCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(NoIdleSourceMessage, NamesWhatWasLookedForOnOneLine) {
  EXPECT_EQ(NoIdleSourceMessage({"no org.gnome.Mutter.IdleMonitor on the session bus",
                                 "WAYLAND_DISPLAY is not set", "DISPLAY is not set"}),
            "no idle time to watch: no org.gnome.Mutter.IdleMonitor on the session bus; "
            "WAYLAND_DISPLAY is not set; DISPLAY is not set");
}

}  // namespace
}  // namespace zelvar::platform
