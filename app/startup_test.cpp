#include "app/startup.h"

#include <gtest/gtest.h>

#include "platform/memory/memory_platform.h"

namespace zelvar {
namespace {

using platform::MemoryPlatform;

TEST(DefaultApplicationTitle, NameWithoutFolderCutAtFirstDotRestLowered) {
  struct Case {
    const char* path;
    const char* title;
  };
  for (const Case c : {Case{"zelvar", "zelvar"}, Case{"/usr/bin/zelvar", "zelvar"},
                       Case{"C:\\WINDOWS\\ZELVAR.SCR", "Zelvar"}, Case{"./My.Saver.scr", "My"},
                       Case{"ZeLVAR", "Zelvar"}}) {
    EXPECT_EQ(DefaultApplicationTitle(c.path), c.title) << c.path;
  }
}

struct StartCase {
  std::vector<std::string> args;
  int status;
  bool window;        // a saver window was created
  const char* error;  // the "Application Error" text, or null
};

TEST(RunZelvar, DispatchesByModeAndReleasesTheScreenOnEveryPath) {
  const StartCase cases[] = {
      {{"/s"}, 0, true, nullptr},
      {{"/a"}, 0, true, nullptr},
      {{"/p", "abc"}, 1, false, "EConvertError: 'ABC' is not a valid integer value"},
      {{"/p"}, 1, false, "EConvertError: '' is not a valid integer value"},
      {{"/p:123"}, 1, false, "EConvertError: '' is not a valid integer value"},
      {{"/s", "ignored", "also ignored"}, 0, true, nullptr},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    MemoryPlatform platform(1024, 768);
    ZelvarFormUnit unit;
    EXPECT_EQ(RunZelvar(platform, unit, "/opt/zelvar", c.args), c.status);
    EXPECT_EQ(platform.last_window != nullptr, c.window);
    EXPECT_EQ(platform.screen_dc_gets, 1);
    EXPECT_EQ(platform.screen_dc_releases, 1);
    if (c.error != nullptr) {
      ASSERT_EQ(platform.errors.size(), 1u);
      EXPECT_EQ(platform.errors[0].first, "Application Error");
      EXPECT_EQ(platform.errors[0].second, c.error);
    } else {
      EXPECT_TRUE(platform.errors.empty());
    }
  }
}

TEST(RunZelvar, ASecondSaverEndsAtOnceWithoutAWindowInEitherSaverMode) {
  for (const char* mode : {"/s", "/a"}) {
    MemoryPlatform platform(1024, 768);
    platform.held_guards.insert("ScreensaverSemaphore");
    ZelvarFormUnit unit;
    EXPECT_EQ(RunZelvar(platform, unit, "zelvar", {mode}), 0);
    EXPECT_EQ(platform.last_window, nullptr);
    EXPECT_EQ(platform.screen_dc_releases, 1);
  }
}

TEST(RunZelvar, ConfigureAndPreviewNeitherTakeNorHonourTheGuard) {
  for (const char* mode : {"/c", "/p"}) {
    MemoryPlatform platform(1024, 768);
    platform.held_guards.insert("ScreensaverSemaphore");
    ZelvarFormUnit unit;
    RunZelvar(platform, unit, "zelvar", {mode, "0"});
    EXPECT_EQ(platform.held_guards.size(), 1u);
  }
}

TEST(RunZelvar, ConfigureSetsTheApplicationTitle) {
  MemoryPlatform platform(1024, 768);
  ZelvarFormUnit unit;
  RunZelvar(platform, unit, "/usr/bin/zelvar", {});
  EXPECT_EQ(platform.ApplicationTitle(), "Zelvar Screensaver");
  MemoryPlatform run(1024, 768);
  RunZelvar(run, unit, "/usr/bin/zelvar", {"/s"});
  EXPECT_EQ(run.ApplicationTitle(), "zelvar");
}

}  // namespace
}  // namespace zelvar
