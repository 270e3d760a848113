// The rain as a real process under Xvfb: which input ends it and which does
// not, sent as real keyboard and mouse input through XTest.

#include <X11/keysym.h>

#include <initializer_list>
#include <vector>

#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

struct Input {
  const char* name;
  KeySym key;                     // NoSymbol: a button instead
  std::vector<KeySym> modifiers;  // held around the key
  unsigned int button;            // for key == NoSymbol
};

void Send(XClient& client, const Input& input) {
  if (input.key == NoSymbol) {
    client.ClickButton(input.button);
    return;
  }
  for (const KeySym modifier : input.modifiers) client.KeyDown(modifier);
  client.KeyDown(input.key);
  client.KeyUp(input.key);
  for (auto it = input.modifiers.rbegin(); it != input.modifiers.rend(); ++it) client.KeyUp(*it);
}

void PrintTo(const Input& input, std::ostream* out) {
  *out << input.name;
}

std::string Name(const testing::TestParamInfo<Input>& info) {
  return info.param.name;
}

class SaverInputTest : public testing::TestWithParam<Input> {
 protected:
  SaverSession session_;
};

using ClosingInputTest = SaverInputTest;
using IgnoredInputTest = SaverInputTest;

TEST_P(ClosingInputTest, EndsTheSaverWithStatusZero) {
  auto saver = session_.Start({"/s"});
  ASSERT_TRUE(session_.WaitForRain()) << saver->Stderr();
  Send(session_.client(), GetParam());
  const ExitStatus status = saver->WaitOrKill(kPatience);
  EXPECT_EQ(status.Describe(), "exit 0");
  EXPECT_EQ(saver->Stderr(), "");
  EXPECT_TRUE(session_.SaverWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(
    KeysAndButtons, ClosingInputTest,
    testing::Values(Input{"q", XK_q, {}, 0}, Input{"ShiftQ", XK_q, {XK_Shift_L}, 0},
                    Input{"Escape", XK_Escape, {}, 0}, Input{"Return", XK_Return, {}, 0},
                    Input{"Space", XK_space, {}, 0}, Input{"BackSpace", XK_BackSpace, {}, 0},
                    Input{"CtrlC", XK_c, {XK_Control_L}, 0}, Input{"AltF4", XK_F4, {XK_Alt_L}, 0},
                    Input{"LeftButton", NoSymbol, {}, Button1},
                    Input{"MiddleButton", NoSymbol, {}, Button2},
                    Input{"RightButton", NoSymbol, {}, Button3}),
    Name);

TEST_P(IgnoredInputTest, LeavesTheSaverRunning) {
  auto saver = session_.Start({"/s"});
  ASSERT_TRUE(session_.WaitForRain()) << saver->Stderr();
  Send(session_.client(), GetParam());
  EXPECT_TRUE(session_.WaitForTwoTicks());
  EXPECT_TRUE(saver->Running());
  EXPECT_EQ(session_.SaverWindows().size(), 1u);

  // Still listening: a character key ends it as usual.
  session_.client().TapKey(XK_q);
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
}

INSTANTIATE_TEST_SUITE_P(
    KeysAndButtons, IgnoredInputTest,
    testing::Values(Input{"Tab", XK_Tab, {}, 0}, Input{"ShiftTab", XK_Tab, {XK_Shift_L}, 0},
                    Input{"Left", XK_Left, {}, 0}, Input{"F1", XK_F1, {}, 0},
                    Input{"Delete", XK_Delete, {}, 0}, Input{"AltX", XK_x, {XK_Alt_L}, 0},
                    Input{"Shift", XK_Shift_L, {}, 0}, Input{"Control", XK_Control_L, {}, 0},
                    Input{"WheelUp", NoSymbol, {}, Button4},
                    Input{"WheelDown", NoSymbol, {}, Button5}),
    Name);

// The close request a window manager sends (WM_DELETE_WINDOW) is the
// system's close command.
TEST(SaverCloseRequestTest, EndsTheSaverWithStatusZero) {
  SaverSession session;
  auto saver = session.Start({"/s"});
  const std::optional<Window> window = session.WaitForRain();
  ASSERT_TRUE(window) << saver->Stderr();
  session.client().SendDeleteWindow(*window);
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(saver->Stderr(), "");
}

class PointerTest : public testing::Test {
 protected:
  // Moves the pointer and makes sure the saver has seen the move and is
  // still running.
  void MoveAndExpectRunning(int x, int y) {
    session_.client().MoveTo(x, y);
    ASSERT_TRUE(session_.WaitForTwoTicks());
    ASSERT_TRUE(saver_->Running()) << "after the move to " << x << "," << y;
  }

  void SetUp() override {
    saver_ = session_.Start({"/s"});
    ASSERT_TRUE(session_.WaitForRain()) << saver_->Stderr();
  }

  SaverSession session_;
  std::unique_ptr<ChildProcess> saver_;
};

// The first ten moves are ignored however far they go; the eleventh only
// records where the pointer is; a move of at least 3 pixels on both axes
// from there ends the saver.
TEST_F(PointerTest, TenMovesAreIgnoredThenARealMoveEndsIt) {
  for (int i = 1; i <= 10; ++i) session_.client().MoveTo(100 + 40 * i, 100 + 30 * i);
  MoveAndExpectRunning(600, 500);  // the reference
  MoveAndExpectRunning(602, 502);  // 2 pixels: not yet
  session_.client().MoveTo(603, 503);
  EXPECT_EQ(saver_->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(saver_->Stderr(), "");
}

TEST_F(PointerTest, AMoveAlongOneAxisNeverEndsIt) {
  for (int i = 1; i <= 10; ++i) session_.client().MoveTo(100 + i, 100);
  MoveAndExpectRunning(500, 400);  // the reference
  MoveAndExpectRunning(900, 400);
  MoveAndExpectRunning(500, 700);
  // The reference stays where it was: 3 pixels on both axes from it.
  session_.client().MoveTo(503, 403);
  EXPECT_EQ(saver_->WaitOrKill(kPatience).Describe(), "exit 0");
}

}  // namespace
}  // namespace zelvar::xtest
