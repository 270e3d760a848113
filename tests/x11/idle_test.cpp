// `zelvar --idle` in an X session: the idle time comes from the server's
// MIT-SCREEN-SAVER extension, so input and a client resetting the server's
// screen-saver timer (as video players do) both put the saver off; one
// saver at a time, one --idle per user, and a signal ends both.

#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <thread>

#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// No session bus, so that the X server is the idle source even where the
// tests run inside a desktop session.
Environment IdleEnv(const SaverSession& session) {
  Environment env = session.Env();
  env.Unset("DBUS_SESSION_BUS_ADDRESS");
  return env;
}

std::unique_ptr<ChildProcess> StartIdle(const SaverSession& session, const std::string& duration) {
  return std::make_unique<ChildProcess>(ZELVAR_EXE, std::vector<std::string>{"--idle", duration},
                                        IdleEnv(session));
}

// Whether --idle holds its single-instance guard in the session's runtime
// folder: a flock() on its file, by /proc/locks ("1: FLOCK ADVISORY WRITE
// PID MAJ:MIN:INODE 0 EOF", the device numbers in hex). Only read, never
// taken: a test that took the lock itself would turn --idle away.
bool IdleGuardHeld(const SaverSession& session) {
  const std::string path = session.Env().Get("XDG_RUNTIME_DIR").value_or("") + "/ZelvarIdle.lock";
  struct stat file {};
  if (stat(path.c_str(), &file) != 0) return false;
  char id[64];
  std::snprintf(id, sizeof id, " %02x:%02x:%llu ", major(file.st_dev), minor(file.st_dev),
                static_cast<unsigned long long>(file.st_ino));
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    if (line.find("FLOCK") != std::string::npos && line.find(id) != std::string::npos) return true;
  }
  return false;
}

// Keeps doing `nudge` every `period` for `span`; true when no saver window
// showed meanwhile.
template <typename Nudge>
bool NoSaverWhile(SaverSession& session, Nudge nudge, milliseconds span, milliseconds period) {
  const auto end = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < end) {
    nudge();
    if (!session.SaverWindows().empty()) return false;
    std::this_thread::sleep_for(period);
  }
  return session.SaverWindows().empty();
}

TEST(IdleX11, StartsTheSaverWhenIdleAndAgainAfterTheNextIdlePeriod) {
  SaverSession session;
  auto idle = StartIdle(session, "2s");
  for (int period = 0; period < 2; ++period) {
    ASSERT_TRUE(session.WaitForRain()) << "period " << period << ": " << idle->Stderr();
    session.client().TapKey(XK_q);
    ASSERT_TRUE(WaitUntil([&] { return session.SaverWindows().empty(); })) << "period " << period;
  }
  EXPECT_TRUE(idle->Running()) << idle->Stderr();
  EXPECT_EQ(idle->Stderr(), "");
}

// What a user or a program does that is not idleness, each done every
// half second for several durations.
struct NudgeCase {
  const char* name;
  void (*nudge)(XClient& client);
};

class IdleX11NudgeTest : public testing::TestWithParam<NudgeCase> {};

TEST_P(IdleX11NudgeTest, KeepsTheSaverFromStarting) {
  SaverSession session;
  auto idle = StartIdle(session, "2s");
  XClient& client = session.client();
  EXPECT_TRUE(NoSaverWhile(
      session, [&] { GetParam().nudge(client); }, milliseconds(7000), milliseconds(500)));
  // Left alone, the session is idle again.
  EXPECT_TRUE(session.WaitForRain()) << idle->Stderr();
}

INSTANTIATE_TEST_SUITE_P(
    Nudges, IdleX11NudgeTest,
    testing::Values(NudgeCase{"PointerMotion",
                              [](XClient& client) {
                                static int x = 0;
                                x = (x + 7) % 100;
                                client.MoveTo(10 + x, 10);
                              }},
                    NudgeCase{"KeyPress", [](XClient& client) { client.TapKey(XK_Shift_L); }},
                    NudgeCase{"ResetScreenSaver",
                              [](XClient& client) {
                                XResetScreenSaver(client.display());
                                XSync(client.display(), False);
                              }}),
    [](const testing::TestParamInfo<NudgeCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(IdleX11, ASaverAlreadyRunningIsNotDoubled) {
  SaverSession session;
  auto first = session.Start({"/s"});
  ASSERT_TRUE(session.WaitForRain()) << first->Stderr();
  auto idle = StartIdle(session, "1s");
  // Several idle periods' worth: each start of the saver meets the guard.
  std::this_thread::sleep_for(seconds(4));
  EXPECT_EQ(session.SaverWindows().size(), 1u);
  EXPECT_TRUE(first->Running());
  EXPECT_TRUE(idle->Running()) << idle->Stderr();
  session.client().TapKey(XK_q);
  EXPECT_EQ(first->WaitOrKill(kPatience).Describe(), "exit 0");
}

TEST(IdleX11, ASecondIdleEndsAtOnceWithOneLine) {
  SaverSession session;
  auto first = StartIdle(session, "10");
  ASSERT_TRUE(WaitUntil([&] { return IdleGuardHeld(session) || !first->Running(); }))
      << first->Stderr();
  ASSERT_TRUE(first->Running()) << first->Stderr();
  auto second = StartIdle(session, "5m");
  EXPECT_EQ(second->WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_EQ(second->Stderr(), "zelvar: --idle is already running for this user\n");
  EXPECT_TRUE(first->Running()) << first->Stderr();
}

class IdleX11SignalTest : public testing::TestWithParam<int> {};

TEST_P(IdleX11SignalTest, EndsTheSaverItStartedThenItself) {
  SaverSession session;
  auto idle = StartIdle(session, "1s");
  ASSERT_TRUE(session.WaitForRain()) << idle->Stderr();
  idle->Signal(GetParam());
  EXPECT_EQ(idle->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(GetParam()));
  EXPECT_EQ(idle->Stderr(), "");
  // The saver was reaped before --idle ended: its window is already gone.
  EXPECT_TRUE(session.SaverWindows().empty());
  EXPECT_TRUE(session.client().PointerShown());
}

INSTANTIATE_TEST_SUITE_P(Signals, IdleX11SignalTest, testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST(IdleX11, ASignalBeforeAnyIdlePeriodEndsIt) {
  SaverSession session;
  auto idle = StartIdle(session, "10");
  // Its signal handling is in place before it takes the guard.
  ASSERT_TRUE(WaitUntil([&] { return IdleGuardHeld(session) || !idle->Running(); }))
      << idle->Stderr();
  idle->Signal(SIGTERM);
  EXPECT_EQ(idle->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
}

struct RefusedCase {
  std::vector<std::string> args;
  // DISPLAY and WAYLAND_DISPLAY: nullptr for the session's (none for
  // Wayland), "" for unset.
  const char* display;
  const char* wayland_display;
  const char* message;
};

class IdleX11RefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(IdleX11RefusedTest, EndsAtOnceWithOneLineAndStatusOne) {
  SaverSession session;
  Environment env = IdleEnv(session);
  const RefusedCase& c = GetParam();
  if (c.display != nullptr && *c.display == '\0') env.Unset("DISPLAY");
  if (c.display != nullptr && *c.display != '\0') env.Set("DISPLAY", c.display);
  env.Unset("WAYLAND_DISPLAY");
  if (c.wayland_display != nullptr && *c.wayland_display != '\0') {
    env.Set("WAYLAND_DISPLAY", c.wayland_display);
  }
  ChildProcess idle(ZELVAR_EXE, c.args, env);
  EXPECT_EQ(idle.WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_EQ(idle.Stderr(), std::string("zelvar: ") + c.message + "\n");
  EXPECT_TRUE(session.SaverWindows().empty());
}

constexpr const char* kDurationMessage =
    "--idle takes one duration: minutes (10) or a whole number with s or m (90s, 10m)";

INSTANTIATE_TEST_SUITE_P(
    Cases, IdleX11RefusedTest,
    testing::Values(RefusedCase{{"--idle", "0"}, nullptr, nullptr, kDurationMessage},
                    RefusedCase{{"--idle", "5h"}, nullptr, nullptr, kDurationMessage},
                    RefusedCase{{"--idle", "-3"}, nullptr, nullptr, kDurationMessage},
                    RefusedCase{{"--idle", "10", "extra"}, nullptr, nullptr, kDurationMessage},
                    // Past the longest: the line names it.
                    RefusedCase{{"--idle", "71583m"},
                                nullptr,
                                nullptr,
                                "--idle 71583m is past the longest duration, 71582m (4294967s)"},
                    RefusedCase{{"--idle", "99999999999999999999s"},
                                nullptr,
                                nullptr,
                                "--idle 99999999999999999999s is past the longest duration, 71582m "
                                "(4294967s)"},
                    // Nothing to watch: named, each source.
                    RefusedCase{
                        {"--idle", "10"},
                        "",
                        nullptr,
                        "no idle time to watch: no session bus; WAYLAND_DISPLAY is not set; "
                        "DISPLAY is not set"},
                    // Names from the environment stay on their line, escapes and all.
                    RefusedCase{{"--idle", "10"},
                                "\x1b[2J\nzelvar: forged:9",
                                "w\x9b"
                                "1\r",
                                "no idle time to watch: no session bus; cannot reach the Wayland "
                                "compositor \"w\\x9b1\\x0d\"; cannot open display "
                                "\"\\x1b[2J\\x0azelvar: forged:9\""}),
    // The case's arguments after --idle and the environment it changes, as
    // a test name (letters and digits only).
    [](const testing::TestParamInfo<RefusedCase>& param_info) {
      std::string name = std::to_string(param_info.index) + "_";
      for (std::size_t i = 1; i < param_info.param.args.size(); ++i) {
        for (const char c : param_info.param.args[i]) {
          if (std::isalnum(static_cast<unsigned char>(c)) != 0) name += c;
        }
        name += '_';
      }
      if (param_info.param.display != nullptr)
        name += *param_info.param.display == '\0' ? "NoDisplay" : "Display";
      if (param_info.param.wayland_display != nullptr) name += "Wayland";
      return name;
    });

}  // namespace
}  // namespace zelvar::xtest
