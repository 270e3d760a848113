#include "rain/zelvar_form.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/memory/memory_platform.h"
#include "tests/support/scripted_random.h"

namespace zelvar {
namespace {

using platform::MemoryPlatform;
using testing::ScriptedRandom;

// A saver window on an in-memory screen with fresh unit-level state.
class SaverTest : public ::testing::Test {
 protected:
  explicit SaverTest(int width = 1024, int height = 768) : platform_(width, height) {}
  TZelvarForm& Form() {
    // The form is made on the first call, so a test can still change the platform before the
    // window exists. Later calls return the same form.
    if (!form_) form_ = std::make_unique<TZelvarForm>(platform_, unit_);
    return *form_;
  }
  // Reads the window made for the form, so Form() has to run first.
  std::vector<bool>& TimerLog() { return platform_.last_window->timer_log; }
  // The one monitor's scene.
  TZelvarScene& Scene() { return unit_.Scenes.at(0); }
  // Walks all 165 slots, not just the first ColumnCount, so a column placed beyond the live range
  // changes the result.
  int LiveColumns() {
    int live = 0;
    for (const auto& column : Scene().Columns) live += column != nullptr;
    return live;
  }

  // The platform and the unit state are declared before the form that is built from them. Members
  // are destroyed in reverse order, so both outlive it.
  MemoryPlatform platform_;
  ZelvarFormUnit unit_;
  std::unique_ptr<TZelvarForm> form_;
};

TEST_F(SaverTest, CreationLoadsBothSheetsAndStartsA100MsTimer) {
  TZelvarForm& form = Form();
  EXPECT_EQ(unit_.ZelvarForm, &form);
  EXPECT_EQ(form.Image1->Width(), 20);
  EXPECT_EQ(form.Image1->Height(), 822);
  EXPECT_EQ(form.Image2->Height(), 822);
  EXPECT_EQ(platform_.timer_interval_ms, 100);
  EXPECT_EQ(platform_.saver_caption, "Zelvar Screensaver");
}

TEST_F(SaverTest, SceneBuildDrawsYKindXPerColumn) {
  // Nine draws for three columns, each in the order row, kind, column position. Kinds 0 and 1 give
  // a glyph column here and 2 gives an eraser; positions count cells, so 37 becomes 37 * 20 = 740.
  ScriptedRandom random;
  // Column 0: y 37 -> 740, glyph; column 1: y 0, eraser; column 2: y 5, glyph at the last x.
  for (int v : {37, 0, 0, 0, 2, 50, 5, 1, 50}) random.Push(v);
  Form().FormActivate();
  EXPECT_EQ(random.seeds, 1);
  ASSERT_GE(random.ranges.size(), 9u);
  // Each column takes three draws, so the bounds repeat in steps of three. A bound of 38 yields
  // rows 0 to 37 and one of 51 yields positions 0 to 50, which puts the last start at x 1000.
  for (std::size_t i = 0; i < random.ranges.size(); i += 3) {
    ASSERT_EQ(random.ranges[i], 38) << i;  // 768 div 20
    ASSERT_EQ(random.ranges[i + 1], 3) << i;
    ASSERT_EQ(random.ranges[i + 2], 51) << i;  // 1024 div 20
  }
  // 495 draws in all: the build makes no draw beyond the three for each column. An extra one would
  // shift the script for the columns after it.
  EXPECT_EQ(random.ranges.size(), 3u * 165);

  const TZelvarColumn& glyph = *Scene().Columns[0];
  EXPECT_EQ(glyph.Y, 740);
  EXPECT_EQ(glyph.X, 0);
  EXPECT_EQ(glyph.Bottom, 768);
  EXPECT_EQ(glyph.GlyphCount, 40);
  EXPECT_EQ(glyph.Head, Scene().HeadManager.get());
  EXPECT_EQ(glyph.Trail, Scene().TrailManager.get());
  const TZelvarColumn& eraser = *Scene().Columns[1];
  // An eraser differs from a glyph column only in its data: two cells instead of 40, and the same
  // black manager for head and trail.
  EXPECT_EQ(eraser.GlyphCount, 2);
  EXPECT_EQ(eraser.Head, Scene().EraseManager.get());
  EXPECT_EQ(eraser.Trail, Scene().EraseManager.get());
  EXPECT_EQ(eraser.X, 1000);
  EXPECT_EQ(Scene().Columns[2]->Y, 100);
  EXPECT_EQ(Scene().Columns[2]->X, 1000);

  // At scale 1 the managers point straight at the form's own sheets, so the form has to outlive
  // the scene's drawing.
  EXPECT_EQ(Scene().HeadManager->Bitmap, Form().Image2.get());
  EXPECT_EQ(Scene().TrailManager->Bitmap, Form().Image1.get());
  EXPECT_EQ(Scene().EraseManager->Bitmap, Scene().EraseTile.get());
  for (const TGraphicManager* m :
       {Scene().HeadManager.get(), Scene().TrailManager.get(), Scene().EraseManager.get()}) {
    EXPECT_EQ(m->CellWidth, 20);
    EXPECT_EQ(m->CellHeight, 20);
    EXPECT_EQ(m->TargetDC, Scene().Surface.get());
  }
  EXPECT_EQ(unit_.ScreenDC, &platform_.screen());
  EXPECT_EQ(Scene().EraseTile->Width(), 20);
  EXPECT_EQ(Scene().EraseTile->Height(), 100);
}

// Windows activates a window while it shows it, before CreateWindow returns.
TEST_F(SaverTest, AnActivationWhileTheWindowIsBeingMadeBuildsTheSceneOnceTheFormHoldsIt) {
  platform_.events_during_creation = {
      [](platform::FormEvents& e) { e.Activate(); },
      [](platform::FormEvents& e) { e.Timer(); },
      [](platform::FormEvents& e) { e.PointerMoved(5, 5); },
  };
  Form();
  ASSERT_EQ(unit_.Scenes.size(), 1u);
  EXPECT_EQ(Scene().ColumnCount, 165);
  EXPECT_EQ(platform_.cursor_count, -1);
  EXPECT_EQ(unit_.IgnoredMoves, 10) << "nothing but the activation comes before it";
  Form().ZelvarTimerTimer();
  EXPECT_EQ(platform_.screen().copies(), 330);
}

// Windows gives a window the foreground while it shows it: losing it later
// ends the saver all the same.
TEST_F(SaverTest, TheFocusGainedWhileTheWindowIsBeingMadeCounts) {
  platform_.events_during_creation = {
      [](platform::FormEvents& e) { e.FocusGained(); },
      [](platform::FormEvents& e) { e.Activate(); },
  };
  Form();
  static_cast<platform::FormEvents&>(Form()).FocusLost();
  EXPECT_EQ(platform_.terminate_calls, 1);
}

TEST_F(SaverTest, HidingThePointerEndsWithANegativeCount) {
  struct Case {
    int start, end;
  };
  // Hiding repeats until the count is negative: from 2 it takes three steps to reach -1. From -3
  // the count still drops once, to -4, so at least one hide takes place even when the pointer is
  // already hidden.
  for (const Case c : {Case{0, -1}, Case{2, -1}, Case{-3, -4}}) {
    platform_.cursor_count = c.start;
    Form().FormActivate();
    EXPECT_EQ(platform_.cursor_count, c.end) << c.start;
  }
}

struct WidthCase {
  int width, height, columns, max_x;
};

class SaverSizeTest : public SaverTest, public ::testing::WithParamInterface<WidthCase> {
 protected:
  // gtest sets the parameter before it constructs the fixture, so the base class can already
  // receive the screen size here.
  SaverSizeTest() : SaverTest(GetParam().width, GetParam().height) {}
};

// Start positions are whole cells that fit the screen: 1366 / 20 is 68, so the last x is 67 * 20 =
// 1340. For a height of 600 the last y is 29 * 20 = 580.
TEST_P(SaverSizeTest, ColumnCountAndStartPositionsFollowTheScreen) {
  ScriptedRandom random;
  Form().FormActivate();
  EXPECT_EQ(Scene().ColumnCount, GetParam().columns);
  EXPECT_EQ(LiveColumns(), GetParam().columns);
  for (int i = 0; i < GetParam().columns; ++i) {
    const TZelvarColumn& c = *Scene().Columns[static_cast<std::size_t>(i)];
    EXPECT_EQ(c.X % 20, 0);
    EXPECT_LE(c.X, GetParam().max_x);
    EXPECT_EQ(c.Y % 20, 0);
    EXPECT_LE(c.Y, (GetParam().height / 20 - 1) * 20);
    EXPECT_EQ(c.Bottom, GetParam().height);
  }
  // A tick steps the live columns only: slots beyond stay empty.
  Form().ZelvarTimerTimer();
  EXPECT_EQ(LiveColumns(), GetParam().columns);
}

// Widths 800 and 801 lie on either side of the limit for 80 columns. Both hold 40 whole cells, so
// only the column count differs, not the largest x.
INSTANTIATE_TEST_SUITE_P(Screens, SaverSizeTest,
                         ::testing::Values(WidthCase{800, 600, 80, 780},
                                           WidthCase{801, 600, 165, 780},
                                           WidthCase{1024, 768, 165, 1000},
                                           WidthCase{1366, 768, 165, 1340}));

TEST_F(SaverTest, TickStepsEveryColumnOnceWithTheTimerStoppedMeanwhile) {
  ScriptedRandom random;
  Form().FormActivate();
  std::vector<std::int32_t> ys;
  for (int i = 0; i < Scene().ColumnCount; ++i) ys.push_back(Scene().Columns[i]->Y);
  // The log is emptied so that it holds the entries of this one tick.
  TimerLog().clear();
  auto& screen = platform_.screen();
  const int copies_before = screen.copies();
  Form().ZelvarTimerTimer();
  // The timer stops before the stepping and starts again after it, so a slow tick cannot be
  // overtaken by the next one.
  EXPECT_EQ(TimerLog(), (std::vector<bool>{false, true}));
  EXPECT_EQ(screen.copies() - copies_before, 330);
  for (int i = 0; i < Scene().ColumnCount; ++i) {
    const int y = Scene().Columns[i]->Y;
    // A step moves a column down one cell or sends it back to the top. The old positions were
    // saved above because the tick changes the columns in place.
    EXPECT_TRUE(y == ys[i] + 20 || y == 0) << i;
  }
}

// Without a scene there is nothing to step, but the timer has to restart, or an activation that
// comes later would get no ticks. The log is not cleared here, which also shows that creation adds
// no entry to it.
TEST_F(SaverTest, TickBeforeActivationStepsNothingAndStillRearms) {
  Form().ZelvarTimerTimer();
  EXPECT_EQ(TimerLog(), (std::vector<bool>{false, true}));
  EXPECT_EQ(platform_.screen().copies(), 0);
}

// Becomes the process's random source for its lifetime, and leaves none installed when it ends.
class ThrowingRandom final : public platform::RandomSource {
 public:
  ThrowingRandom() { platform::InstallRandomSource(this); }
  ~ThrowingRandom() override { platform::InstallRandomSource(nullptr); }
  void Seed(std::uint64_t) override {}
  std::int32_t Next(std::int32_t) override { throw std::runtime_error("draw failed"); }
};

TEST_F(SaverTest, ATickWhoseSteppingFailsStillRearmsTheTimer) {
  {
    ScriptedRandom random;
    // The build needs working draws, so the failing source is put in place only after the scene
    // exists.
    Form().FormActivate();
  }
  TimerLog().clear();
  ThrowingRandom failing;
  // The exception reaches the caller, yet the log still ends with a restart: rearming has to
  // happen on the way out of a failed tick too.
  EXPECT_THROW(Form().ZelvarTimerTimer(), std::runtime_error);
  EXPECT_EQ(TimerLog(), (std::vector<bool>{false, true}));
}

TEST_F(SaverTest, CloseHappensOnceAndStopsTheStepping) {
  ScriptedRandom random;
  Form().FormActivate();
  char key = 'q';
  Form().FormKeyPress(key);
  EXPECT_EQ(key, 'q');
  // The scene's slot remains after a close but its erase tile is released, which the tests use as
  // the sign that the form has closed.
  EXPECT_EQ(Scene().EraseTile, nullptr);
  Form().FormClick();
  Form().FormMouseDown(platform::MouseButton::Right, 1, 1);
  EXPECT_EQ(platform_.terminate_calls, 1);
  const int copies = platform_.screen().copies();
  // A tick may still arrive after the close. It must not draw, since the tile the erasers copy
  // from is gone.
  Form().ZelvarTimerTimer();
  EXPECT_EQ(platform_.screen().copies(), copies);
  EXPECT_EQ(platform_.cursor_count, -1) << "only a pointer close shows the pointer";
}

// A fresh saver on a 1024 x 768 screen, its scene built.
struct ActivatedSaver {
  ActivatedSaver() { form.FormActivate(); }
  // Members are built in this order before the constructor's body runs, so the form gets a
  // finished platform and unit, and the activation gets a finished form.
  MemoryPlatform platform{1024, 768};
  ZelvarFormUnit unit;
  TZelvarForm form{platform, unit};
};

// Ten ignored moves, then one that records (500, 400), then the moves given.
struct MoveCase {
  const char* name;
  std::vector<std::pair<int, int>> moves;
  bool closes;
};

TEST_F(SaverTest, PointerTestMeasuresFromTheRecordedPositionOnBothAxes) {
  // A move closes when both axes are at least 3 pixels from the recorded point: (502, 450) fails
  // on x and (900, 400) on y. That point is never replaced by a later move: (504, 404) is only 2
  // pixels from (502, 402) but 4 from (500, 400), so it closes.
  const MoveCase cases[] = {
      {"3 px on both axes", {{503, 403}}, true},
      {"-3 px on both axes", {{497, 397}}, true},
      {"x only 2 px", {{502, 450}}, false},
      {"y unchanged", {{900, 400}}, false},
      {"reference stays put", {{600, 401}, {600, 403}}, true},
      {"small steps do not add up", {{502, 402}, {504, 404}}, true},
      {"nothing but small moves", {{501, 401}, {502, 402}, {498, 398}}, false},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    ActivatedSaver saver;
    MemoryPlatform& platform = saver.platform;
    TZelvarForm& form = saver.form;
    for (int i = 0; i < 10; ++i) form.FormMouseMove(i * 100, i * 70);  // ignored, wherever
    EXPECT_EQ(platform.terminate_calls, 0);
    // The eleventh move is the first one that counts. It only sets the reference, however far it
    // lies from the ignored ones.
    form.FormMouseMove(500, 400);
    for (const auto& [x, y] : c.moves) form.FormMouseMove(x, y);
    EXPECT_EQ(platform.terminate_calls, c.closes ? 1 : 0);
    // A close by the pointer shows it again, raising the count from -1 to 0.
    EXPECT_EQ(platform.cursor_count, c.closes ? 0 : -1);
  }
}

TEST_F(SaverTest, ASecondActivationRebuildsTheSceneButKeepsCountsAndIgnoredMoves) {
  MemoryPlatform narrow(800, 600);
  ZelvarFormUnit unit;
  TZelvarForm form(narrow, unit);
  ScriptedRandom random;
  form.FormActivate();
  EXPECT_EQ(unit.Scenes.at(0).ColumnCount, 80);
  for (int i = 0; i < 4; ++i) form.FormMouseMove(0, 0);
  form.FormActivate();
  EXPECT_EQ(unit.Scenes.at(0).ColumnCount, 80);
  // Four of the ten ignored moves are used up, and the second activation does not refill them. The
  // six moves further down exhaust the rest.
  EXPECT_EQ(unit.IgnoredMoves, 6);
  // Each activation hides the pointer once more, so two of them take the count from 0 to -2.
  EXPECT_EQ(narrow.cursor_count, -2);
  EXPECT_EQ(random.seeds, 2);
  for (int i = 0; i < 6; ++i) form.FormMouseMove(0, 0);
  form.FormMouseMove(500, 400);  // records only
  form.FormMouseMove(510, 410);
  EXPECT_EQ(narrow.terminate_calls, 1);
}

// The saver in a screen-saver host's window of the given size, on a 1024 x 768
// screen that it must leave alone.
struct HostedSaver {
  HostedSaver(int width, int height) {
    // The host's window has to be registered before the form is made, because the form finds it by
    // the same id, 7. This is why the form is created in the body and held by pointer.
    platform.host_windows.emplace(7u,
                                  platform::MemoryDC(platform::Image::Filled(width, height, 0)));
    form = std::make_unique<TZelvarForm>(platform, unit, platform::HostWindow{false, 7, "test"});
  }
  platform::MemorySaverWindow& window() { return *platform.last_window; }
  TZelvarScene& scene() { return unit.Scenes.at(0); }
  // The host's surface starts out all zero, so a nonzero pixel was drawn by the saver.
  int LitPixels() {
    int lit = 0;
    for (const platform::Rgb pixel : window().surface().image().pixels) lit += pixel != 0;
    return lit;
  }

  MemoryPlatform platform{1024, 768};
  ZelvarFormUnit unit;
  std::unique_ptr<TZelvarForm> form;
};

TEST(HostedSaverTest, BuildsTheSceneForTheWindowAndDrawsOnlyThere) {
  struct Case {
    int width, height, columns, max_x;
  };
  // 320 x 240 holds 16 by 12 cells, so the last x is 300 and the last y is 220. The window's
  // width, not the screen's 1024, selects 80 columns.
  for (const Case c : {Case{1024, 768, 165, 1000}, Case{320, 240, 80, 300}}) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    HostedSaver saver(c.width, c.height);
    EXPECT_TRUE(saver.window().Hosted());
    ScriptedRandom random;
    saver.form->FormActivate();
    EXPECT_EQ(saver.platform.cursor_count, 0) << "the host owns the pointer";
    EXPECT_EQ(saver.scene().ColumnCount, c.columns);
    for (int i = 0; i < c.columns; ++i) {
      const TZelvarColumn& column = *saver.scene().Columns[static_cast<std::size_t>(i)];
      EXPECT_LE(column.X, c.max_x);
      EXPECT_LE(column.Y, c.height - 20);
      EXPECT_EQ(column.Bottom, c.height);
    }
    EXPECT_EQ(saver.unit.ScreenDC, saver.window().Surface());
    for (int i = 0; i < 5; ++i) saver.form->ZelvarTimerTimer();
    EXPECT_GT(saver.LitPixels(), 0);
    EXPECT_EQ(saver.platform.screen().copies(), 0);
    EXPECT_EQ(saver.window().timer_log.back(), true);
  }
}

TEST(HostedSaverTest, ANewSizeRebuildsTheSceneForIt) {
  HostedSaver saver(1024, 768);
  ScriptedRandom random;
  saver.form->FormActivate();
  saver.form->ZelvarTimerTimer();
  // The host's settings pane shrinks the window; the platform clears it and
  // tells the form its one monitor changed.
  saver.window().Resize(300, 200);
  // A second seeding without another activation shows that the resize itself rebuilt the scene.
  EXPECT_EQ(random.seeds, 2);
  EXPECT_EQ(saver.scene().ColumnCount, 80);
  for (int i = 0; i < 80; ++i) {
    const TZelvarColumn& column = *saver.scene().Columns[static_cast<std::size_t>(i)];
    EXPECT_LE(column.X, 280);
    EXPECT_EQ(column.Bottom, 200);
  }
  saver.form->ZelvarTimerTimer();
  EXPECT_GT(saver.LitPixels(), 0);
}

// A host may hand over a window smaller than one cell, even a single pixel:
// every column starts in its one cell, and the copies are clipped to it.
TEST(HostedSaverTest, AWindowSmallerThanACellStillRuns) {
  // Both sizes divide by 20 to zero cells, yet the draws need a range of at least one. With a
  // single cell each column starts at (0, 0).
  for (const auto& [width, height] : {std::pair{19, 7}, std::pair{1, 1}}) {
    SCOPED_TRACE(::testing::Message() << width << "x" << height);
    HostedSaver saver(width, height);
    saver.form->FormActivate();
    for (int i = 0; i < kNarrowColumns; ++i) {
      EXPECT_EQ(saver.scene().Columns[static_cast<std::size_t>(i)]->X, 0);
      EXPECT_EQ(saver.scene().Columns[static_cast<std::size_t>(i)]->Y, 0);
    }
    for (int i = 0; i < 60; ++i) saver.form->ZelvarTimerTimer();
    EXPECT_EQ(saver.window().surface().image().width, width);
  }
}

TEST(HostedSaverTest, TheWindowGoingAwayClosesOnce) {
  HostedSaver saver(320, 240);
  saver.form->FormActivate();
  // Calls through the interface by which the platform delivers its events. The second request
  // finds the form closed and must not terminate again.
  static_cast<platform::FormEvents&>(*saver.form).CloseRequest();
  static_cast<platform::FormEvents&>(*saver.form).CloseRequest();
  EXPECT_EQ(saver.platform.terminate_calls, 1);
  EXPECT_EQ(saver.platform.cursor_count, 0);
}

TEST(HostedSaverTest, TheRootWindowIsTheScreen) {
  MemoryPlatform platform(1024, 768);
  ZelvarFormUnit unit;
  // The first field selects the root window, so no id is looked up. Drawing goes to the screen
  // itself, but the form still counts as hosted and leaves the pointer alone.
  TZelvarForm form(platform, unit, platform::HostWindow{true, 0, "the root window"});
  ScriptedRandom random;
  form.FormActivate();
  form.ZelvarTimerTimer();
  EXPECT_GT(platform.screen().copies(), 0);
  EXPECT_EQ(platform.cursor_count, 0);
  EXPECT_TRUE(platform.last_window->Hosted());
}

}  // namespace
}  // namespace zelvar
