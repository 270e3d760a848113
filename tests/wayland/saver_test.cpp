// The rain as a real process on a headless sway with no X server: layer
// surfaces on every output, keys through a virtual keyboard (wtype), the
// pointer through the project's virtual pointer helper.

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/wayland/harness/sway_session.h"
#include "tests/wayland/harness/virtual_pointer.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using xtest::kPatience;
using xtest::WaitUntil;

class WaylandSaverTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!sway_.skip_reason().empty()) GTEST_SKIP() << sway_.skip_reason();
  }

  bool WaitForRainEverywhere() { return sway_.WaitForRainEverywhere(); }

  // Waits until the first output has changed twice: by then the saver has
  // handled everything that reached it before the call (its loop takes
  // input before the next tick).
  bool WaitForTwoTicks() {
    const std::string output = sway_.Outputs().front();
    for (int i = 0; i < 2; ++i) {
      const auto before = sway_.Screenshot(output);
      if (!before) return false;
      const bool changed = WaitUntil([&] {
        const auto now = sway_.Screenshot(output);
        return now && now->pixels != before->pixels;
      });
      if (!changed) return false;
    }
    return true;
  }

  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args) {
    return sway_.Start(ZELVAR_EXE, args);
  }

  std::unique_ptr<ChildProcess> StartRain() { return sway_.StartRain(); }

  SwaySession sway_;
};

TEST_F(WaylandSaverTest, CoversEveryOutputWithGreenRainOnBlack) {
  ASSERT_FALSE(sway_.AddOutput().empty());
  ASSERT_EQ(sway_.Outputs().size(), 2u);
  auto saver = StartRain();
  for (const std::string& output : sway_.Outputs()) {
    const auto shot = sway_.Screenshot(output);
    ASSERT_TRUE(shot);
    EXPECT_GT(CountLitPixels(*shot), 0) << output;
    EXPECT_EQ(CountOffGreenPixels(*shot), 0) << output;
  }
  ASSERT_TRUE(sway_.Type({"q"}));
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(saver->Stderr(), "");
}

TEST_F(WaylandSaverTest, AnOutputAddedWhileItRunsGetsRainToo) {
  auto saver = StartRain();
  const std::string added = sway_.AddOutput();
  ASSERT_FALSE(added.empty());
  EXPECT_TRUE(WaitUntil([&] {
    const auto shot = sway_.Screenshot(added);
    return shot && CountRainPixels(*shot) > 0;
  })) << saver->Stderr();
  const auto shot = sway_.Screenshot(added);
  ASSERT_TRUE(shot);
  EXPECT_EQ(CountOffGreenPixels(*shot), 0);
  // The new output's surface may take the keyboard from the first one: the
  // keyboard moving between the saver's own surfaces does not end it.
  ASSERT_TRUE(WaitForTwoTicks());
  ASSERT_TRUE(saver->Running()) << saver->Stderr();
  ASSERT_TRUE(sway_.Type({"q"}));
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
}

// The loop both Linux backends share keeps the tick log on Wayland too.
TEST_F(WaylandSaverTest, TheTickLogGetsALinePerTick) {
  char folder[] = "/tmp/zelvar-ticks-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  chmod(folder, 0777);  // the compositor's client may run as another user
  const std::string path = std::string(folder) + "/ticks";
  xtest::Environment env = sway_.ClientEnv();
  env.Set("ZELVAR_TICK_LOG", path);
  ChildProcess saver(ZELVAR_EXE, {"/s"}, env);
  ASSERT_TRUE(WaitForRainEverywhere()) << saver.Stderr();
  const auto lines = [&] {
    std::ifstream file(path);
    int count = 0;
    for (std::string line; std::getline(file, line);) {
      EXPECT_FALSE(line.empty());
      EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << line;
      ++count;
    }
    return count;
  };
  EXPECT_TRUE(WaitUntil([&] { return lines() >= 5; })) << lines();
  ASSERT_TRUE(sway_.Type({"q"}));
  EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(), "exit 0");
  std::remove(path.c_str());
  rmdir(folder);
}

TEST_F(WaylandSaverTest, ASecondSaverIsTurnedAway) {
  auto first = StartRain();
  auto second = Start({"/s"});
  EXPECT_EQ(second->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_TRUE(first->Running());
  ASSERT_TRUE(sway_.Type({"q"}));
  EXPECT_EQ(first->WaitOrKill(kPatience).Describe(), "exit 0");
}

TEST_F(WaylandSaverTest, TheCompositorGoingAwayEndsItWithStatusOne) {
  auto saver = StartRain();
  sway_.Stop();
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_NE(saver->Stderr().find("Wayland compositor"), std::string::npos) << saver->Stderr();
}

// A host stopping the saver (SIGTERM), Ctrl+C in its terminal (SIGINT) or a
// closed terminal (SIGHUP): a close, as from the system, then the end by
// that signal.
TEST_F(WaylandSaverTest, TerminationSignalsCloseItThenEndIt) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    auto saver = StartRain();
    saver->Signal(signal);
    EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(signal));
    EXPECT_EQ(saver->Stderr(), "");
  }
}

// wtype's arguments for one key, with modifiers held around it.
struct Keys {
  const char* name;
  std::vector<std::string> wtype;
};

void PrintTo(const Keys& keys, std::ostream* out) {
  *out << keys.name;
}

std::string KeysName(const testing::TestParamInfo<Keys>& param_info) {
  return param_info.param.name;
}

class WaylandKeyTest : public WaylandSaverTest, public testing::WithParamInterface<Keys> {};
using ClosingKeyTest = WaylandKeyTest;
using IgnoredKeyTest = WaylandKeyTest;

TEST_P(ClosingKeyTest, EndsTheSaverWithStatusZero) {
  auto saver = StartRain();
  ASSERT_TRUE(sway_.Type(GetParam().wtype));
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(saver->Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ClosingKeyTest,
    testing::Values(Keys{"q", {"q"}}, Keys{"ShiftQ", {"-M", "shift", "q", "-m", "shift"}},
                    Keys{"Escape", {"-k", "Escape"}}, Keys{"Return", {"-k", "Return"}},
                    Keys{"Space", {"-k", "space"}}, Keys{"BackSpace", {"-k", "BackSpace"}},
                    Keys{"CtrlC", {"-M", "ctrl", "c", "-m", "ctrl"}},
                    Keys{"AltF4", {"-M", "alt", "-k", "F4", "-m", "alt"}}),
    KeysName);

TEST_P(IgnoredKeyTest, LeavesTheSaverRunning) {
  auto saver = StartRain();
  ASSERT_TRUE(sway_.Type(GetParam().wtype));
  EXPECT_TRUE(WaitForTwoTicks());
  EXPECT_TRUE(saver->Running());
  // Still listening: a character key ends it as usual.
  ASSERT_TRUE(sway_.Type({"q"}));
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, IgnoredKeyTest,
    testing::Values(Keys{"Tab", {"-k", "Tab"}},
                    Keys{"ShiftTab", {"-M", "shift", "-k", "Tab", "-m", "shift"}},
                    Keys{"Left", {"-k", "Left"}}, Keys{"F1", {"-k", "F1"}},
                    Keys{"Delete", {"-k", "Delete"}}, Keys{"AltX", {"-M", "alt", "x", "-m", "alt"}},
                    Keys{"Shift", {"-k", "Shift_L"}}),
    KeysName);

// The pointer: the helper's device exists before the saver starts, as a
// real mouse would.
class WaylandPointerTest : public WaylandSaverTest {
 protected:
  void SetUp() override {
    WaylandSaverTest::SetUp();
    if (IsSkipped()) return;
    pointer_ = std::make_unique<VirtualPointer>(ZELVAR_VIRTUAL_POINTER, sway_.ClientEnv());
    ASSERT_TRUE(pointer_->MoveTo(100, 100, kWidth, kHeight));
    saver_ = StartRain();
  }

  void Move(int x, int y) { ASSERT_TRUE(pointer_->MoveTo(x, y, kWidth, kHeight)); }
  void MoveAndExpectRunning(int x, int y) {
    Move(x, y);
    ASSERT_TRUE(WaitForTwoTicks());
    ASSERT_TRUE(saver_->Running()) << "after the move to " << x << "," << y;
  }

  // The headless output's size, the whole layout here.
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;
  std::unique_ptr<VirtualPointer> pointer_;
  std::unique_ptr<ChildProcess> saver_;
};

// The saver appearing under the pointer is no move (sway reports where the
// pointer entered the new surface); ten moves are ignored; the next records
// where the pointer is; 3 pixels on both axes from there end it.
TEST_F(WaylandPointerTest, TenMovesAreIgnoredThenARealMoveEndsIt) {
  for (int i = 1; i <= 10; ++i) Move(100 + 40 * i, 100 + 30 * i);
  MoveAndExpectRunning(600, 500);  // the reference
  MoveAndExpectRunning(602, 502);  // 2 pixels: not yet
  Move(603, 503);
  EXPECT_EQ(saver_->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(saver_->Stderr(), "");
}

TEST_F(WaylandPointerTest, AMoveAlongOneAxisNeverEndsIt) {
  for (int i = 1; i <= 10; ++i) Move(100 + i, 100);
  MoveAndExpectRunning(500, 400);  // the reference
  MoveAndExpectRunning(900, 400);
  MoveAndExpectRunning(500, 700);
  Move(503, 403);
  EXPECT_EQ(saver_->WaitOrKill(kPatience).Describe(), "exit 0");
}

// sway draws its pointer (grey and white) unless the surface under it sets
// none; over the saver only green and black show.
TEST_F(WaylandPointerTest, ThePointerIsHiddenOverTheSaver) {
  Move(640, 360);  // one of the ignored moves
  const std::string output = sway_.Outputs().front();
  EXPECT_TRUE(WaitUntil([&] {
    const auto shot = sway_.Screenshot(output, true);
    return shot && CountRainPixels(*shot) > 0 && CountOffGreenPixels(*shot) == 0;
  }));
  ASSERT_TRUE(sway_.Type({"q"}));
  EXPECT_EQ(saver_->WaitOrKill(kPatience).Describe(), "exit 0");
}

struct ButtonCase {
  const char* name;
  int code;
};

class WaylandButtonTest : public WaylandPointerTest,
                          public testing::WithParamInterface<ButtonCase> {};

TEST_P(WaylandButtonTest, APressEndsTheSaverWithStatusZero) {
  // A move first, as a hand on the mouse makes: sway gives the pointer to
  // the surface under it on a move, while a surface that appears under a
  // still pointer may not get it at once.
  Move(120, 120);
  ASSERT_TRUE(pointer_->Press(GetParam().code));
  EXPECT_EQ(saver_->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(saver_->Stderr(), "");
  pointer_->Release(GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Buttons, WaylandButtonTest,
                         testing::Values(ButtonCase{"Left", BTN_LEFT},
                                         ButtonCase{"Middle", BTN_MIDDLE},
                                         ButtonCase{"Right", BTN_RIGHT}),
                         [](const testing::TestParamInfo<ButtonCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace zelvar::wtest
