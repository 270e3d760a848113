#include "platform/linux/backend_choice.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

struct ChoiceCase {
  const char* name;
  std::optional<LinuxBackend> forced;
  bool wayland_named;
  bool layer_shell;
  LinuxBackend expected;
  bool asks;  // whether the compositor is asked at all
};

class BackendChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(BackendChoiceTest, PicksTheBackend) {
  const ChoiceCase& c = GetParam();
  int asked = 0;
  const LinuxBackend chosen = ChooseBackend(c.forced, c.wayland_named, [&] {
    ++asked;
    return c.layer_shell;
  });
  EXPECT_EQ(chosen, c.expected);
  EXPECT_EQ(asked, c.asks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackendChoiceTest,
    testing::Values(
        ChoiceCase{"LayerShellCompositor", std::nullopt, true, true, LinuxBackend::Wayland, true},
        // GNOME: a compositor without the layer shell keeps X11 (XWayland).
        ChoiceCase{"NoLayerShell", std::nullopt, true, false, LinuxBackend::X11, true},
        ChoiceCase{"NoCompositorNamed", std::nullopt, false, true, LinuxBackend::X11, false},
        ChoiceCase{"ForcedX11", LinuxBackend::X11, true, true, LinuxBackend::X11, false},
        ChoiceCase{"ForcedWayland", LinuxBackend::Wayland, false, false, LinuxBackend::Wayland,
                   false}),
    [](const testing::TestParamInfo<ChoiceCase>& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace zelvar::platform
