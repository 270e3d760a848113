#include "platform/linux/backend_choice.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zelvar::platform {
namespace {

TEST(BackendOverride, NamesEitherBackendOrNothing) {
  EXPECT_EQ(ParseBackendOverride(nullptr), std::nullopt);
  EXPECT_EQ(ParseBackendOverride(""), std::nullopt);
  EXPECT_EQ(ParseBackendOverride("x11"), LinuxBackend::X11);
  EXPECT_EQ(ParseBackendOverride("wayland"), LinuxBackend::Wayland);
  EXPECT_THROW(ParseBackendOverride("Wayland"), std::runtime_error);
  EXPECT_THROW(ParseBackendOverride("gtk"), std::runtime_error);
}

constexpr auto X11 = LinuxBackend::X11;
constexpr auto Wayland = LinuxBackend::Wayland;
constexpr std::optional<LinuxBackend> kNone = std::nullopt;

struct ChoiceCase {
  const char* name;
  std::optional<LinuxBackend> forced;
  LinuxRun run;
  bool compositor;   // a compositor answers
  bool saver_shell;  // and offers a shell for the saver
  bool x_server;     // an X server answers
  std::optional<LinuxBackend> expected;
  const char* asked;  // the probes asked, in order: c(ompositor), s(aver shell), x
};

class BackendChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(BackendChoiceTest, PicksTheBackendByWhatRuns) {
  const ChoiceCase& c = GetParam();
  std::string asked;
  const DisplayProbes probes{[&] {
                               asked += 'c';
                               return c.compositor;
                             },
                             [&] {
                               asked += 's';
                               return c.saver_shell;
                             },
                             [&] {
                               asked += 'x';
                               return c.x_server;
                             }};
  EXPECT_EQ(ChooseBackend(c.forced, c.run, probes), c.expected);
  EXPECT_EQ(asked, c.asked);
}

using enum LinuxRun;
INSTANTIATE_TEST_SUITE_P(
    Cases, BackendChoiceTest,
    testing::Values(
        // The full-screen saver: Wayland whenever a compositor answers
        // (layer shell or toplevels; XWayland's DISPLAY is not asked), X11
        // only without one.
        ChoiceCase{"SaverOnCompositor", {}, FullScreenSaver, true, true, true, Wayland, "cs"},
        ChoiceCase{"SaverOnCompositorNoX", {}, FullScreenSaver, true, true, false, Wayland, "cs"},
        ChoiceCase{"SaverNoShell", {}, FullScreenSaver, true, false, true, X11, "csx"},
        ChoiceCase{"SaverNoCompositor", {}, FullScreenSaver, false, false, true, X11, "cx"},
        ChoiceCase{"SaverNoShellNoX", {}, FullScreenSaver, true, false, false, kNone, "csx"},
        ChoiceCase{"SaverNothing", {}, FullScreenSaver, false, false, false, kNone, "cx"},
        // xscreensaver or xsecurelock in a Wayland session hands an X window.
        ChoiceCase{"HostedSaver", {}, HostedSaver, true, true, true, X11, ""},
        // --root alone: the background of a compositor's outputs (one
        // without the layer shell says so), the root window without one.
        ChoiceCase{"RootOnCompositor", {}, RootBackground, true, true, true, Wayland, "c"},
        ChoiceCase{"RootOnCompositorNoShell", {}, RootBackground, true, false, true, Wayland, "c"},
        ChoiceCase{"RootNoCompositor", {}, RootBackground, false, false, true, X11, "c"},
        // Preview hosts are X11 programs; without one, the compositor only
        // shows an error box, and with neither the preview still ends.
        ChoiceCase{"PreviewWithX", {}, Preview, true, true, true, X11, "x"},
        ChoiceCase{"PreviewNoX", {}, Preview, true, false, false, Wayland, "xc"},
        ChoiceCase{"PreviewNothing", {}, Preview, false, false, false, X11, "xc"},
        // The About window is an xdg_toplevel: any compositor shows it.
        ChoiceCase{"AboutOnCompositor", {}, About, true, false, true, Wayland, "c"},
        ChoiceCase{"AboutNoCompositor", {}, About, false, false, true, X11, "cx"},
        ChoiceCase{"AboutNothing", {}, About, false, false, false, kNone, "cx"},
        // The override asks nothing.
        ChoiceCase{"ForcedX11", X11, FullScreenSaver, true, true, true, X11, ""},
        ChoiceCase{"ForcedWaylandHosted", Wayland, HostedSaver, false, false, true, Wayland, ""}),
    [](const testing::TestParamInfo<ChoiceCase>& param_info) { return param_info.param.name; });

TEST(NoDisplayMessage, NamesWhatRunsAndWhatIsMissingOnBothSides) {
  EXPECT_EQ(NoDisplayMessage(LinuxRun::FullScreenSaver,
                             "the Wayland compositor wayland-1 did not answer within 5 s",
                             "DISPLAY is not set"),
            "cannot show the saver full screen: the Wayland compositor wayland-1 did not answer "
            "within 5 s, and no X server (DISPLAY is not set)");
  EXPECT_EQ(NoDisplayMessage(LinuxRun::About, "WAYLAND_DISPLAY is not set", "DISPLAY is not set"),
            "cannot show the About window: WAYLAND_DISPLAY is not set, and no X server (DISPLAY "
            "is not set)");
}

}  // namespace
}  // namespace zelvar::platform
