// An X server that takes the connection and never answers (hung, or stopped
// with SIGSTOP): every mode waits a few seconds for it, then says so in one
// line and ends with status 1; a termination signal ends the program by
// that signal at any moment, also while Xlib waits for the server.

#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/x11/harness/silent_x_server.h"
#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

struct SilentCase {
  const char* name;
  std::vector<std::string> args;
  // The line, with DISPLAY written as %s.
  const char* line;
};

void PrintTo(const SilentCase& c, std::ostream* out) {
  *out << c.name;
}

std::string WithDisplay(const std::string& line, const std::string& display) {
  const std::size_t at = line.find("%s");
  return line.substr(0, at) + display + line.substr(at + 2);
}

class SilentServerTest : public testing::TestWithParam<SilentCase> {
 protected:
  Environment Env() const {
    Environment env = ProgramEnvironment(silent_.display_name(), runtime_.path());
    env.Unset("WAYLAND_DISPLAY").Unset("DBUS_SESSION_BUS_ADDRESS").Unset("ZELVAR_BACKEND");
    return env;
  }

  SilentXServer silent_;
  TempDir runtime_;
};

TEST_P(SilentServerTest, GivesUpOnItWithOneLine) {
  ChildProcess program(ZELVAR_EXE, GetParam().args, Env());
  EXPECT_EQ(program.WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_EQ(program.Stderr(), WithDisplay(GetParam().line, silent_.display_name()));
  EXPECT_GE(silent_.accepted(), 1);
}

TEST_P(SilentServerTest, ASignalWhileItWaitsEndsTheProgramByIt) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const int before = silent_.accepted();
    ChildProcess program(ZELVAR_EXE, GetParam().args, Env());
    ASSERT_TRUE(WaitUntil([&] { return silent_.accepted() > before || !program.Running(); }));
    program.Signal(signal);
    EXPECT_EQ(program.WaitOrKill(kPatience).Describe(), "signal " + std::to_string(signal));
    EXPECT_EQ(program.Stderr(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SilentServerTest,
    testing::Values(
        SilentCase{"Saver",
                   {"/s"},
                   "zelvar: cannot show the saver full screen: WAYLAND_DISPLAY is not set, and no "
                   "X server (the X server \"%s\" did not answer within 5 s)\n"},
        SilentCase{"About",
                   {"/c"},
                   "zelvar: cannot show the About window: WAYLAND_DISPLAY is not set, and no X "
                   "server (the X server \"%s\" did not answer within 5 s)\n"},
        SilentCase{
            "Preview", {"/p", "zz"}, "zelvar: the X server \"%s\" did not answer within 5 s\n"},
        SilentCase{"Idle",
                   {"--idle", "10s"},
                   "zelvar: no idle time to watch: no session bus; WAYLAND_DISPLAY is not set; the "
                   "X server \"%s\" did not answer within 5 s\n"}),
    [](const testing::TestParamInfo<SilentCase>& param_info) { return param_info.param.name; });

// A real server stopped under a running program: the signal still ends it,
// by that signal, though its clean-up cannot reach the server.
class StoppedServerTest : public testing::Test {
 protected:
  void Stop() {
    ASSERT_EQ(kill(session_.server().pid(), SIGSTOP), 0);
    stopped_ = true;
  }
  void TearDown() override {
    if (stopped_) kill(session_.server().pid(), SIGCONT);
  }

  SaverSession session_;
  bool stopped_ = false;
};

TEST_F(StoppedServerTest, ASignalEndsTheSaverByIt) {
  auto saver = session_.Start({"/s"});
  ASSERT_TRUE(session_.WaitForRain()) << saver->Stderr();
  Stop();
  saver->Signal(SIGTERM);
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
}

TEST_F(StoppedServerTest, ASignalEndsIdleAndItsSaverByIt) {
  Environment env = session_.Env();
  env.Unset("DBUS_SESSION_BUS_ADDRESS").Unset("WAYLAND_DISPLAY");
  ChildProcess idle(ZELVAR_EXE, {"--idle", "1s"}, env);
  ASSERT_TRUE(session_.WaitForRain()) << idle.Stderr();
  Stop();
  idle.Signal(SIGTERM);
  EXPECT_EQ(idle.WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
  kill(session_.server().pid(), SIGCONT);
  stopped_ = false;
  // Its saver went with it: the server, running again, shows no saver.
  EXPECT_TRUE(WaitUntil([&] { return session_.SaverWindows().empty(); }));
}

}  // namespace
}  // namespace zelvar::xtest
