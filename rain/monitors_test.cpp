// The rain on several monitors of one saver window: a scene per monitor,
// nothing drawn across a monitor's border, cells enlarged by whole pixels on
// scaled monitors, and the scenes built again when the monitors change.

#include <gtest/gtest.h>

#include <set>

#include "art/art.h"
#include "platform/memory/memory_platform.h"
#include "rain/zelvar_form.h"
#include "tests/support/scripted_random.h"

namespace zelvar {
namespace {

using platform::MemoryPlatform;
using platform::Monitor;

// A 1024 x 768 monitor at scale 1 and, right of it, a 2560 x 1440 monitor
// at scale 2 (1280 x 720 logical pixels).
const Monitor kSmall{{0, 0, 1024, 768}, 1};
const Monitor kLargeScaled{{1024, 0, 2560, 1440}, 2};

struct MultiMonitorSaver {
  explicit MultiMonitorSaver(std::vector<Monitor> monitors, int width, int height)
      : platform(width, height) {
    platform.monitors = std::move(monitors);
    form = std::make_unique<TZelvarForm>(platform, unit);
  }
  platform::MemorySaverWindow& window() { return *platform.last_window; }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) form->ZelvarTimerTimer();
  }

  MemoryPlatform platform;
  ZelvarFormUnit unit;
  std::unique_ptr<TZelvarForm> form;
};

bool Inside(const Monitor& m, int x, int y, int width, int height) {
  return x >= m.left && y >= m.top && x + width <= m.left + m.width &&
         y + height <= m.top + m.height;
}

TEST(MonitorsTest, EachMonitorGetsTheSceneOfAScreenOfItsLogicalSize) {
  MultiMonitorSaver saver({kSmall, kLargeScaled}, 3584, 1440);
  saver.form->FormActivate();
  ASSERT_EQ(saver.unit.Scenes.size(), 2u);
  struct Expect {
    int columns, max_x, max_y, bottom;
  };
  const Expect expected[] = {{165, 1000, 740, 768}, {165, 1260, 700, 720}};
  for (std::size_t m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    const TZelvarScene& scene = saver.unit.Scenes[m];
    EXPECT_EQ(scene.ColumnCount, expected[m].columns);
    for (int i = 0; i < scene.ColumnCount; ++i) {
      const TZelvarColumn& c = *scene.Columns[static_cast<std::size_t>(i)];
      EXPECT_LE(c.X, expected[m].max_x);
      EXPECT_LE(c.Y, expected[m].max_y);
      EXPECT_EQ(c.Bottom, expected[m].bottom);
      EXPECT_EQ(c.RestartSlots, 100) << "neither monitor is wider than 2,000 logical pixels";
    }
    // All of the rain's numbers hold in logical pixels.
    EXPECT_EQ(scene.HeadManager->CellWidth, 20);
    EXPECT_EQ(scene.EraseManager->CellWidth, 20);
  }
}

TEST(MonitorsTest, NoCopyCrossesAMonitorsBorderAndScaledCopiesAreWholeBlocks) {
  MultiMonitorSaver saver({kSmall, kLargeScaled}, 3584, 1440);
  saver.form->FormActivate();
  platform::MemoryDC& screen = saver.platform.screen();
  screen.record_copies = true;
  // Long enough for every column to restart at least once on both monitors.
  saver.Ticks(100);
  ASSERT_FALSE(screen.copy_log.empty());
  int on_small = 0, on_large = 0;
  for (const auto& c : screen.copy_log) {
    if (Inside(kSmall, c.x, c.y, c.width, c.height)) {
      ++on_small;
      continue;
    }
    ASSERT_TRUE(Inside(kLargeScaled, c.x, c.y, c.width, c.height))
        << c.x << "," << c.y << " " << c.width << "x" << c.height;
    ++on_large;
    // 1280 x 720 logical is a whole number of cells: nothing is cut.
    EXPECT_EQ(c.width, 40);
    EXPECT_EQ(c.height, 40);
    EXPECT_EQ((c.x - kLargeScaled.left) % 2, 0);
    EXPECT_EQ(c.y % 2, 0);
    EXPECT_EQ(c.src_x, 0);
    EXPECT_EQ(c.src_y % 40, 0);
  }
  EXPECT_GT(on_small, 0);
  EXPECT_GT(on_large, 0);

  // On the scaled monitor every pixel is one of a 2 x 2 block of one colour,
  // and every colour is one the sheets hold: enlarged, nothing blended.
  std::set<platform::Rgb> sheet_colours{0};
  for (const auto& sheet : {art::DimSheetBmp(), art::BrightSheetBmp()}) {
    for (const platform::Rgb p : platform::DecodeBmp(sheet).pixels) sheet_colours.insert(p);
  }
  const platform::Image& image = screen.image();
  int lit = 0;
  for (int y = 0; y < kLargeScaled.height; y += 2) {
    for (int x = kLargeScaled.left; x < kLargeScaled.left + kLargeScaled.width; x += 2) {
      const platform::Rgb p = image.At(x, y);
      lit += p != 0;
      ASSERT_TRUE(image.At(x + 1, y) == p && image.At(x, y + 1) == p && image.At(x + 1, y + 1) == p)
          << x << "," << y;
      ASSERT_TRUE(sheet_colours.count(p)) << std::hex << p;
    }
  }
  EXPECT_GT(lit, 0);
}

TEST(MonitorsTest, AScaledCellIsTheSheetsCellEnlarged) {
  // One copy of bright cell 12 on a monitor of scale 2, through the scene's
  // own manager, onto a black screen.
  MultiMonitorSaver saver({Monitor{{0, 0, 200, 200}, 2}}, 200, 200);
  saver.form->FormActivate();
  platform::MemoryDC& screen = saver.platform.screen();
  screen.image() = platform::Image::Filled(200, 200, 0);
  saver.unit.Scenes[0].HeadManager->DrawCell(12, 20, 40);
  const platform::Image sheet = platform::DecodeBmp(art::BrightSheetBmp());
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const bool in_cell = x >= 40 && x < 80 && y >= 80 && y < 120;
      const platform::Rgb want = in_cell ? sheet.At((x - 40) / 2, 12 * 20 + (y - 80) / 2) : 0;
      ASSERT_EQ(screen.image().At(x, y), want) << x << "," << y;
    }
  }
}

TEST(MonitorsTest, RestartsReachAcrossAMonitorWiderThan2000LogicalPixels) {
  struct Case {
    Monitor monitor;
    int slots;
    int max_x;  // the largest restart x the monitor allows
  };
  const Case cases[] = {
      {Monitor{{0, 0, 2560, 1440}, 1}, 128, 2540},
      {Monitor{{0, 0, 3840, 1080}, 1}, 192, 3820},
      {Monitor{{0, 0, 3840, 2160}, 2}, 100, 1980},  // 1920 logical: the fixed rule stands
      {Monitor{{0, 0, 2000, 600}, 1}, 100, 1980},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.monitor.width << " at " << c.monitor.scale);
    MultiMonitorSaver saver({c.monitor}, c.monitor.width, c.monitor.height);
    saver.form->FormActivate();
    TZelvarScene& scene = saver.unit.Scenes[0];
    int widest = 0;
    for (int tick = 0; tick < 300; ++tick) {
      saver.form->ZelvarTimerTimer();
      for (int i = 0; i < scene.ColumnCount; ++i) {
        const TZelvarColumn& column = *scene.Columns[static_cast<std::size_t>(i)];
        EXPECT_EQ(column.RestartSlots, c.slots);
        if (column.Y == 0) widest = std::max(widest, column.X);  // just restarted
      }
    }
    EXPECT_LE(widest, c.max_x);
    // With 165 columns restarting several times each, the far end is reached.
    EXPECT_GE(widest, c.max_x - 200);
  }
}

TEST(MonitorsTest, AChangeOfMonitorsRebuildsTheScenesAndKeepsThePointerState) {
  MultiMonitorSaver saver({kSmall}, 1024, 768);
  testing::ScriptedRandom random;
  saver.form->FormActivate();
  for (int i = 0; i < 10; ++i) saver.form->FormMouseMove(i, i);  // ignored
  saver.form->FormMouseMove(500, 400);                           // the reference
  saver.form->ZelvarTimerTimer();

  saver.window().ChangeMonitors({kSmall, kLargeScaled}, 3584, 1440);
  EXPECT_EQ(random.seeds, 2);
  ASSERT_EQ(saver.unit.Scenes.size(), 2u);
  EXPECT_EQ(saver.unit.Scenes[1].Surface->monitor(), kLargeScaled);
  EXPECT_EQ(saver.platform.cursor_count, -1) << "not hidden a second time";
  EXPECT_EQ(saver.unit.IgnoredMoves, 0);
  saver.form->ZelvarTimerTimer();
  EXPECT_GT(saver.platform.screen().copies(), 0);
  // The reference is the one recorded before the change.
  saver.form->FormMouseMove(503, 403);
  EXPECT_EQ(saver.platform.terminate_calls, 1);
}

TEST(MonitorsTest, ChangesBeforeTheActivationOrAfterTheCloseBuildNothing) {
  MultiMonitorSaver saver({kSmall}, 1024, 768);
  saver.window().ChangeMonitors({kSmall, kLargeScaled}, 3584, 1440);
  EXPECT_TRUE(saver.unit.Scenes.empty()) << "the activation builds the first scenes";
  saver.form->FormActivate();
  EXPECT_EQ(saver.unit.Scenes.size(), 2u);
  saver.form->FormClick();
  const int bitmaps = saver.platform.bitmaps_created;
  saver.window().ChangeMonitors({kSmall}, 1024, 768);
  EXPECT_EQ(saver.platform.bitmaps_created, bitmaps);
  saver.form->ZelvarTimerTimer();
  EXPECT_EQ(saver.platform.screen().copies(), 0);
}

}  // namespace
}  // namespace zelvar
