/*
 * Runs start-up against an in-memory platform and reads from its records which run took place: a
 * saver window of its own, a saver in a host's window, or none, with or without an error report.
 * Start goes through ReadInvocation first, so the cases cover the reading of arguments and the
 * dispatch together. Runs that are compared get a platform each, because windows, guards and
 * errors recorded by one would show up in the checks of the next.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include "app/invocation.h"
#include "platform/memory/memory_platform.h"

namespace zelvar {
namespace {

using platform::MemoryPlatform;

// Start-up as the program runs it: the invocation read, then run.
int Start(platform::Platform& platform, ZelvarFormUnit& unit, const std::string& program_path,
          const std::vector<std::string>& args,
          const std::optional<std::string>& host_variable = std::nullopt) {
  return RunZelvar(platform, unit, program_path, ReadInvocation(args, host_variable));
}

// The folder has to go before the cut at the first dot: "./My.Saver.scr" becomes "My.Saver.scr"
// and then "My", while cutting first would leave nothing of the name. The first character keeps
// its case, so "zelvar" stays as it is and "ZELVAR" becomes "Zelvar".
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

TEST(RunZelvar, DispatchesByMode) {
  // The /p cases have no usable window number, so Dispatch throws EConvertError before any window
  // is made, and RunZelvar puts the class name before the message. The message quotes the argument
  // after the switch in capitals; "/p:123" has no such argument, hence the empty quotes.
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
    EXPECT_EQ(Start(platform, unit, "/opt/zelvar", c.args), c.status);
    EXPECT_EQ(platform.last_window != nullptr, c.window);
    if (c.error != nullptr) {
      // Fatal on a mismatch, because the lines below index the first element.
      ASSERT_EQ(platform.errors.size(), 1u);
      EXPECT_EQ(platform.errors[0].first, "Application Error");
      EXPECT_EQ(platform.errors[0].second, c.error);
    } else {
      EXPECT_TRUE(platform.errors.empty());
    }
  }
}

// The name put into held_guards beforehand plays the part of a running saver. Dispatch returns 0
// on AlreadyExists before it constructs a form, so no window is recorded.
TEST(RunZelvar, ASecondSaverEndsAtOnceWithoutAWindowInEitherSaverMode) {
  for (const char* mode : {"/s", "/a"}) {
    MemoryPlatform platform(1024, 768);
    platform.held_guards.insert("ScreensaverSemaphore");
    ZelvarFormUnit unit;
    EXPECT_EQ(Start(platform, unit, "zelvar", {mode}), 0);
    EXPECT_EQ(platform.last_window, nullptr);
  }
}

// Both modes return from Dispatch above the CreateNamedGuard call, so the name held beforehand
// stays the only entry.
TEST(RunZelvar, ConfigureAndPreviewNeitherTakeNorHonourTheGuard) {
  for (const char* mode : {"/c", "/p"}) {
    MemoryPlatform platform(1024, 768);
    platform.held_guards.insert("ScreensaverSemaphore");
    ZelvarFormUnit unit;
    Start(platform, unit, "zelvar", {mode, "0"});
    EXPECT_EQ(platform.held_guards.size(), 1u);
  }
}

// RunZelvar first sets a title taken from the program path, and the configure branch then replaces
// it. With "/s" the first title stands. The empty argument list shows that configuring is also
// what happens without a switch.
TEST(RunZelvar, ConfigureSetsTheApplicationTitle) {
  MemoryPlatform platform(1024, 768);
  ZelvarFormUnit unit;
  Start(platform, unit, "/usr/bin/zelvar", {});
  EXPECT_EQ(platform.ApplicationTitle(), "Zelvar Screensaver");
  MemoryPlatform run(1024, 768);
  Start(run, unit, "/usr/bin/zelvar", {"/s"});
  EXPECT_EQ(run.ApplicationTitle(), "zelvar");
}

// When no saver window appears, as for a bad id or the About window, hosted and full_screen are
// both false.
struct HostedCase {
  std::vector<std::string> args;
  std::optional<std::string> variable;
  bool guard_held;  // another full-screen saver is running
  int status;
  bool hosted;       // drawn in a host window (never also in a window of its own)
  bool full_screen;  // drawn in its own window
  const char* line;  // the start of the one line on standard error, or null
};

TEST(RunZelvar, HostWindowsTakeNoGuardAndReportBadIdsOnStandardErrorAlone) {
  const HostedCase cases[] = {
      {{"--root"}, "0x2a", false, 0, true, false, nullptr},
      {{"--root"}, "0x2a", true, 0, true, false, nullptr},  // one saver per monitor
      {{"-root"}, std::nullopt, true, 0, true, false, nullptr},
      {{"--window-id", "42"}, std::nullopt, false, 0, true, false, nullptr},
      // Every spelling of the option names the same window.
      {{"-window-id=0x2a"}, std::nullopt, false, 0, true, false, nullptr},
      {{"--window-id=42"}, std::nullopt, true, 0, true, false, nullptr},
      // An empty variable names no window: the full-screen saver runs.
      {{"/s"}, "", false, 0, false, true, nullptr},
      {{"/a"}, "42", false, 0, true, false, nullptr},
      {{"--root"},
       "banana",
       false,
       1,
       false,
       false,
       "XSCREENSAVER_WINDOW is 'banana', not a window id"},
      {{"--window-id"},
       std::nullopt,
       false,
       1,
       false,
       false,
       "--window-id needs a window id after it"},
      {{"--root"}, "0x2b", false, 1, false, false, "XSCREENSAVER_WINDOW=0x2b names no window"},
      {{"-window-id", "0"}, std::nullopt, false, 1, false, false, "-window-id=0 names no window"},
      // The preview and the About window never look for a host window.
      {{"/c"}, "banana", false, 0, false, false, nullptr},
      {{"/s"}, std::nullopt, false, 0, false, true, nullptr},
  };
  for (const HostedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.args[0] << " / " << c.variable.value_or("(unset)")
                                    << (c.guard_held ? " / guard held" : ""));
    MemoryPlatform platform(1024, 768);
    // The single host window has id 42, which is 0x2a. That is why "0x2b" (43) and "0" are
    // expected to name no window.
    platform.host_windows.emplace(42u, platform::MemoryDC(platform::Image::Filled(320, 240, 0)));
    if (c.guard_held) platform.held_guards.insert("ScreensaverSemaphore");
    ZelvarFormUnit unit;
    EXPECT_EQ(Start(platform, unit, "/usr/bin/zelvar", c.args, c.variable), c.status);
    // The null check comes first in both lines, since last_window_hosted says something only when
    // a window was made.
    EXPECT_EQ(platform.last_window != nullptr && platform.last_window_hosted, c.hosted);
    EXPECT_EQ(platform.last_window != nullptr && !platform.last_window_hosted, c.full_screen);
    // A hosted run never reaches CreateNamedGuard, so the set holds just what the case put there.
    // A full-screen run adds its own name, which is why the count is compared for hosted cases
    // only.
    if (c.hosted) {
      EXPECT_EQ(platform.held_guards.size(), c.guard_held ? 1u : 0u);
    }
    // This holds for the failing cases too: RunZelvar sends a HostWindowError to WriteError and
    // not to ShowError.
    EXPECT_TRUE(platform.errors.empty()) << "no box while a host owns the screen";
    if (c.line != nullptr) {
      ASSERT_EQ(platform.error_lines.size(), 1u);
      // Searching backwards from position 0 can match only at the start, so this is a prefix test
      // and the rest of the line is free.
      EXPECT_EQ(platform.error_lines[0].rfind(c.line, 0), 0u) << platform.error_lines[0];
    } else {
      EXPECT_TRUE(platform.error_lines.empty());
    }
  }
}

// Where there are no host windows (Windows), the host options are ordinary
// arguments of the full-screen saver.
TEST(RunZelvar, WithoutHostWindowsTheOptionsRunTheFullScreenSaver) {
  // With hosts_savers false, Dispatch skips the whole host branch, so neither the id 42 nor
  // "banana" has an effect. The run takes the guard like any full-screen saver, which the count of
  // 1 confirms.
  MemoryPlatform platform(1024, 768);
  platform.hosts_savers = false;
  ZelvarFormUnit unit;
  EXPECT_EQ(Start(platform, unit, "zelvar", {"--window-id", "42"}, "banana"), 0);
  EXPECT_NE(platform.last_window, nullptr);
  EXPECT_FALSE(platform.last_window_hosted);
  EXPECT_EQ(platform.held_guards.size(), 1u);
}

}  // namespace
}  // namespace zelvar
