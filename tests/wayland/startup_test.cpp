// Which backend the program takes in a Wayland session, and what the modes
// that need X11 do there without an X server.

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/wayland/harness/sway_session.h"
#include "tests/wayland/harness/virtual_pointer.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using xtest::kPatience;

class WaylandStartupTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!sway_.skip_reason().empty()) GTEST_SKIP() << sway_.skip_reason();
  }

  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args, Environment env) {
    return std::make_unique<ChildProcess>(ZELVAR_EXE, args, env);
  }

  // The error box as sway has it: its type and its client area in the
  // layout; nothing while there is none.
  struct ErrorBox {
    std::string type;
    int x = 0, y = 0, width = 0, height = 0;
  };
  std::optional<ErrorBox> FindErrorBox() const {
    ChildProcess query(
        "/bin/sh",
        {"-c",
         "swaymsg -r -t get_tree | jq -r 'first(.. | objects | select(.name? == \"Application "
         "Error\" and .app_id? == \"zelvar\")) | [.type, .rect.x + .window_rect.x, .rect.y + "
         ".window_rect.y, .window_rect.width, .window_rect.height] | @tsv'"},
        sway_.ClientEnv());
    query.WaitOrKill(kPatience);
    std::istringstream in(query.Stdout());
    ErrorBox box;
    if (!(in >> box.type >> box.x >> box.y >> box.width >> box.height) || box.width <= 0) {
      return std::nullopt;
    }
    return box;
  }

  SwaySession sway_;
};

// The override forces X11 even where the compositor offers the layer shell;
// with no X server that is the X11 start-up error.
TEST_F(WaylandStartupTest, TheOverrideForcesX11) {
  Environment env = sway_.ClientEnv();
  env.Set("ZELVAR_BACKEND", "x11");
  auto saver = Start({"/s"}, env);
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_NE(saver->Stderr().find("DISPLAY"), std::string::npos) << saver->Stderr();
}

TEST_F(WaylandStartupTest, AnUnknownOverrideIsAnErrorAtStartUp) {
  Environment env = sway_.ClientEnv();
  env.Set("ZELVAR_BACKEND", "gtk");
  auto saver = Start({"/s"}, env);
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_NE(saver->Stderr().find("ZELVAR_BACKEND"), std::string::npos) << saver->Stderr();
}

// No foreign windows without an X server: the handle names no window, and
// the painter ends at once.
TEST_F(WaylandStartupTest, APreviewWithoutAnXServerEndsAtOnce) {
  auto preview = Start({"/p", "12345"}, sway_.ClientEnv());
  EXPECT_EQ(preview->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(preview->Stderr(), "");
}

// A preview handle that is no number, with no X server: the error box on
// Wayland, a floating toplevel titled by the caption, until it is dismissed
// by Return or a click on OK; then status 1. The report is on standard error
// as well.
TEST_F(WaylandStartupTest, ABadPreviewHandleShowsTheErrorBoxUntilDismissed) {
  for (const bool by_click : {false, true}) {
    SCOPED_TRACE(by_click ? "click on OK" : "Return");
    // The pointer device exists before the window, as a real mouse would.
    std::unique_ptr<VirtualPointer> pointer;
    if (by_click)
      pointer = std::make_unique<VirtualPointer>(ZELVAR_VIRTUAL_POINTER, sway_.ClientEnv());
    auto preview = Start({"/p", "abc"}, sway_.ClientEnv());
    std::optional<ErrorBox> box;
    ASSERT_TRUE(xtest::WaitUntil([&] { return (box = FindErrorBox()).has_value(); }))
        << preview->Stderr();
    // Its pixels: the box's face around dark text. The place is read again
    // with each picture: sway may still be placing the floating window
    // when it first lists it.
    std::optional<platform::Image> shot;
    ASSERT_TRUE(xtest::WaitUntil([&] {
      box = FindErrorBox();
      shot = sway_.Screenshot(sway_.Outputs().at(0));
      return box && shot && shot->At(box->x + 2, box->y + 2) == platform::MakeRgb(0xF0, 0xF0, 0xF0);
    }));
    const int x = box->x, y = box->y, width = box->width, height = box->height;
    EXPECT_EQ(box->type, "floating_con") << "a fixed size floats on a tiling compositor";
    int ink = 0;
    for (int row = y; row < y + height; ++row) {
      for (int column = x; column < x + width; ++column) {
        ink += platform::GreenOf(shot->At(column, row)) < 0x40 ? 1 : 0;
      }
    }
    EXPECT_GT(ink, 100) << "no text in the box";
    EXPECT_FALSE(preview->WaitFor(std::chrono::milliseconds(300)))
        << "ended before it was dismissed";
    EXPECT_EQ(preview->Stderr(),
              "zelvar: Application Error: EConvertError: 'ABC' is not a valid integer value\n");
    if (by_click) {
      // The OK button sits centred, its bottom edge a margin above the box's.
      ASSERT_TRUE(pointer->MoveTo(x + width / 2, y + height - 16 - 13, shot->width, shot->height));
      ASSERT_TRUE(pointer->Press(BTN_LEFT));
      ASSERT_TRUE(pointer->Release(BTN_LEFT));
    } else {
      ASSERT_TRUE(sway_.Type({"-k", "Return"}));
    }
    EXPECT_EQ(preview->WaitOrKill(kPatience).Describe(), "exit 1");
  }
}

// A host may start the program with a standard stream closed: the box and
// status 1 as with that stream on /dev/null.
TEST_F(WaylandStartupTest, WithAStandardStreamClosedTheBoxStillComes) {
  for (const int fd : {0, 1, 2}) {
    SCOPED_TRACE(fd);
    ChildProcess program("/bin/sh",
                         {"-c", "exec \"$0\" /p zz " + std::to_string(fd) + ">&-", ZELVAR_EXE},
                         sway_.ClientEnv());
    ASSERT_TRUE(xtest::WaitUntil([&] { return FindErrorBox().has_value(); })) << program.Stderr();
    ASSERT_TRUE(sway_.Type({"-k", "Return"}));
    EXPECT_EQ(program.WaitOrKill(kPatience).Describe(), "exit 1");
  }
}

// A host stopping the program while its box waits for a reader: the box
// goes, and the program ends by that signal.
TEST_F(WaylandStartupTest, ATerminationSignalEndsTheErrorBox) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    auto program = Start({"/p", "zz"}, sway_.ClientEnv());
    ASSERT_TRUE(xtest::WaitUntil([&] { return FindErrorBox().has_value(); })) << program->Stderr();
    program->Signal(signal);
    EXPECT_EQ(program->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(signal));
    EXPECT_TRUE(xtest::WaitUntil([&] { return !FindErrorBox(); }));
  }
}

// Forced Wayland with no compositor to reach is an error, not a hang.
TEST(WaylandStartupNoCompositorTest, ForcedWaylandWithoutACompositorFails) {
  xtest::TempDir runtime;
  Environment env;
  env.Unset("DISPLAY")
      .Set("WAYLAND_DISPLAY", runtime.path() + "/no-such-socket")
      .Set("XDG_RUNTIME_DIR", runtime.path())
      .Set("ZELVAR_BACKEND", "wayland");
  ChildProcess saver(ZELVAR_EXE, {"/s"}, env);
  EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_NE(saver.Stderr().find("Wayland compositor"), std::string::npos) << saver.Stderr();
}

// A compositor named but not there, and no X server: one line names both.
TEST(WaylandStartupNoCompositorTest, AMissingCompositorAndNoXServerAreBothNamed) {
  xtest::TempDir runtime;
  const std::string socket = runtime.path() + "/no-such-socket";
  Environment env;
  env.Unset("DISPLAY")
      .Unset("ZELVAR_BACKEND")
      .Set("WAYLAND_DISPLAY", socket)
      .Set("XDG_RUNTIME_DIR", runtime.path());
  for (const char* mode : {"/c", "/s"}) {
    SCOPED_TRACE(mode);
    ChildProcess program(ZELVAR_EXE, {mode}, env);
    EXPECT_EQ(program.WaitOrKill(kPatience).Describe(), "exit 1");
    const std::string line = program.Stderr();
    EXPECT_EQ(line.rfind("zelvar: cannot show ", 0), 0u) << line;
    EXPECT_NE(line.find("cannot connect to the Wayland compositor " + socket), std::string::npos)
        << line;
    EXPECT_NE(line.find(", and no X server (DISPLAY is not set)\n"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
  }
}

}  // namespace
}  // namespace zelvar::wtest
