// The full-screen saver and the session's lock, with stand-ins for the
// services that tell it (GNOME's and the freedesktop screen saver on a
// private session bus, logind on a private system bus): a lock or blank
// from any of them ends the saver, a saver started while locked ends at
// once, signals from anyone but a service's owner change nothing, a host's
// saver is left alone, and --idle starts no saver while locked and waits
// for a fresh idle period after the unlock.

// GoogleTest (through the fixture) before Xlib's headers.
#include "tests/x11/saver_fixture.h"
// clang-format off
#include <X11/extensions/scrnsaver.h>
// clang-format on

#include "tests/x11/harness/session_buses.h"

namespace zelvar::xtest {
namespace {

using std::chrono::milliseconds;

// The saver's session: its X server and the buses.
struct LockSession {
  explicit LockSession(const std::string& start = "") : buses(start) {}

  Environment Env() {
    Environment env = saver.Env();
    return buses.Apply(env);
  }
  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args) {
    return std::make_unique<ChildProcess>(ZELVAR_EXE, args, Env());
  }

  SaverSession saver;
  SessionBuses buses;
};

#define SKIP_WITHOUT_BUSES(session)                \
  if (!(session).buses.skip_reason().empty()) {    \
    GTEST_SKIP() << (session).buses.skip_reason(); \
  }

// What each source sends when the session locks or blanks.
constexpr const char* kLockActions[] = {
    "gnome-on",        // GNOME's shield (ActiveChanged)
    "kde-on",          // the freedesktop service on /ScreenSaver (KDE)
    "freedesktop-on",  // the same on /org/freedesktop/ScreenSaver
    "logind-lock",     // logind asks the session to lock
    "hint-on",         // logind's LockedHint
};

TEST(SessionLock, EachSourceEndsTheSaverAndNoOtherSenderDoes) {
  for (const char* action : kLockActions) {
    SCOPED_TRACE(action);
    LockSession session;
    SKIP_WITHOUT_BUSES(session);
    auto saver = session.Start({"/s"});
    ASSERT_TRUE(session.saver.WaitForRain()) << saver->Stderr();
    // Every lock signal, and a name change claiming the services, from a
    // client that owns none of them.
    session.buses.Do("spoof");
    ASSERT_TRUE(session.saver.WaitForTwoTicks());
    ASSERT_TRUE(saver->Running()) << "a signal from a stranger ended the saver";
    session.buses.Do(action);
    EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0") << saver->Stderr();
    EXPECT_TRUE(session.saver.SaverWindows().empty());
    EXPECT_TRUE(session.saver.client().PointerShown());
    EXPECT_EQ(saver->Stderr(), "");
  }
}

TEST(SessionLock, ASaverStartedWhileLockedEndsAtOnce) {
  for (const char* start : {"gnome-on", "hint-on"}) {
    SCOPED_TRACE(start);
    LockSession session(start);
    SKIP_WITHOUT_BUSES(session);
    auto saver = session.Start({"/s"});
    EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0") << saver->Stderr();
    EXPECT_TRUE(session.saver.SaverWindows().empty());
  }
}

// With XDG_SESSION_ID, logind's session is that one, not the one logind
// would find by process: another session's lock changes nothing.
TEST(SessionLock, LogindsSessionIsTheOneXdgSessionIdNames) {
  LockSession session;
  SKIP_WITHOUT_BUSES(session);
  Environment env = session.Env();
  env.Set("XDG_SESSION_ID", "c2");
  ChildProcess saver(ZELVAR_EXE, {"/s"}, env);
  ASSERT_TRUE(session.saver.WaitForRain()) << saver.Stderr();
  session.buses.Do("logind-lock");
  ASSERT_TRUE(session.saver.WaitForTwoTicks());
  ASSERT_TRUE(saver.Running()) << "another session's lock ended the saver";
  session.buses.Do("logind-lock-c2");
  EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(), "exit 0") << saver.Stderr();
}

TEST(SessionLock, AHostsSaverIsLeftAlone) {
  LockSession session;
  SKIP_WITHOUT_BUSES(session);
  // On the root window, as a locker that hosts the saver would run it.
  auto saver = session.Start({"--root"});
  ASSERT_TRUE(WaitUntil([&] {
    return CountLitPixels(session.saver.client().GrabScreen()) > 0 || !saver->Running();
  }));
  for (const char* action : kLockActions) session.buses.Do(action);
  ASSERT_TRUE(session.saver.WaitForTwoTicks());
  EXPECT_TRUE(saver->Running()) << saver->Stderr();
}

// How long the X server has seen no input.
milliseconds ServerIdle(XClient& client) {
  XScreenSaverInfo info{};
  XScreenSaverQueryInfo(client.display(), DefaultRootWindow(client.display()), &info);
  return milliseconds(info.idle);
}

// Records every top-level window made from here on, so that even a saver
// that ended at once by itself (its own lock watch) is seen.
void WatchWindowsMade(XClient& client) {
  XSelectInput(client.display(), DefaultRootWindow(client.display()), SubstructureNotifyMask);
  XSync(client.display(), False);
}

// Whether a window above the others (the saver's is override-redirect) was
// made since the last call.
bool SaverWindowMade(XClient& client) {
  bool made = false;
  while (XPending(client.display()) > 0) {
    XEvent event;
    XNextEvent(client.display(), &event);
    made = made || (event.type == CreateNotify && event.xcreatewindow.override_redirect);
  }
  return made;
}

// Waits until the server has been idle for `span` while no saver window was
// made; true when none was.
bool NoSaverUntilIdleFor(SaverSession& session, milliseconds span) {
  bool made = false;
  WaitUntil([&] {
    made = made || SaverWindowMade(session.client());
    return made || ServerIdle(session.client()) >= span;
  });
  return !made && !SaverWindowMade(session.client());
}

TEST(SessionLock, IdleStartsNoSaverWhileLockedAndWaitsForAFreshPeriodAfter) {
  LockSession session("gnome-on");
  SKIP_WITHOUT_BUSES(session);
  // The duration's idle periods pass several times over while locked.
  session.saver.client().MoveTo(5, 5);
  WatchWindowsMade(session.saver.client());
  auto idle = session.Start({"--idle", "1s"});
  EXPECT_TRUE(NoSaverUntilIdleFor(session.saver, milliseconds(3000))) << "a saver under the lock";
  // Unlocked without input (the idle period went on under the lock): that
  // period is spent.
  session.buses.Do("gnome-off");
  EXPECT_TRUE(NoSaverUntilIdleFor(session.saver, milliseconds(5000)))
      << "the period the lock came in started a saver";
  // The user is back, then idle again: the rain.
  session.saver.client().MoveTo(50, 50);
  ASSERT_TRUE(session.saver.WaitForRain()) << idle->Stderr();
  // The lock ends it, and --idle goes on.
  session.buses.Do("logind-lock");
  EXPECT_TRUE(WaitUntil([&] { return session.saver.SaverWindows().empty(); }));
  EXPECT_TRUE(idle->Running()) << idle->Stderr();
  EXPECT_EQ(idle->Stderr(), "");
}

}  // namespace
}  // namespace zelvar::xtest
