#include "app/preview_painter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "art/art.h"
#include "platform/image.h"
#include "platform/memory/memory_platform.h"

namespace zelvar {
namespace {

using platform::Image;
using platform::MemoryForeignWindow;
using platform::MemoryPlatform;
using State = MemoryForeignWindow::State;

constexpr State kGone{};
constexpr State kHidden{true, false, 150, 112};
constexpr State kShown{true, true, 150, 112};

// Runs the painter against a window that starts in `start` and then takes the
// states of `schedule`, one per wait.
struct PainterRun {
  MemoryPlatform platform{640, 480};
  const MemoryForeignWindow& window = platform.foreign;
  int status = -1;

  PainterRun(State start, std::vector<State> schedule, std::uint32_t handle = 0x2A00017) {
    platform.foreign.state = start;
    platform.foreign.schedule = std::move(schedule);
    status = RunPreviewPainter(platform, handle);
  }
};

struct LifeCase {
  const char* name;
  State start;
  std::vector<State> schedule;
  int paints;        // passes painted in all
  int waits;         // waits in all, before and between passes
  std::size_t left;  // states of the schedule never reached: the painter had ended
};

TEST(PreviewPainter, PaintsWhileVisibleAndEndsWithStatusZero) {
  const LifeCase cases[] = {
      {"visible at once: painted before any wait", kShown, {kShown, kShown, kHidden}, 3, 3, 0},
      {"hidden then shown", kHidden, {kHidden, kHidden, kShown, kHidden}, 1, 4, 0},
      {"handle names no window: ends at once", kGone, {kShown}, 0, 0, 1},
      {"destroyed before it was shown", kHidden, {kHidden, kGone, kShown}, 0, 2, 1},
      {"destroyed while painted", kShown, {kShown, kGone}, 2, 2, 0},
      {"hidden while painted", kShown, {kHidden}, 1, 1, 0},
      {"shown again after painting stopped: not painted again",
       kShown,
       {kHidden, kShown, kShown},
       1,
       1,
       2},
  };
  for (const LifeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PainterRun run(c.start, c.schedule);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.platform.last_foreign_handle, 0x2A00017u);
    EXPECT_EQ(run.window.paints.size(), static_cast<std::size_t>(c.paints));
    EXPECT_EQ(run.window.wait_timeouts.size(), static_cast<std::size_t>(c.waits));
    EXPECT_EQ(run.window.schedule.size(), c.left);
  }
}

TEST(PreviewPainter, NeverSpinsEveryWaitHasATimeout) {
  // A zero timeout would turn both loops back into busy loops.
  const PainterRun run(kHidden, {kHidden, kShown, kShown, kShown, kHidden});
  ASSERT_FALSE(run.window.wait_timeouts.empty());
  for (const int timeout : run.window.wait_timeouts) EXPECT_GT(timeout, 0);
}

TEST(PreviewPainter, TakesTheSizeOnceWhenTheWindowIsFirstVisible) {
  struct SizeCase {
    const char* name;
    int paints;
    State start;
    std::vector<State> schedule;
  };
  const SizeCase cases[] = {
      {"resized while painted",
       3,
       {true, true, 300, 224},
       {{true, true, 200, 100}, {true, true, 50, 40}, kHidden}},
      {"resized while hidden, before it was shown",
       2,
       {true, false, 10, 10},
       {{true, false, 20, 20}, {true, true, 300, 224}, {true, true, 640, 480}, kHidden}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PainterRun run(c.start, c.schedule);
    ASSERT_EQ(run.window.paints.size(), static_cast<std::size_t>(c.paints));
    for (const MemoryForeignWindow::Paint& paint : run.window.paints) {
      EXPECT_EQ(paint, (MemoryForeignWindow::Paint{300, 224}));
    }
    EXPECT_EQ(run.window.size_reads, 2);
  }
}

TEST(PreviewPainter, FillsTheWholeWindowWithThePictureByNearestPixel) {
  const Image picture = platform::DecodeBmp(art::MiniBmpFile());
  ASSERT_EQ(picture.width, 150);
  ASSERT_EQ(picture.height, 112);
  struct ScaleCase {
    int width, height;
    // The picture pixel shown at window pixel (x, y) is (x * num_x / den_x,
    // y * num_y / den_y): whole rows and columns repeated or dropped.
    int num_x, den_x, num_y, den_y;
  };
  const ScaleCase cases[] = {
      {150, 112, 1, 1, 1, 1},  // one to one
      {300, 224, 1, 2, 1, 2},  // each pixel doubled
      {75, 56, 2, 1, 2, 1},    // every other row and column
      {450, 56, 1, 3, 2, 1},   // the aspect ratio is not kept
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    const PainterRun run({true, true, c.width, c.height}, {kHidden});
    const Image& client = run.window.client;
    ASSERT_EQ(client.width, c.width);
    ASSERT_EQ(client.height, c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        if (client.At(x, y) != picture.At(x * c.num_x / c.den_x, y * c.num_y / c.den_y)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace zelvar
