// The saver under a limit of its address space (ulimit -v) on headless sway
// with three outputs: a buffer that cannot be had is said once, in one line,
// and the rain goes on where it fits; where it fits nowhere the program ends
// with status 1.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/wayland/harness/sway_session.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using namespace std::chrono_literals;
using xtest::kPatience;
using xtest::WaitUntil;

constexpr const char* kSmall = "640x480";
constexpr const char* kLarge = "3840x2160";  // one buffer: 31.6 MiB
// Room above what the saver takes on three small outputs: well short of one
// large buffer.
constexpr long kRoomKib = 16 * 1024;

// The program's address space now, in KiB.
long VmSizeKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
  }
  return 0;
}

class MemoryLimitTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!sway_.skip_reason().empty()) GTEST_SKIP() << sway_.skip_reason();
    prlimit_ = xtest::FindOnPath("prlimit", Environment());
    if (prlimit_.empty()) GTEST_SKIP() << "prlimit is not installed";
    ASSERT_FALSE(sway_.AddOutput().empty());
    ASSERT_FALSE(sway_.AddOutput().empty());
    outputs_ = sway_.Outputs();
    ASSERT_EQ(outputs_.size(), 3u);
    for (std::size_t i = 0; i < outputs_.size(); ++i) SetMode(i, kSmall);
    // What the saver takes with rain on three small outputs.
    auto saver = sway_.StartRain();
    std::this_thread::sleep_for(1s);
    base_kib_ = VmSizeKib(saver->pid());
    ASSERT_GT(base_kib_, 0);
    Quit(*saver);
  }

  void SetMode(std::size_t output, const char* mode) {
    const std::string reply = sway_.Swaymsg({"output", outputs_[output], "mode", mode, "pos",
                                             std::to_string(4000 * static_cast<int>(output)), "0"});
    ASSERT_NE(reply.find("\"success\": true"), std::string::npos) << reply;
  }

  std::unique_ptr<ChildProcess> StartLimited(long kib) {
    return sway_.Start(prlimit_, {"--as=" + std::to_string(kib * 1024), ZELVAR_EXE, "/s"});
  }

  void Quit(ChildProcess& saver) {
    ASSERT_TRUE(sway_.Type({"q"}));
    EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(), "exit 0");
  }

  SwaySession sway_;
  std::string prlimit_;
  std::vector<std::string> outputs_;
  long base_kib_ = 0;
};

TEST_F(MemoryLimitTest, ALargeOutputWithoutBuffersIsSaidOnceAndTheOthersGetRain) {
  SetMode(2, kLarge);
  auto saver = StartLimited(base_kib_ + kRoomKib);
  const bool rain = WaitUntil([&] {
    if (!saver->Running()) return true;
    for (std::size_t i = 0; i < 2; ++i) {
      const auto shot = sway_.Screenshot(outputs_[i]);
      if (!shot || CountRainPixels(*shot) == 0) return false;
    }
    return true;
  });
  ASSERT_TRUE(rain && saver->Running()) << saver->Stderr().substr(0, 2000);
  // Thirty ticks more: no second line however often the rain draws.
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(saver->Stderr(), "zelvar: cannot map shared memory: Cannot allocate memory\n");
  Quit(*saver);
}

// As every error that ends the program, this one is shown in the error
// box too (small enough to fit); dismissed, the program ends with status 1.
TEST_F(MemoryLimitTest, NoOutputToDrawOnEndsWithStatusOne) {
  for (std::size_t i = 0; i < outputs_.size(); ++i) SetMode(i, kLarge);
  auto saver = StartLimited(base_kib_ + kRoomKib);
  const std::string expected =
      "zelvar: cannot map shared memory: Cannot allocate memory\n"
      "zelvar: Application Error: cannot draw on any output (cannot map shared memory: Cannot "
      "allocate memory)\n";
  EXPECT_TRUE(WaitUntil([&] { return !saver->Running() || saver->Stderr() == expected; }))
      << saver->Stderr();
  ASSERT_TRUE(sway_.Type({"-k", "Return"}));
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_EQ(saver->Stderr(), expected);
}

}  // namespace
}  // namespace zelvar::wtest
