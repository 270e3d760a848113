// `zelvar --stop`: ends this user's running full-screen saver and returns
// only once it is gone; status 0 when none runs; nobody else can stop it
// through its guard socket, and it talks to no other user's listener.

#include <pwd.h>
#include <signal.h>
#include <stddef.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/linux/named_guard.h"
#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

std::unique_ptr<ChildProcess> StartStop(const SaverSession& session) {
  return std::make_unique<ChildProcess>(ZELVAR_EXE, std::vector<std::string>{"--stop"},
                                        session.Env());
}

TEST(Stop, EndsTheRunningSaverAndReturnsOnceItIsGone) {
  SaverSession session;
  auto saver = session.Start({"/s"});
  ASSERT_TRUE(session.WaitForRain()) << saver->Stderr();
  auto stop = StartStop(session);
  EXPECT_EQ(stop->WaitOrKill(kPatience).Describe(), "exit 0") << stop->Stderr();
  // Already ended when --stop returned, and ended as a close ends it.
  const std::optional<ExitStatus> ended = saver->WaitFor(std::chrono::milliseconds(0));
  ASSERT_TRUE(ended) << "--stop returned while the saver still ran";
  EXPECT_EQ(ended->Describe(), "exit 0");
  EXPECT_TRUE(session.SaverWindows().empty());
  EXPECT_TRUE(session.client().PointerShown());
  EXPECT_EQ(stop->Stderr(), "");
}

TEST(Stop, NoSaverRunningIsStatusZero) {
  SaverSession session;
  for (int run = 0; run < 2; ++run) {
    auto stop = StartStop(session);
    EXPECT_EQ(stop->WaitOrKill(kPatience).Describe(), "exit 0");
    EXPECT_EQ(stop->Stderr(), "");
  }
  ChildProcess wrong(ZELVAR_EXE, {"--stop", "now"}, session.Env());
  EXPECT_EQ(wrong.WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_EQ(wrong.Stderr(), "zelvar: --stop takes no arguments\n");
}

// A saver that cannot take the request (stopped by SIGSTOP, as a hung one
// would be) is killed after the wait, so that a lock script's locker comes;
// a signal to --stop meanwhile ends --stop alone.
TEST(Stop, AHungSaverIsKilledAfterTheWaitAndASignalEndsTheWaitAlone) {
  SaverSession session;
  auto saver = session.Start({"/s"});
  ASSERT_TRUE(session.WaitForRain()) << saver->Stderr();
  saver->Signal(SIGSTOP);

  auto interrupted = StartStop(session);
  interrupted->Signal(SIGTERM);
  EXPECT_EQ(interrupted->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
  EXPECT_TRUE(saver->Running());

  auto stop = StartStop(session);
  EXPECT_EQ(stop->WaitOrKill(kPatience).Describe(), "exit 0") << stop->Stderr();
  const std::string said = stop->Stderr();
  EXPECT_EQ(said.rfind("zelvar: the saver did not end within ", 0), 0u) << said;
  EXPECT_NE(said.find("; killing it\n"), std::string::npos) << said;
  const std::optional<ExitStatus> ended = saver->WaitFor(std::chrono::milliseconds(0));
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->Describe(), "signal " + std::to_string(SIGKILL));
}

// The saver's guard socket as the program in `session` names it.
sockaddr_un GuardAddress(const SaverSession& session, socklen_t& length) {
  const std::optional<std::string> runtime = session.Env().Get("XDG_RUNTIME_DIR");
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string restore = saved != nullptr ? saved : "";
  setenv("XDG_RUNTIME_DIR", runtime->c_str(), 1);
  const std::optional<std::string> name = platform::GuardSocketName("ScreensaverSemaphore");
  if (saved != nullptr) {
    setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name->data(), name->size());
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name->size());
  return address;
}

// Runs `body` in a child process as `nobody`; its exit status.
template <typename Body>
int AsNobody(Body body) {
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return -1;
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(gid) != 0 || setuid(uid) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Stop, AnotherUsersRequestIsNotRead) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to be another user";
  SaverSession session;
  auto saver = session.Start({"/s"});
  ASSERT_TRUE(session.WaitForRain()) << saver->Stderr();
  socklen_t length = 0;
  const sockaddr_un address = GuardAddress(session, length);
  // The stranger's request: the saver drops the connection unread and runs on.
  const int result = AsNobody([&] {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) return 2;
    // The saver may have dropped it before the request is even sent.
    (void)!send(fd, "stop\n", 5, MSG_NOSIGNAL);
    char byte = 0;
    return recv(fd, &byte, 1, 0) <= 0 ? 0 : 4;
  });
  ASSERT_EQ(result, 0);
  ASSERT_TRUE(session.WaitForTwoTicks());
  EXPECT_TRUE(saver->Running()) << "another user stopped the saver";
  // Its own user still can.
  EXPECT_EQ(StartStop(session)->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_FALSE(saver->Running());
}

TEST(Stop, TalksToNoOtherUsersListener) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to be another user";
  SaverSession session;
  socklen_t length = 0;
  const sockaddr_un address = GuardAddress(session, length);
  // A stranger holds this user's guard name and would never close.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    if (setuid(65534) != 0) _exit(100);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd, 4) != 0) {
      _exit(101);
    }
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  auto stop = StartStop(session);
  EXPECT_EQ(stop->WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_NE(stop->Stderr().find("held by another user"), std::string::npos) << stop->Stderr();
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
}

}  // namespace
}  // namespace zelvar::xtest
