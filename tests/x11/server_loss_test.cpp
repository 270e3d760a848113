// An X server that goes away (a crash, a logout) ends the saver at once,
// with an ordinary exit rather than a hang or a core dump.

#include <signal.h>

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

}  // namespace
}  // namespace zelvar::xtest
