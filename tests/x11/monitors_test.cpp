// The rain on every monitor of an X screen: monitors defined with `xrandr
// --setmonitor`, the scale from Xft.dpi (`xrdb -merge`), and both followed
// while the saver runs. Slow: the saver runs until every column has
// restarted. Ticks are counted in the saver's tick log rather than waited
// for in seconds, so that a busy machine makes a test longer, not wrong.

#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/pixel_rect.h"
#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

using namespace std::chrono_literals;

// Every column restarts within (1,080 / 20 rows + 40 glyphs) ticks of the
// start; a few more for the scene's first tick.
constexpr std::size_t kTicksUntilEveryColumnRestarted = 120;
constexpr std::size_t kTicksWatched = 40;  // 4 s at 100 ms
// A guard against a hang while ticks are counted, not a measure of speed.
constexpr std::chrono::milliseconds kTickPatience = 180s;
// Strips of the screen whose change is watched: each holds 8 of the 20-pixel
// column slots, so that a strip that no column crosses in 4 s does not
// happen by chance (about 14 columns fall in each at once).
constexpr int kStripWidth = 160;
constexpr int kCell = 20;  // a glyph cell at scale 1, in pixels

using Rect = platform::PixelRect;

testing::AssertionResult RunToTheEnd(SaverSession& session, const std::string& program,
                                     const std::vector<std::string>& args) {
  ChildProcess child(program, args, session.Env());
  const ExitStatus status = child.WaitOrKill(kPatience);
  if (status.exited && status.code == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << program << ": " << status.Describe() << ": " << child.Stderr();
}

// `xrandr --setmonitor`: a monitor over `r`, shown by `output` ("none" for
// one that shares the output another one names).
testing::AssertionResult SetMonitor(SaverSession& session, const std::string& name, const Rect& r,
                                    const std::string& output) {
  std::ostringstream geometry;
  // Physical sizes in millimetres at 96 dpi.
  geometry << r.width << "/" << r.width * 254 / 960 << "x" << r.height << "/"
           << r.height * 254 / 960 << "+" << r.left << "+" << r.top;
  return RunToTheEnd(session, "xrandr", {"--setmonitor", name, geometry.str(), output});
}

// `xrdb -merge` of one Xft.dpi line.
testing::AssertionResult MergeXftDpi(SaverSession& session, int dpi) {
  TempDir dir;
  const std::string path = dir.WriteFile("resources", "Xft.dpi: " + std::to_string(dpi) + "\n");
  return RunToTheEnd(session, "xrdb", {"-nocpp", "-merge", path});
}

// The saver writing its tick log.
class TickedSaver {
 public:
  explicit TickedSaver(SaverSession& session, const std::vector<std::string>& args = {"/s"})
      : log_(dir_.path() + "/ticks") {
    Environment env = session.Env();
    env.Set("ZELVAR_TICK_LOG", log_);
    process_ = std::make_unique<ChildProcess>(ZELVAR_EXE, args, env);
  }
  ChildProcess& process() { return *process_; }

  std::size_t Ticks() const {
    std::ifstream in(log_);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  }
  bool WaitForTicks(std::size_t count) const {
    return WaitUntil([&] { return Ticks() >= count; }, kTickPatience);
  }

 private:
  TempDir dir_;
  std::string log_;
  std::unique_ptr<ChildProcess> process_;
};

// What the screen did over some ticks: which strips changed at all, and how
// busy each rectangle was: the 20-pixel cells that changed, a tick. Every
// falling column changes a few cells a tick wherever it is, so this counts
// the columns; the share of lit pixels would not, as columns that fall in
// the same place cover each other's glyphs.
struct Watched {
  std::vector<bool> strip_changed;
  std::vector<double> cells_a_tick;  // per rectangle
};

Watched Watch(SaverSession& session, const TickedSaver& saver, std::size_t ticks,
              const std::vector<Rect>& rects) {
  XClient& client = session.client();
  Watched watched;
  watched.strip_changed.assign(static_cast<std::size_t>(client.width() / kStripWidth), false);
  std::vector<long long> changed_cells(rects.size(), 0);
  platform::Image before = client.GrabScreen();
  const std::size_t first = saver.Ticks();
  std::size_t last = first;
  const auto deadline = std::chrono::steady_clock::now() + kTickPatience;
  while (last < first + ticks && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(150ms);
    const platform::Image now = client.GrabScreen();
    last = saver.Ticks();
    const int columns = now.width / kCell;
    std::vector<bool> cell_changed(static_cast<std::size_t>(columns * (now.height / kCell)));
    for (int y = 0; y < now.height; ++y) {
      for (int x = 0; x < now.width; ++x) {
        if (now.At(x, y) == before.At(x, y)) continue;
        const auto strip = static_cast<std::size_t>(x / kStripWidth);
        if (strip < watched.strip_changed.size()) watched.strip_changed[strip] = true;
        const auto cell = static_cast<std::size_t>(y / kCell * columns + x / kCell);
        if (cell < cell_changed.size()) cell_changed[cell] = true;
      }
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const Rect& r = rects[i];
      for (int row = r.top / kCell; row < (r.top + r.height) / kCell; ++row) {
        for (int column = r.left / kCell; column < (r.left + r.width) / kCell; ++column) {
          changed_cells[i] += cell_changed[static_cast<std::size_t>(row * columns + column)];
        }
      }
    }
    before = now;
  }
  const double elapsed = static_cast<double>(std::max<std::size_t>(1, last - first));
  for (const long long cells : changed_cells)
    watched.cells_a_tick.push_back(static_cast<double>(cells) / elapsed);
  return watched;
}

// "x 2880-3040, ..." for the strips that never changed.
std::string StillStrips(const Watched& watched) {
  std::string still;
  for (std::size_t i = 0; i < watched.strip_changed.size(); ++i) {
    if (watched.strip_changed[i]) continue;
    const int left = static_cast<int>(i) * kStripWidth;
    still += (still.empty() ? "x " : ", ") + std::to_string(left) + "-" +
             std::to_string(left + kStripWidth);
  }
  return still;
}

// Runs the saver on a fresh server of width x height, split into the
// monitors `split` names (none: the screen's own one), until every column
// has restarted, then watches it.
Watched RunAndWatch(int width, int height, const std::vector<Rect>& split,
                    const std::vector<Rect>& rects) {
  SaverSession session(width, height);
  for (std::size_t i = 0; i < split.size(); ++i) {
    // The first monitor takes the output; the others share it.
    EXPECT_TRUE(
        SetMonitor(session, "part" + std::to_string(i), split[i], i == 0 ? "screen" : "none"));
  }
  TickedSaver saver(session);
  EXPECT_TRUE(session.WaitForRain()) << saver.process().Stderr();
  EXPECT_TRUE(saver.WaitForTicks(kTicksUntilEveryColumnRestarted));
  Watched watched = Watch(session, saver, kTicksWatched, rects);
  session.client().TapKey(XK_Escape);
  EXPECT_EQ(saver.process().WaitOrKill(kPatience).Describe(), "exit 0");
  return watched;
}

// A wide screen as one monitor and as two: once every column has restarted,
// no strip stands still, and each of two monitors is as dense as a lone
// screen of its size (the scene is its own, not half of one spread over both).
TEST(MonitorsTest, RainCoversEveryStripOfAWideScreenAndEachMonitorIsDense) {
  const Rect left{0, 0, 1920, 1080};
  const Rect right{1920, 0, 1920, 1080};
  const Watched lone = RunAndWatch(1920, 1080, {}, {left});
  ASSERT_GT(lone.cells_a_tick[0], 0.0);
  EXPECT_EQ(StillStrips(lone), "");

  struct Case {
    const char* name;
    std::vector<Rect> split;
    bool dense_as_lone;
  };
  const std::vector<Case> cases = {
      {"one 3840x1080 monitor", {}, false},
      {"two 1920x1080 monitors", {left, right}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Watched wide = RunAndWatch(3840, 1080, c.split, {left, right});
    EXPECT_EQ(StillStrips(wide), "") << "strips that did not change in 4 s";
    if (!c.dense_as_lone) continue;
    for (const double cells : wide.cells_a_tick) {
      // The same scene gives the same rate give or take its random columns;
      // half the columns would give half of it.
      const double ratio = cells / lone.cells_a_tick[0];
      EXPECT_GT(ratio, 0.7) << cells << " cells a tick against " << lone.cells_a_tick[0];
      EXPECT_LT(ratio, 1.43) << cells << " cells a tick against " << lone.cells_a_tick[0];
    }
  }
}

// `r` cut into strips of kStripWidth.
std::vector<Rect> Strips(const Rect& r) {
  std::vector<Rect> strips;
  for (int left = r.left; left < r.left + r.width; left += kStripWidth) {
    strips.push_back({left, r.top, std::min(kStripWidth, r.left + r.width - left), r.height});
  }
  return strips;
}

// A monitor half covered by another at its top-left corner: every strip of
// its uncovered part rains, and nothing falls where no monitor is.
TEST(MonitorsTest, AMonitorPartlyCoveredByAnotherRainsWhereTheOtherDoesNotCoverIt) {
  const Rect a{0, 0, 1920, 1080};
  const Rect b{960, 540, 1920, 1080};
  std::vector<Rect> uncovered = Strips({1920, 540, 960, 540});                  // right of a
  for (const Rect& r : Strips({960, 1080, 1920, 540})) uncovered.push_back(r);  // below a
  const std::vector<Rect> beside = {
      {1920, 0, 1920, 540}, {2880, 540, 960, 1620}, {0, 1080, 960, 1080}, {960, 1620, 1920, 540}};
  std::vector<Rect> rects = {a};
  rects.insert(rects.end(), uncovered.begin(), uncovered.end());
  rects.insert(rects.end(), beside.begin(), beside.end());

  const Watched watched = RunAndWatch(3840, 2160, {a, b}, rects);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const Rect& r = rects[i];
    const std::string where = std::to_string(r.width) + "x" + std::to_string(r.height) + "+" +
                              std::to_string(r.left) + "+" + std::to_string(r.top);
    if (i < 1 + uncovered.size()) {
      EXPECT_GT(watched.cells_a_tick[i], 0.0) << where << " stood still";
    } else {
      EXPECT_EQ(watched.cells_a_tick[i], 0.0) << where << " lies beside every monitor";
    }
  }
}

// Whether every side x side block at coordinates that are multiples of
// `side` is one colour: what cells copied from sheets enlarged by whole
// pixels at that scale leave, and what 20-pixel glyphs with their one-pixel
// strokes at a smaller scale do not.
bool EveryBlockOneColour(const platform::Image& image, int side) {
  for (int y = 0; y + side <= image.height; y += side) {
    for (int x = 0; x + side <= image.width; x += side) {
      const platform::Rgb pixel = image.At(x, y);
      for (int dy = 0; dy < side; ++dy) {
        for (int dx = 0; dx < side; ++dx) {
          if (image.At(x + dx, y + dy) != pixel) return false;
        }
      }
    }
  }
  return true;
}

bool EveryPixelDoubled(const platform::Image& image) {
  return EveryBlockOneColour(image, 2);
}

// At Xft.dpi 192 the cells are twice the size, in the saver's own window as
// on the root alone (a host's window); a new Xft.dpi while the saver runs
// gives a new scene at the new scale.
class DpiTest : public testing::TestWithParam<const char*> {};

TEST_P(DpiTest, CellsAreTwiceTheSizeAt192DpiAndFollowANewDpi) {
  SaverSession session(1024, 768);
  ASSERT_TRUE(MergeXftDpi(session, 192));
  TickedSaver saver(session, {GetParam()});
  ASSERT_TRUE(WaitUntil([&] { return CountLitPixels(session.client().GrabScreen()) > 0; }))
      << saver.process().Stderr();
  ASSERT_TRUE(saver.WaitForTicks(20));
  const platform::Image doubled = session.client().GrabScreen();
  EXPECT_GT(CountLitPixels(doubled), 0);
  EXPECT_TRUE(EveryPixelDoubled(doubled));

  ASSERT_TRUE(MergeXftDpi(session, 96));
  EXPECT_TRUE(WaitUntil([&] { return !EveryPixelDoubled(session.client().GrabScreen()); }))
      << "the cells stayed twice the size";
  ASSERT_TRUE(MergeXftDpi(session, 192));
  // Cleared and drawn anew at twice the size: no 20-pixel glyph is left.
  const std::size_t changed = saver.Ticks();
  ASSERT_TRUE(saver.WaitForTicks(changed + 10));
  const platform::Image again = session.client().GrabScreen();
  EXPECT_GT(CountLitPixels(again), 0);
  EXPECT_TRUE(EveryPixelDoubled(again));

  saver.process().Signal(SIGTERM);
  EXPECT_EQ(saver.process().WaitOrKill(kPatience).Describe(), "signal 15");
}

INSTANTIATE_TEST_SUITE_P(SaverWindows, DpiTest, testing::Values("/s", "--root"),
                         [](const testing::TestParamInfo<const char*>& param_info) {
                           return std::string(param_info.param) == "/s" ? "OwnWindow" : "Root";
                         });

// A density no display has (Xft.dpi 9999, scale 104 by the rule; 100000)
// rains at scale 4: cells of 80 pixels, every glyph pixel a 4 x 4 block,
// and no larger.
TEST(MonitorsTest, AnAbsurdDpiRainsAtScaleFour) {
  for (const int dpi : {9999, 100000}) {
    SCOPED_TRACE("Xft.dpi " + std::to_string(dpi));
    SaverSession session(1024, 768);
    ASSERT_TRUE(MergeXftDpi(session, dpi));
    TickedSaver saver(session);
    ASSERT_TRUE(session.WaitForRain()) << saver.process().Stderr();
    ASSERT_TRUE(saver.WaitForTicks(20));
    const platform::Image screen = session.client().GrabScreen();
    EXPECT_GT(CountLitPixels(screen), 0);
    EXPECT_TRUE(EveryBlockOneColour(screen, 4));
    EXPECT_FALSE(EveryBlockOneColour(screen, 8));

    session.client().TapKey(XK_Escape);
    EXPECT_EQ(saver.process().WaitOrKill(kPatience).Describe(), "exit 0");
  }
}

int LitPixelsIn(const platform::Image& image, const Rect& r) {
  int lit = 0;
  for (int y = r.top; y < r.top + r.height; ++y) {
    for (int x = r.left; x < r.left + r.width; ++x) lit += image.At(x, y) != 0 ? 1 : 0;
  }
  return lit;
}

// A monitor added while the saver runs gets rain of its own; before, nothing
// of the other monitor's rain spilled onto its part of the screen.
TEST(MonitorsTest, AMonitorAddedWhileRunningGetsRain) {
  SaverSession session(3840, 1080);
  const Rect left{0, 0, 1920, 1080};
  const Rect right{1920, 0, 1920, 1080};
  ASSERT_TRUE(SetMonitor(session, "left", left, "screen"));
  TickedSaver saver(session);
  ASSERT_TRUE(session.WaitForRain()) << saver.process().Stderr();
  ASSERT_TRUE(saver.WaitForTicks(30));
  const platform::Image before = session.client().GrabScreen();
  EXPECT_GT(LitPixelsIn(before, left), 0);
  EXPECT_EQ(LitPixelsIn(before, right), 0);

  ASSERT_TRUE(SetMonitor(session, "right", right, "none"));
  EXPECT_TRUE(WaitUntil([&] { return LitPixelsIn(session.client().GrabScreen(), right) > 0; }));
  const std::size_t added = saver.Ticks();
  ASSERT_TRUE(saver.WaitForTicks(added + 10));
  EXPECT_GT(LitPixelsIn(session.client().GrabScreen(), left), 0);
  // Still the one window over the whole screen.
  const std::vector<Window> windows = session.SaverWindows();
  ASSERT_EQ(windows.size(), 1u);
  const WindowGeometry geometry = session.client().Geometry(windows.front());
  EXPECT_EQ(geometry.width, 3840);
  EXPECT_EQ(geometry.height, 1080);

  session.client().TapKey(XK_Escape);
  EXPECT_EQ(saver.process().WaitOrKill(kPatience).Describe(), "exit 0");
}

// A new size of the screen (RandR): the window takes it, and the rain
// covers the screen as it is now.
TEST(MonitorsTest, TheWindowFollowsANewScreenSize) {
  SaverSession session(3840, 1080);
  TickedSaver saver(session);
  const std::optional<Window> window = session.WaitForRain();
  ASSERT_TRUE(window) << saver.process().Stderr();
  const auto window_size = [&] {
    const WindowGeometry geometry = session.client().Geometry(*window);
    return std::to_string(geometry.width) + "x" + std::to_string(geometry.height);
  };

  // Xvfb shrinks its screen only with the output off: no monitor is left,
  // and the whole screen is the one.
  ASSERT_TRUE(RunToTheEnd(session, "xrandr", {"--output", "screen", "--off", "--fb", "1920x1080"}));
  EXPECT_TRUE(WaitUntil([&] { return window_size() == "1920x1080"; })) << window_size();
  const std::size_t shrunk = saver.Ticks();
  ASSERT_TRUE(saver.WaitForTicks(shrunk + 10));
  // The test's own connection still takes the screen for 3840 wide.
  EXPECT_GT(CountLitPixels(session.client().GrabArea(0, 0, 1920, 1080)), 0);

  ASSERT_TRUE(RunToTheEnd(session, "xrandr", {"--fb", "3840x1080"}));
  ASSERT_TRUE(RunToTheEnd(session, "xrandr", {"--output", "screen", "--auto"}));
  EXPECT_TRUE(WaitUntil([&] { return window_size() == "3840x1080"; })) << window_size();
  const Rect right{1920, 0, 1920, 1080};
  EXPECT_TRUE(WaitUntil([&] { return LitPixelsIn(session.client().GrabScreen(), right) > 0; }));

  session.client().TapKey(XK_Escape);
  EXPECT_EQ(saver.process().WaitOrKill(kPatience).Describe(), "exit 0");
}

}  // namespace
}  // namespace zelvar::xtest
