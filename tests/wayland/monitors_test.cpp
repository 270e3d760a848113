// The rain on the outputs as monitors, as a real process on a headless sway:
// a scene per output, physical-pixel buffers at the output's scale, and
// outputs that change while it runs.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/wayland/harness/protocol_log.h"
#include "tests/wayland/harness/sway_session.h"
#include "tests/wayland/harness/virtual_pointer.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using namespace std::chrono_literals;
using xtest::kPatience;
using xtest::WaitUntil;

// A column crosses 1,080 rows in 54 ticks of 100 ms: by then every output
// shows rain at its usual density.
constexpr auto kSettle = 6s;

class WaylandMonitorTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!sway_.skip_reason().empty()) GTEST_SKIP() << sway_.skip_reason();
  }

  // Sets `output` to 1920x1080 at `scale`, its top-left corner at (x, y) of
  // the layout (logical pixels).
  void Configure(const std::string& output, int x, int y, int scale) {
    const std::string reply =
        sway_.Swaymsg({"output", output, "mode", "1920x1080", "pos", std::to_string(x),
                       std::to_string(y), "scale", std::to_string(scale)});
    ASSERT_NE(reply.find("\"success\": true"), std::string::npos) << reply;
  }

  std::unique_ptr<ChildProcess> StartRain(
      const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    Environment env = sway_.ClientEnv();
    for (const auto& [name, value] : extra) env.Set(name, value);
    return sway_.StartRain(env);
  }

  void Quit(ChildProcess& saver) {
    ASSERT_TRUE(sway_.Type({"q"}));
    EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(), "exit 0");
  }

  // The rain pixels of `output`, summed over three looks a second apart.
  long RainOver3s(const std::string& output) {
    long rain = 0;
    for (int i = 0; i < 3; ++i) {
      const auto shot = sway_.Screenshot(output);
      EXPECT_TRUE(shot);
      if (shot) rain += CountRainPixels(*shot);
      std::this_thread::sleep_for(1s);
    }
    return rain;
  }

  SwaySession sway_;
};

// The vertical strips, 160 pixels wide, that are the same in `a` and `b`.
std::vector<int> StillStrips(const platform::Image& a, const platform::Image& b) {
  std::vector<int> still;
  for (int left = 0; left < a.width; left += 160) {
    bool changed = false;
    for (int y = 0; y < a.height && !changed; ++y) {
      for (int x = left; x < std::min(a.width, left + 160) && !changed; ++x) {
        changed = a.At(x, y) != b.At(x, y);
      }
    }
    if (!changed) still.push_back(left);
  }
  return still;
}

// Each of two 1920x1080 outputs gets the rain a lone 1920x1080 output gets,
// and no part of either stands still.
TEST_F(WaylandMonitorTest, TwoOutputsAreEachAsDenseAsOneAlone) {
  const std::string first = sway_.Outputs().front();
  Configure(first, 0, 0, 1);
  long alone = 0;
  {
    auto saver = StartRain();
    std::this_thread::sleep_for(kSettle);
    alone = RainOver3s(first);
    Quit(*saver);
  }
  ASSERT_GT(alone, 0);

  const std::string second = sway_.AddOutput();
  ASSERT_FALSE(second.empty());
  Configure(second, 1920, 0, 1);
  auto saver = StartRain();
  std::this_thread::sleep_for(kSettle);
  for (const std::string& output : {first, second}) {
    SCOPED_TRACE(output);
    const long rain = RainOver3s(output);
    // Spread over both outputs, each would get about half.
    EXPECT_GT(rain, alone * 3 / 4) << "alone: " << alone;
    EXPECT_LT(rain, alone * 3 / 2) << "alone: " << alone;
  }
  std::vector<platform::Image> before;
  for (const std::string& output : {first, second}) before.push_back(*sway_.Screenshot(output));
  std::this_thread::sleep_for(4s);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto now = sway_.Screenshot(i == 0 ? first : second);
    ASSERT_TRUE(now);
    EXPECT_EQ(StillStrips(before[i], *now), std::vector<int>{}) << "output " << i;
  }
  Quit(*saver);
}

// At scale 2 the buffers are the output's 1920x1080 physical pixels with
// buffer scale 2, so the compositor enlarges nothing; every cell is 40x40,
// the sheet's pixels each a 2x2 block. The glyphs leave the two outer pixel
// columns of their 20-pixel cell empty: at scale 2 that is 4 on each side of
// a 40-pixel cell, where 20-pixel cells would have ink.
TEST_F(WaylandMonitorTest, AnOutputAtScaleTwoGetsCellsTwiceTheSizeInPhysicalPixels) {
  const std::string output = sway_.Outputs().front();
  Configure(output, 0, 0, 2);
  auto saver = StartRain({{"WAYLAND_DEBUG", "client"}});
  std::this_thread::sleep_for(2s);
  const auto shot = sway_.Screenshot(output);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 1920);
  ASSERT_EQ(shot->height, 1080);
  int uneven_blocks = 0;
  int in_gap = 0;
  int at_ink_edge = 0;
  for (int y = 0; y + 1 < shot->height; y += 2) {
    for (int x = 0; x + 1 < shot->width; x += 2) {
      const platform::Rgb p = shot->At(x, y);
      uneven_blocks +=
          p != shot->At(x + 1, y) || p != shot->At(x, y + 1) || p != shot->At(x + 1, y + 1);
    }
  }
  for (int y = 0; y < shot->height; ++y) {
    for (int x = 0; x < shot->width; ++x) {
      if (shot->At(x, y) == 0) continue;
      const int in_cell = x % 40;
      in_gap += in_cell < 4 || in_cell >= 36;
      at_ink_edge += in_cell >= 4 && in_cell < 8;
    }
  }
  EXPECT_EQ(uneven_blocks, 0) << "not every pixel of the sheets is a 2x2 block";
  EXPECT_EQ(in_gap, 0) << "ink where a 40-pixel cell has none";
  EXPECT_GT(at_ink_edge, 0);
  EXPECT_EQ(CountOffGreenPixels(*shot), 0);
  Quit(*saver);
  const std::string log = ProtocolText(saver->Stderr());
  EXPECT_TRUE(std::regex_search(log, std::regex(R"(set_buffer_scale\(2\))"))) << "no buffer scale";
  EXPECT_TRUE(
      std::regex_search(log, std::regex(R"(create_buffer\(new id wl_buffer@\d+, 0, 1920, 1080,)")))
      << "no buffer at the output's physical size";
  EXPECT_FALSE(
      std::regex_search(log, std::regex(R"(create_buffer\(new id wl_buffer@\d+, 0, 960, 540,)")))
      << "a buffer at the logical size";
}

// An output scale past 4 is drawn at 4: buffers of the logical size times 4
// with buffer scale 4, which the compositor enlarges the rest of the way, so
// that a cell stays 20 logical pixels; scale 4 itself is kept.
TEST_F(WaylandMonitorTest, AnOutputScalePastFourIsDrawnAtFour) {
  struct Case {
    int output_scale, drawn_scale;
  };
  const std::string output = sway_.Outputs().front();
  for (const Case c : {Case{4, 4}, Case{8, 4}}) {
    SCOPED_TRACE("output scale " + std::to_string(c.output_scale));
    Configure(output, 0, 0, c.output_scale);
    auto saver = StartRain({{"WAYLAND_DEBUG", "client"}});
    EXPECT_GT(RainOver3s(output), 0);
    Quit(*saver);
    const std::string log = ProtocolText(saver->Stderr());
    const int logical_width = 1920 / c.output_scale;
    const int logical_height = 1080 / c.output_scale;
    const std::string buffer = std::to_string(logical_width * c.drawn_scale) + ", " +
                               std::to_string(logical_height * c.drawn_scale);
    EXPECT_TRUE(std::regex_search(
        log, std::regex("set_buffer_scale\\(" + std::to_string(c.drawn_scale) + "\\)")))
        << "no buffer scale " << c.drawn_scale;
    EXPECT_TRUE(std::regex_search(
        log, std::regex(R"(create_buffer\(new id wl_buffer@\d+, 0, )" + buffer + ",")))
        << "no buffer of " << buffer;
  }
}

// An output added or rescaled while the rain runs: every output
// gets rain again, and the pointer rule goes on where it was (no second
// activation: the reference position stays, so a move of 3 pixels on both
// axes from it still ends the saver).
TEST_F(WaylandMonitorTest, OutputsThatChangeWhileItRunsKeepThePointerRule) {
  const std::string first = sway_.Outputs().front();
  Configure(first, 0, 0, 1);
  VirtualPointer pointer(ZELVAR_VIRTUAL_POINTER, sway_.ClientEnv());
  // The helper's moves are in the whole layout: the first output alone, or
  // both side by side.
  int layout_width = 1920;
  const auto move = [&](int x, int y) { ASSERT_TRUE(pointer.MoveTo(x, y, layout_width, 1080)); };
  move(100, 100);
  auto saver = StartRain();
  // Ten ignored moves (appearing under the pointer is none), then the
  // reference.
  for (int i = 1; i <= 10; ++i) move(100 + 40 * i, 100 + 30 * i);
  move(600, 500);

  const std::string second = sway_.AddOutput();
  ASSERT_FALSE(second.empty());
  Configure(second, 1920, 0, 1);
  const auto rain_on = [&](const std::string& output) {
    return WaitUntil([&] {
      const auto shot = sway_.Screenshot(output);
      return shot && CountRainPixels(*shot) > 0 && CountOffGreenPixels(*shot) == 0;
    });
  };
  EXPECT_TRUE(rain_on(second)) << saver->Stderr();
  Configure(second, 1920, 0, 2);
  EXPECT_TRUE(rain_on(second)) << saver->Stderr();
  const auto rescaled = sway_.Screenshot(second);
  ASSERT_TRUE(rescaled);
  EXPECT_EQ(rescaled->width, 1920);
  // sway 1.7 cannot remove a headless output (no "unplug"), and a disabled
  // output keeps its global: the removal itself is not driven here.
  EXPECT_TRUE(rain_on(first));
  ASSERT_TRUE(saver->Running());

  layout_width = 1920 + 960;  // the second at scale 2 is 960 logical pixels wide
  move(603, 503);
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(saver->Stderr(), "");
}

// Pointer positions are the window's physical pixels: on an output at scale
// 2 a move of 2 logical pixels on both axes is 4 pixels, past the 3-pixel
// rule, where at scale 1 it would not be.
TEST_F(WaylandMonitorTest, PointerMovesCountInPhysicalPixelsAtScaleTwo) {
  const std::string output = sway_.Outputs().front();
  Configure(output, 0, 0, 2);
  VirtualPointer pointer(ZELVAR_VIRTUAL_POINTER, sway_.ClientEnv());
  const auto move = [&](int x, int y) { ASSERT_TRUE(pointer.MoveTo(x, y, 960, 540)); };
  move(50, 50);
  auto saver = StartRain();
  for (int i = 1; i <= 10; ++i) move(50 + 20 * i, 50 + 15 * i);
  move(300, 200);                      // the reference: (600, 400) of the window
  move(301, 201);                      // 2 pixels on both axes: not yet
  std::this_thread::sleep_for(500ms);  // five ticks: the moves have been handled
  ASSERT_TRUE(saver->Running()) << saver->Stderr();
  move(302, 202);  // 4 pixels
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(saver->Stderr(), "");
}

}  // namespace
}  // namespace zelvar::wtest
