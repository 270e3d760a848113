// One full-screen saver at a time, per user: the guard held by a running
// saver turns the next one away, and is gone with the process however it ends.

#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/linux/named_guard.h"
#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

// GoogleTest builds a new fixture for each test, so every test gets a session of its own and no
// saver or window carries over from the one before.
class SingleInstanceTest : public testing::Test {
 protected:
  SaverSession session_;
};

// The parameter is the switch given to the second saver; the first is started with /s in both
// cases.
class SecondSaverTest : public testing::TestWithParam<const char*> {
 protected:
  SaverSession session_;
};

TEST_P(SecondSaverTest, EndsAtOnceWithStatusZeroAndNoWindow) {
  auto first = session_.Start({"/s"});
  ASSERT_TRUE(session_.WaitForRain()) << first->Stderr();

  // Every window created from now on is reported to the test.
  Display* display = session_.client().display();
  // On the root window this mask reports its direct children, that is, top-level windows. It is
  // selected only after the first saver shows its rain, so that saver's own start is not counted.
  XSelectInput(display, session_.client().root(), SubstructureNotifyMask);
  // True throws away the events already queued, so the count below starts from nothing.
  XSync(display, True);

  auto second = session_.Start({GetParam()});
  EXPECT_EQ(second->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(second->Stderr(), "");
  // The second saver has ended by now, so this round trip brings in whatever the server still had
  // to report. Without it an empty queue would not prove that no window was made.
  XSync(display, False);
  int created = 0;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    // Maps, moves and destroys arrive under the same mask; only creations count, so a window that
    // was made and closed again would still be caught.
    created += event.type == CreateNotify ? 1 : 0;
  }
  EXPECT_EQ(created, 0);

  EXPECT_TRUE(first->Running());
  EXPECT_EQ(session_.SaverWindows().size(), 1u);
  session_.client().TapKey(XK_q);
  EXPECT_EQ(first->WaitOrKill(kPatience).Describe(), "exit 0");
}

// The password switch runs the same saver, behind the same guard.
INSTANTIATE_TEST_SUITE_P(Switches, SecondSaverTest, testing::Values("/s", "/a"),
                         [](const testing::TestParamInfo<const char*>& param_info) {
                           // The character after the slash picks the name: "/s" gives Run, "/a"
                           // gives Password.
                           return std::string(param_info.param[1] == 's' ? "Run" : "Password");
                         });

TEST_F(SingleInstanceTest, ANewSaverRunsAfterTheFirstHasEnded) {
  auto first = session_.Start({"/s"});
  ASSERT_TRUE(session_.WaitForRain()) << first->Stderr();
  session_.client().TapKey(XK_q);
  ASSERT_EQ(first->WaitOrKill(kPatience).Describe(), "exit 0");

  auto next = session_.Start({"/s"});
  EXPECT_TRUE(session_.WaitForRain()) << next->Stderr();
  session_.client().TapKey(XK_q);
  EXPECT_EQ(next->WaitOrKill(kPatience).Describe(), "exit 0");
}

TEST_F(SingleInstanceTest, ANewSaverRunsAfterTheFirstWasKilled) {
  auto first = session_.Start({"/s"});
  ASSERT_TRUE(session_.WaitForRain()) << first->Stderr();
  // SIGKILL cannot be caught, so the saver runs no clean-up here; the guard has to go with the
  // process itself.
  first->Signal(SIGKILL);
  ASSERT_EQ(first->WaitOrKill(kPatience).Describe(), "signal 9");
  // The server may notice the lost connection a little after the process is gone. Waiting for its
  // windows to vanish keeps the next WaitForRain from being met by the dead saver's picture.
  ASSERT_TRUE(WaitUntil([&] { return session_.SaverWindows().empty(); }));

  auto next = session_.Start({"/s"});
  EXPECT_TRUE(session_.WaitForRain()) << next->Stderr();
  session_.client().TapKey(XK_q);
  EXPECT_EQ(next->WaitOrKill(kPatience).Describe(), "exit 0");
}

TEST_F(SingleInstanceTest, OfSeveralStartedAtOnceExactlyOneRuns) {
  constexpr int kStarted = 4;
  std::vector<std::unique_ptr<ChildProcess>> savers;
  for (int i = 0; i < kStarted; ++i) savers.push_back(session_.Start({"/s"}));

  int turned_away = 0;
  ASSERT_TRUE(WaitUntil([&] {
    // Each poll counts afresh, since the same ended savers are seen again every time. With four
    // started the wait is over at exactly three ended; if all four ended it would fail.
    turned_away = 0;
    for (auto& saver : savers) turned_away += saver->Running() ? 0 : 1;
    return turned_away == kStarted - 1;
  }));
  ASSERT_TRUE(session_.WaitForRain());
  // The three losers may end before the winner has drawn anything. The rain and two more ticks
  // show that the one left really runs, and the recount below would find it missing if it had
  // ended meanwhile.
  ASSERT_TRUE(session_.WaitForTwoTicks());
  int running = 0;
  for (auto& saver : savers) {
    if (saver->Running()) {
      ++running;
    } else {
      EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
    }
  }
  EXPECT_EQ(running, 1);
  EXPECT_EQ(session_.SaverWindows().size(), 1u);

  session_.client().TapKey(XK_q);
  for (auto& saver : savers) EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
}

// Another user (`nobody`) holding the guard's socket name: a child of this
// test that binds it and listens until it is killed. Root only.
class OtherUsersName {
 public:
  // Returns only after the child has reported over the pipe, so by then the name is either held or
  // held() is false. The child never returns into the test: it pauses until killed, or exits at
  // once if a step failed.
  explicit OtherUsersName(const std::string& socket_name) {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // Copying from the second byte leaves the first one zero, which puts the name in Linux's
      // abstract socket namespace: no file is made, and the name is free again once the socket is
      // closed. The length given to bind counts that zero and the name's bytes exactly, because
      // trailing zeros would be part of an abstract name.
      std::memcpy(address.sun_path + 1, socket_name.data(), socket_name.size());
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      // The order matters: groups go first and the user id last, since without root the group
      // calls would be refused. Binding and listening come after the switch, so the socket belongs
      // to the other user. The && chain stops at the first failure.
      const bool held =
          setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
          setresuid(kNobody, kNobody, kNobody) == 0 &&
          bind(fd, reinterpret_cast<const sockaddr*>(&address),
               static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socket_name.size())) ==
              0 &&
          listen(fd, 1) == 0;
      const char byte = held ? 1 : 0;
      [[maybe_unused]] const ssize_t written = write(ready[1], &byte, 1);
      while (held) pause();
      _exit(1);
    }
    // With the parent's write end closed, a child that dies before writing gives end of file, and
    // read returns 0 instead of blocking; held_ is then false.
    close(ready[1]);
    char byte = 0;
    held_ = read(ready[0], &byte, 1) == 1 && byte == 1;
    close(ready[0]);
  }
  ~OtherUsersName() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // A copy would kill and reap the same child a second time.
  OtherUsersName(const OtherUsersName&) = delete;
  OtherUsersName& operator=(const OtherUsersName&) = delete;

  bool held() const { return held_; }

  static constexpr uid_t kNobody = 65534;

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

// The socket name of the guard `guard` for a program started with `env`.
std::string SocketNameFor(const Environment& env,
                          const std::string& guard = "ScreensaverSemaphore") {
  // Copies the value into a string, because the pointer from getenv may not outlive the setenv
  // calls below.
  const auto saved = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::optional<std::string> runtime = saved("XDG_RUNTIME_DIR");
  const std::optional<std::string> tmpdir = saved("TMPDIR");
  const auto set = [](const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  };
  set("XDG_RUNTIME_DIR", env.Get("XDG_RUNTIME_DIR"));
  set("TMPDIR", env.Get("TMPDIR"));
  // The name is worked out in this process, so the two folder variables take the program's values
  // for this call and the test's own are put back after it. A variable missing from env is unset
  // rather than left as the test has it.
  const std::string name = platform::GuardSocketName(guard).value();
  set("XDG_RUNTIME_DIR", runtime);
  set("TMPDIR", tmpdir);
  return name;
}

enum class TemporaryFolder {
  Fresh,         // ${TMPDIR}/zelvar-<uid> can be made
  OtherUsers,    // another user made it first
  CannotBeMade,  // as on a read-only /tmp
};

struct GuardCase {
  const char* name;
  bool name_taken;  // by another user, before any saver starts
  bool runtime_folder;
  TemporaryFolder temporary;
  bool guarded;  // else: both run, each saying so in one line
};

// GoogleTest finds this by its name and prints the case's name instead of the struct's bytes.
void PrintTo(const GuardCase& c, std::ostream* out) {
  *out << c.name;
}

class HostileGuardTest : public testing::TestWithParam<GuardCase> {
 protected:
  SaverSession session_;
};

// Another user can neither turn the guard off while the user has a private
// folder for it, nor make every saver end; where no guard at all can be had,
// each saver says so and runs.
TEST_P(HostileGuardTest, OneSaverAtATimeOrALineSayingWhyNot) {
  const GuardCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  TempDir temporary;
  Environment env = session_.Env();
  if (!c.runtime_folder) env.Unset("XDG_RUNTIME_DIR");
  // A folder whose parent is missing cannot be made even by root, whereas permission bits would
  // not stop root, as whom this test runs.
  const std::string base = c.temporary == TemporaryFolder::CannotBeMade
                               ? temporary.path() + "/missing/folder"
                               : temporary.path();
  env.Set("TMPDIR", base);
  if (c.temporary == TemporaryFolder::OtherUsers) {
    const std::string folder = base + "/zelvar-" + std::to_string(geteuid());
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Mode 0700 with another owner is what the program finds at the folder it would use itself,
    // here zelvar-0 as the test runs as root.
    ASSERT_EQ(chown(folder.c_str(), OtherUsersName::kNobody, OtherUsersName::kNobody), 0);
  }
  std::unique_ptr<OtherUsersName> squatter;
  if (c.name_taken) {
    // Must come after the changes to env, since the name is computed from its folder variables,
    // and before the first saver starts.
    squatter = std::make_unique<OtherUsersName>(SocketNameFor(env));
    ASSERT_TRUE(squatter->held());
  }

  auto first = std::make_unique<ChildProcess>(ZELVAR_EXE, std::vector<std::string>{"/s"}, env);
  // The second saver starts only once the first one shows rain, so it is clear which of them
  // should be turned away.
  ASSERT_TRUE(session_.WaitForRain()) << first->Stderr();
  auto second = std::make_unique<ChildProcess>(ZELVAR_EXE, std::vector<std::string>{"/s"}, env);
  const std::string line =
      "zelvar: no single-instance guard (its socket name is held by another user or cannot be "
      "bound, and no private folder can hold its lock file): another saver may run beside this "
      "one\n";
  if (c.guarded) {
    EXPECT_EQ(second->WaitOrKill(kPatience).Describe(), "exit 0");
    EXPECT_EQ(second->Stderr(), "");
    EXPECT_TRUE(first->Running());
    EXPECT_EQ(first->Stderr(), "");
    session_.client().TapKey(XK_q);
    EXPECT_EQ(first->WaitOrKill(kPatience).Describe(), "exit 0");
  } else {
    // The first saver already shows its rain, so its line is compared directly; the second has
    // only just been started and is polled.
    EXPECT_EQ(first->Stderr(), line);
    EXPECT_TRUE(WaitUntil([&] { return second->Stderr() == line; })) << second->Stderr();
    EXPECT_TRUE(WaitUntil([&] { return session_.SaverWindows().size() == 2; }));
    for (auto* saver : {first.get(), second.get()}) {
      saver->Signal(SIGTERM);
      EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
    }
  }
}

// A guard is lost only when every way to it is closed. A taken name alone leaves the runtime
// folder or a fresh temporary one, and an unusable temporary folder alone leaves the socket name;
// the last case takes the name and the temporary folder and has no runtime folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileGuardTest,
    testing::Values(
        GuardCase{"NameTakenWithARuntimeFolder", true, true, TemporaryFolder::Fresh, true},
        GuardCase{"NameTakenWithoutARuntimeFolder", true, false, TemporaryFolder::Fresh, true},
        GuardCase{"TemporaryFolderTaken", false, false, TemporaryFolder::OtherUsers, true},
        GuardCase{"TemporaryFolderCannotBeMade", false, false, TemporaryFolder::CannotBeMade, true},
        GuardCase{"NameAndTemporaryFolderTaken", true, false, TemporaryFolder::OtherUsers, false}),
    [](const testing::TestParamInfo<GuardCase>& param_info) { return param_info.param.name; });

// --idle has a guard of its own; where another user holds everything it
// could be had with, --idle says so in the saver's one line and runs.
TEST(HostileIdleGuardTest, NoGuardPossibleIsOneLineAndIdleRuns) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  SaverSession session;
  TempDir temporary;
  Environment env = session.Env();
  // With no session bus and no Wayland display, the X server is what --idle has left to take the
  // idle time from.
  env.Unset("XDG_RUNTIME_DIR").Unset("DBUS_SESSION_BUS_ADDRESS").Unset("WAYLAND_DISPLAY");
  env.Set("TMPDIR", temporary.path());
  const std::string folder = temporary.path() + "/zelvar-" + std::to_string(geteuid());
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(chown(folder.c_str(), OtherUsersName::kNobody, OtherUsersName::kNobody), 0);
  // Only the idle guard's name is taken. The saver that --idle starts uses the other name, which
  // stays free, so exactly one line is expected below.
  OtherUsersName squatter(SocketNameFor(env, "ZelvarIdle"));
  ASSERT_TRUE(squatter.held());

  ChildProcess idle(ZELVAR_EXE, {"--idle", "1s"}, env);
  ASSERT_TRUE(session.WaitForRain()) << idle.Stderr();
  EXPECT_EQ(idle.Stderr(),
            "zelvar: no single-instance guard (its socket name is held by another user or cannot "
            "be bound, and no private folder can hold its lock file): another saver may run "
            "beside this one\n");
  idle.Signal(SIGTERM);
  EXPECT_EQ(idle.WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
}

}  // namespace
}  // namespace zelvar::xtest
