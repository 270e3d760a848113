// An X server that goes away (a crash, a logout) ends the saver at once,
// with an ordinary exit rather than a hang or a core dump.

#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

class ServerLossTest : public testing::TestWithParam<int> {};

TEST_P(ServerLossTest, EndsTheSaverWithAnOrdinaryExit) {
  auto session = std::make_unique<SaverSession>();
  auto saver = session->Start({"/s"});
  ASSERT_TRUE(session->WaitForRain()) << saver->Stderr();

  session->Disconnect();
  session->server().Kill(GetParam());
  const std::optional<ExitStatus> status = saver->WaitFor(kPatience);
  ASSERT_TRUE(status) << "still running after the server went away";
  EXPECT_TRUE(status->exited) << status->Describe();
  EXPECT_NE(status->code, 0);
  EXPECT_FALSE(status->core_dumped);
  EXPECT_NE(saver->Stderr().find("lost the connection to the X server"), std::string::npos)
      << saver->Stderr();
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerLossTest, testing::Values(SIGKILL, SIGTERM),
                         [](const testing::TestParamInfo<int>& param_info) {
                           return std::string(param_info.param == SIGKILL ? "Killed"
                                                                          : "Terminated");
                         });

// The children of `pid` now, from /proc.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child = 0; list >> child;) children.push_back(child);
  return children;
}

// Whether `pid` has ended (gone, or a zombie nobody has reaped yet).
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t after = line.rfind(')');
  return after == std::string::npos || line.substr(after + 2, 1) == "Z";
}

// Under --idle too: Xlib's own line would carry no prefix, and its exit would
// leave the saver --idle started behind.
TEST(IdleServerLossTest, EndsIdleAndItsSaverWithItsOwnLine) {
  auto session = std::make_unique<SaverSession>();
  Environment env = session->Env();
  env.Unset("DBUS_SESSION_BUS_ADDRESS").Unset("WAYLAND_DISPLAY");
  ChildProcess idle(ZELVAR_EXE, {"--idle", "1s"}, env);
  ASSERT_TRUE(session->WaitForRain()) << idle.Stderr();
  const std::vector<pid_t> savers = ChildrenOf(idle.pid());
  ASSERT_EQ(savers.size(), 1u);

  session->Disconnect();
  session->server().Kill(SIGKILL);
  EXPECT_EQ(idle.WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_TRUE(WaitUntil([&] { return Ended(savers[0]); }));
  // The saver shares --idle's standard error and says the same of its own
  // connection: one line each, each the program's.
  std::istringstream lines(idle.Stderr());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_EQ(line, "zelvar: lost the connection to the X server");
  }
  EXPECT_GE(count, 1);
  EXPECT_LE(count, 2) << idle.Stderr();
}

}  // namespace
}  // namespace zelvar::xtest
