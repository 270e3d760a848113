// `zelvar --root` on a Wayland compositor: the rain as the background of
// every output (the layer shell's background layer), below the windows,
// taking no input, read from the program's own protocol log and from the
// outputs' pixels on a headless sway; a window above it gets the pointer and
// the keys. Without the layer shell (weston) it says so and ends.

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <signal.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/support/colour_bounds.h"
#include "tests/wayland/harness/sway_session.h"
#include "tests/wayland/harness/virtual_pointer.h"
#include "tests/wayland/harness/weston_session.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using xtest::kPatience;
using xtest::WaitUntil;

// One line of libwayland's protocol log (WAYLAND_DEBUG=client), its time
// stamp left out: a request the program sent ("-> ") or an event it got.
struct ProtocolLine {
  bool request = false;
  std::string object;  // "wl_surface@3"
  std::string message;
  std::string args;  // as logged, between the parentheses
};

std::vector<ProtocolLine> ParseProtocolLog(const std::string& log) {
  static const std::regex line_re(R"(^\[[^\]]*\]\s*(-> )?([A-Za-z_0-9]+@\d+)\.(\w+)\((.*)\)$)");
  std::vector<ProtocolLine> lines;
  std::istringstream in(log);
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (!std::regex_match(text, m, line_re)) continue;
    lines.push_back({m[1].matched, m[2], m[3], m[4]});
  }
  return lines;
}

// The lines of the program's standard error that are not protocol lines.
std::vector<std::string> OwnLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string text; std::getline(in, text);) {
    if (!text.starts_with("[")) lines.push_back(text);
  }
  return lines;
}

// The arguments of a logged call, split at the commas.
std::vector<std::string> Args(const std::string& args) {
  std::vector<std::string> parts;
  std::istringstream in(args);
  for (std::string part; std::getline(in, part, ',');) {
    part.erase(0, part.find_first_not_of(' '));
    parts.push_back(part);
  }
  return parts;
}

// The test window's colour.
constexpr platform::Rgb kMagenta = platform::MakeRgb(255, 0, 255);
// The size the test gives both headless outputs.
constexpr int kOutputWidth = 1280;
constexpr int kOutputHeight = 720;

// Where the test window's pixels are on `image`; none without.
std::optional<platform::PixelRect> FindWindow(const platform::Image& image) {
  return testing::BoundsOfColour(image, kMagenta);
}

// The rain's pixels outside `hole`.
int RainOutside(const platform::Image& image, const platform::PixelRect& hole) {
  platform::Image outside = image;
  for (int y = hole.top; y < hole.bottom(); ++y) {
    for (int x = hole.left; x < hole.right(); ++x) outside.At(x, y) = 0;
  }
  return CountRainPixels(outside);
}

class WaylandRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sway_.skip_reason().empty()) GTEST_SKIP() << sway_.skip_reason();
    second_ = sway_.AddOutput();
    ASSERT_FALSE(second_.empty());
    first_ = sway_.Outputs().front();
    // Side by side, of one size, the first at the layout's left.
    const std::string mode = std::to_string(kOutputWidth) + "x" + std::to_string(kOutputHeight);
    sway_.Swaymsg({"output", first_, "mode", mode, "pos", "0", "0"});
    sway_.Swaymsg({"output", second_, "mode", mode, "pos", std::to_string(kOutputWidth), "0"});
  }

  std::unique_ptr<ChildProcess> StartRoot(bool protocol_log) {
    Environment env = sway_.ClientEnv();
    if (protocol_log) env.Set("WAYLAND_DEBUG", "client");
    return std::make_unique<ChildProcess>(ZELVAR_EXE, std::vector<std::string>{"--root"}, env);
  }

  // Waits until `output` has changed twice: the rain goes on.
  bool RainGoesOn(const std::string& output) {
    for (int i = 0; i < 2; ++i) {
      const auto before = sway_.Screenshot(output);
      if (!before) return false;
      if (!WaitUntil([&] {
            const auto now = sway_.Screenshot(output);
            return now && now->pixels != before->pixels;
          })) {
        return false;
      }
    }
    return true;
  }

  SwaySession sway_;
  std::string first_;
  std::string second_;
};

// A background layer surface on each output, anchored to every edge, with
// no keyboard, exclusive zone -1 and an empty input region; no surface on
// any other layer and the pointer never hidden.
TEST_F(WaylandRootTest, PutsABackgroundLayerSurfaceOnEveryOutput) {
  auto root = StartRoot(true);
  ASSERT_TRUE(sway_.WaitForRainEverywhere()) << OwnLines(root->Stderr()).size();
  const std::vector<ProtocolLine> log = ParseProtocolLog(root->Stderr());

  std::set<std::string> outputs;
  std::map<std::string, std::string> surface_of;  // layer surface -> wl_surface
  for (const ProtocolLine& line : log) {
    if (!line.request || line.message != "get_layer_surface") continue;
    const std::vector<std::string> args = Args(line.args);
    ASSERT_EQ(args.size(), 5u) << line.args;
    EXPECT_EQ(args[3], "0") << "not the background layer: " << line.args;
    EXPECT_EQ(args[4], "\"zelvar-background\"");
    outputs.insert(args[2]);
    surface_of[args[0].substr(args[0].rfind(' ') + 1)] = args[1];
  }
  EXPECT_EQ(outputs.size(), 2u) << "one per output";
  EXPECT_EQ(surface_of.size(), 2u);
  for (const auto& [layer, surface] : surface_of) {
    SCOPED_TRACE(layer);
    std::map<std::string, std::string> asked;
    for (const ProtocolLine& line : log) {
      if (line.request && line.object == layer) asked[line.message] = line.args;
    }
    EXPECT_EQ(asked["set_anchor"], "15");
    EXPECT_EQ(asked["set_exclusive_zone"], "-1");
    EXPECT_EQ(asked["set_keyboard_interactivity"], "0");
    // The input region: a region made for it and given no rectangle.
    std::optional<std::size_t> set_at;
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i].request && log[i].object == surface && log[i].message == "set_input_region") {
        set_at = i;
      }
    }
    ASSERT_TRUE(set_at) << "no input region for " << surface;
    const std::string region = log[*set_at].args;
    ASSERT_TRUE(region.starts_with("wl_region@")) << region;
    std::size_t made = *set_at;
    while (made > 0 &&
           !(log[made].message == "create_region" && log[made].args == "new id " + region)) {
      --made;
    }
    EXPECT_EQ(log[made].message, "create_region");
    for (std::size_t i = made; i < *set_at; ++i) {
      EXPECT_FALSE(log[i].object == region && log[i].message == "add") << "the region is not empty";
    }
  }
  for (const ProtocolLine& line : log) {
    EXPECT_FALSE(line.request && line.message == "set_cursor") << "the pointer was changed";
  }
  root->Signal(SIGTERM);
  EXPECT_EQ(root->WaitOrKill(kPatience).Describe(), "signal 15");
}

// A window above the background gets the pointer's presses and the keys;
// a press on the background reaches no window and ends nothing; the rain
// goes on after them, around the window, until SIGTERM ends it by that
// signal.
TEST_F(WaylandRootTest, AWindowAboveItGetsTheInputAndTheRainGoesOn) {
  VirtualPointer pointer(ZELVAR_VIRTUAL_POINTER, sway_.ClientEnv());
  auto root = StartRoot(false);
  ASSERT_TRUE(sway_.WaitForRainEverywhere()) << root->Stderr();
  ChildProcess window(ZELVAR_INPUT_WINDOW, {}, sway_.ClientEnv());
  ASSERT_TRUE(WaitUntil([&] { return window.Stdout().find("ready\n") != std::string::npos; }))
      << window.Stderr();

  // The window floats on one output, the rain all around it there.
  int output_left = 0;
  std::string output;
  platform::PixelRect box;
  ASSERT_TRUE(WaitUntil([&] {
    for (const std::string& name : {first_, second_}) {
      const auto shot = sway_.Screenshot(name);
      if (!shot) return false;
      const auto shown = FindWindow(*shot);
      if (!shown || shown->width != 320 || shown->height != 240) continue;
      if (RainOutside(*shot, *shown) == 0) return false;
      output = name;
      output_left = name == first_ ? 0 : kOutputWidth;
      box = *shown;
      return true;
    }
    return false;
  })) << "no window of 320 x 240 over the rain";

  const int layout_width = 2 * kOutputWidth;
  // On the background: nothing takes it, the rain goes on.
  ASSERT_TRUE(pointer.MoveTo(output_left + 10, 10, layout_width, kOutputHeight));
  ASSERT_TRUE(pointer.Press(BTN_LEFT));
  ASSERT_TRUE(pointer.Release(BTN_LEFT));
  // Over the window: it hears the pointer come and the press.
  ASSERT_TRUE(pointer.MoveTo(output_left + box.left + box.width / 2, box.top + box.height / 2,
                             layout_width, kOutputHeight));
  ASSERT_TRUE(pointer.Press(BTN_LEFT));
  ASSERT_TRUE(pointer.Release(BTN_LEFT));
  ASSERT_TRUE(sway_.Type({"a"}));
  EXPECT_TRUE(WaitUntil([&] {
    const std::string heard = window.Stdout();
    return heard.find("button 272\n") != std::string::npos &&
           heard.find("key a\n") != std::string::npos;
  })) << window.Stdout();
  EXPECT_EQ(window.Stdout().find("button"), window.Stdout().rfind("button"))
      << "the press on the background reached the window: " << window.Stdout();

  EXPECT_TRUE(RainGoesOn(output));
  EXPECT_TRUE(RainGoesOn(output == first_ ? second_ : first_));
  EXPECT_TRUE(root->Running());
  root->Signal(SIGTERM);
  EXPECT_EQ(root->WaitOrKill(kPatience).Describe(), "signal 15");
  EXPECT_EQ(root->Stderr(), "");
  window.Signal(SIGTERM);
  window.WaitOrKill(kPatience);
}

// Outputs added and rescaled while it runs each have the rain (sway 1.7
// cannot remove a headless output: no "unplug"); a second background runs
// beside the first (no single-instance guard, as X11's --root has none).
TEST_F(WaylandRootTest, FollowsTheOutputsAndTakesNoGuard) {
  auto root = StartRoot(false);
  ASSERT_TRUE(sway_.WaitForRainEverywhere()) << root->Stderr();
  const std::string third = sway_.AddOutput();
  ASSERT_FALSE(third.empty());
  EXPECT_TRUE(sway_.WaitForRainEverywhere()) << "no rain on the added output";
  sway_.Swaymsg({"output", second_, "scale", "2"});
  // The output's physical pixels, the rain on them going on.
  std::optional<platform::Image> shot;
  EXPECT_TRUE(WaitUntil([&] {
    shot = sway_.Screenshot(second_);
    return shot && CountRainPixels(*shot) > 0;
  })) << "no rain on the output at scale 2";
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, kOutputWidth);
  EXPECT_TRUE(RainGoesOn(second_));
  EXPECT_TRUE(root->Running());

  auto second = StartRoot(true);
  EXPECT_TRUE(WaitUntil([&] {
    for (const ProtocolLine& line : ParseProtocolLog(second->Stderr())) {
      if (line.request && line.message == "attach") return true;
    }
    return !second->Running();
  }));
  EXPECT_TRUE(second->Running()) << OwnLines(second->Stderr()).size();
  for (auto* process : {root.get(), second.get()}) {
    process->Signal(SIGTERM);
    EXPECT_EQ(process->WaitOrKill(kPatience).Describe(), "signal 15");
  }
  EXPECT_EQ(root->Stderr(), "");
}

// The compositor going away ends it with status 1 and one line saying so.
TEST_F(WaylandRootTest, TheCompositorGoingAwayEndsItWithOneLine) {
  auto root = StartRoot(false);
  ASSERT_TRUE(sway_.WaitForRainEverywhere()) << root->Stderr();
  sway_.Stop();
  EXPECT_EQ(root->WaitOrKill(kPatience).Describe(), "exit 1");
  const std::vector<std::string> lines = OwnLines(root->Stderr());
  ASSERT_EQ(lines.size(), 1u) << root->Stderr();
  EXPECT_NE(lines[0].find("Wayland compositor"), std::string::npos) << lines[0];
}

// weston offers no layer shell: one line naming it, status 1, nothing shown.
TEST(WaylandRootWithoutLayerShellTest, SaysSoAndEnds) {
  WestonSession weston;
  if (!weston.skip_reason().empty()) GTEST_SKIP() << weston.skip_reason();
  ChildProcess root(ZELVAR_EXE, {"--root"}, weston.ClientEnv());
  EXPECT_EQ(root.WaitOrKill(kPatience).Describe(), "exit 1");
  const std::vector<std::string> lines = OwnLines(root.Stderr());
  ASSERT_EQ(lines.size(), 1u) << root.Stderr();
  EXPECT_NE(lines[0].find("layer shell"), std::string::npos) << lines[0];
  EXPECT_TRUE(lines[0].starts_with("zelvar: ")) << lines[0];
}

}  // namespace
}  // namespace zelvar::wtest
