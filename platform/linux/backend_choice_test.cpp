#include "platform/linux/backend_choice.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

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

TEST(X11Host, IsNamedByTheVariableOrAnOption) {
  using Args = std::vector<std::string>;
  EXPECT_FALSE(NamesX11Host(nullptr, {"/s"}));
  EXPECT_FALSE(NamesX11Host("", {"/s"}));
  EXPECT_TRUE(NamesX11Host("0x2a", {}));
  for (const Args& args : {Args{"--window-id", "42"}, Args{"/s", "-window-id", "42"},
                           Args{"--window-id=0x2a"}, Args{"--root"}, Args{"-root"}}) {
    EXPECT_TRUE(NamesX11Host(nullptr, args)) << args.front();
  }
  EXPECT_FALSE(NamesX11Host(nullptr, {"/p", "42"}));
  EXPECT_FALSE(NamesX11Host(nullptr, {"--rooted"}));
}

struct ChoiceCase {
  const char* name;
  std::optional<LinuxBackend> forced;
  bool wayland_named;
  bool x11_host;
  bool layer_shell;
  LinuxBackend expected;
  bool asks;  // whether the compositor is asked at all
};

class BackendChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(BackendChoiceTest, PicksTheBackend) {
  const ChoiceCase& c = GetParam();
  int asked = 0;
  const LinuxBackend chosen = ChooseBackend(c.forced, c.wayland_named, c.x11_host, [&] {
    ++asked;
    return c.layer_shell;
  });
  EXPECT_EQ(chosen, c.expected);
  EXPECT_EQ(asked, c.asks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackendChoiceTest,
    testing::Values(
        ChoiceCase{"LayerShellCompositor", std::nullopt, true, false, true, LinuxBackend::Wayland,
                   true},
        // GNOME: a compositor without the layer shell keeps X11 (XWayland).
        ChoiceCase{"NoLayerShell", std::nullopt, true, false, false, LinuxBackend::X11, true},
        ChoiceCase{"NoCompositorNamed", std::nullopt, false, false, true, LinuxBackend::X11, false},
        // xscreensaver or xsecurelock in a Wayland session hands an X window.
        ChoiceCase{"X11Host", std::nullopt, true, true, true, LinuxBackend::X11, false},
        ChoiceCase{"ForcedX11", LinuxBackend::X11, true, false, true, LinuxBackend::X11, false},
        ChoiceCase{"ForcedWayland", LinuxBackend::Wayland, false, true, false,
                   LinuxBackend::Wayland, false}),
    [](const testing::TestParamInfo<ChoiceCase>& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace zelvar::platform
