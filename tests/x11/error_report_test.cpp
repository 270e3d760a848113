// Errors at start-up: the "Application Error" box on the screen and the same
// text on standard error, then exit status 1; standard error alone when
// there is no X server to show a box on.

#include <X11/keysym.h>

#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

constexpr const char* kBoxTitle = "Application Error";

enum class Dismiss { CloseRequest, ClickOk, Return, Escape };

struct BadPreview {
  const char* name;
  std::vector<std::string> args;
  const char* message;
  Dismiss dismiss;
};

void PrintTo(const BadPreview& c, std::ostream* out) {
  *out << c.name;
}

class ErrorBoxTest : public testing::TestWithParam<BadPreview> {
 protected:
  SaverSession session_;
};

// The OK button sits centred in the bottom 42 pixels of the box.
void ClickOk(XClient& client, Window box) {
  const WindowGeometry g = client.Geometry(box);
  client.MoveTo(g.x + g.width / 2, g.y + g.height - 16 - 13);
  client.ClickButton(Button1);
}

TEST_P(ErrorBoxTest, ShowsTheMessageUntilDismissedThenEndsWithStatusOne) {
  auto program = session_.Start(GetParam().args);
  std::optional<Window> box;
  ASSERT_TRUE(WaitUntil([&] {
    box = session_.client().FindWindowByName(kBoxTitle);
    return box && session_.client().IsWindowViewable(*box);
  })) << program->Stderr();
  EXPECT_EQ(program->Stderr(),
            std::string("zelvar: ") + kBoxTitle + ": " + GetParam().message + "\n");
  // A box waits for its reader.
  EXPECT_FALSE(program->WaitFor(std::chrono::milliseconds(300)));
  // Some lit pixels: the text and the button.
  const WindowGeometry g = session_.client().Geometry(*box);
  EXPECT_GT(CountLitPixels(session_.client().GrabArea(g.x, g.y, g.width, g.height)), 0);

  switch (GetParam().dismiss) {
    case Dismiss::CloseRequest:
      session_.client().SendDeleteWindow(*box);
      break;
    case Dismiss::ClickOk:
      ClickOk(session_.client(), *box);
      break;
    case Dismiss::Return:
      session_.client().TapKey(XK_Return);
      break;
    case Dismiss::Escape:
      session_.client().TapKey(XK_Escape);
      break;
  }
  EXPECT_EQ(program->WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_EQ(program->Stdout(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Previews, ErrorBoxTest,
    testing::Values(BadPreview{"NotANumber",
                               {"/p", "abc"},
                               "EConvertError: 'ABC' is not a valid integer value",
                               Dismiss::CloseRequest},
                    BadPreview{"Missing",
                               {"/p"},
                               "EConvertError: '' is not a valid integer value",
                               Dismiss::ClickOk},
                    BadPreview{"JoinedToSwitch",
                               {"/p:123"},
                               "EConvertError: '' is not a valid integer value",
                               Dismiss::Return},
                    BadPreview{"TrailingSpace",
                               {"/p", "12 "},
                               "EConvertError: '12 ' is not a valid integer value",
                               Dismiss::Escape}),
    [](const testing::TestParamInfo<BadPreview>& param_info) { return param_info.param.name; });

// A host may start the program with a standard stream closed: the box and
// status 1 as with that stream on /dev/null, not a hang with the error line
// written into the display connection.
class ClosedStreamTest : public testing::TestWithParam<int> {
 protected:
  SaverSession session_;
};

TEST_P(ClosedStreamTest, ShowsTheBoxThenEndsWithStatusOne) {
  const std::string closed = std::to_string(GetParam()) + ">&-";
  ChildProcess program("/bin/sh", {"-c", "exec \"$0\" /p zz " + closed, ZELVAR_EXE},
                       session_.Env());
  std::optional<Window> box;
  ASSERT_TRUE(WaitUntil([&] {
    box = session_.client().FindWindowByName(kBoxTitle);
    return box && session_.client().IsWindowViewable(*box);
  })) << program.Stderr();
  const WindowGeometry g = session_.client().Geometry(*box);
  EXPECT_GT(CountLitPixels(session_.client().GrabArea(g.x, g.y, g.width, g.height)), 0);
  ClickOk(session_.client(), *box);
  EXPECT_EQ(program.WaitOrKill(kPatience).Describe(), "exit 1");
  if (GetParam() != 2) {
    EXPECT_EQ(program.Stderr(),
              "zelvar: Application Error: EConvertError: 'ZZ' is not a valid integer value\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Descriptors, ClosedStreamTest, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& param_info) {
                           return std::string(param_info.param == 0   ? "Input"
                                              : param_info.param == 1 ? "Output"
                                                                      : "Error");
                         });

// A text from outside stays on its one line, behind the program's name:
// control characters in it are escaped, so no line of its own can be forged
// and no escape sequence reaches a terminal.
TEST(ErrorLineTest, ControlCharactersInTheTextAreEscaped) {
  struct Case {
    std::string argument;
    std::string shown;  // as it appears, upper-cased, inside the quotes
  };
  const Case cases[] = {
      {"12\nzelvar: fake line", "12\\x0aZELVAR: FAKE LINE"},
      {"\r12", "\\x0d12"},
      {"1\t2", "1\\x092"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;TITLE\\x07"},
      {"del\x7f", "DEL\\x7f"},
      // C1 CSI as one byte and as UTF-8, and a byte that is not UTF-8.
      {"\x9b"
       "31m\xc2\x9b"
       "2J",
       "\\x9b31M\\xc2\\x9b2J"},
      {"\xff\xc3\xa9", "\\xff\xc3\xa9"},
  };
  TempDir runtime;
  Environment env;
  env.Unset("DISPLAY").Unset("WAYLAND_DISPLAY").Set("XDG_RUNTIME_DIR", runtime.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ChildProcess program(ZELVAR_EXE, {"/p", c.argument}, env);
    EXPECT_EQ(program.WaitOrKill(kPatience).Describe(), "exit 1");
    EXPECT_EQ(program.Stderr(), "zelvar: Application Error: EConvertError: '" + c.shown +
                                    "' is not a valid integer value\n");
  }
}

// A message far taller and wider than a small screen: the box stays on the
// screen, and standard error still carries the whole text.
TEST(ErrorBoxFitTest, StaysOnASmallScreenWhateverTheText) {
  struct Case {
    const char* name;
    std::string argument;
  };
  std::string many_lines;
  for (int i = 0; i < 3000; ++i) many_lines += "LINE " + std::to_string(i) + "\n";
  const Case cases[] = {
      {"3000 lines", many_lines},
      {"one long word", std::string(20000, 'W')},
      {"many short words",
       [] {
         std::string words;
         for (int i = 0; i < 5000; ++i) words += "WORD ";
         return words;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaverSession session(320, 240);
    auto program = session.Start({"/p", c.argument});
    std::optional<Window> box;
    ASSERT_TRUE(WaitUntil([&] {
      box = session.client().FindWindowByName(kBoxTitle);
      return box && session.client().IsWindowViewable(*box);
    })) << program->Stderr().substr(0, 200);
    const WindowGeometry g = session.client().Geometry(*box);
    EXPECT_GE(g.x, 0);
    EXPECT_GE(g.y, 0);
    EXPECT_LE(g.x + g.width, 320);
    EXPECT_LE(g.y + g.height, 240);
    // On one line: the text's own line breaks are escaped there.
    std::string one_line;
    for (const char ch : c.argument)
      one_line += ch == '\n' ? std::string("\\x0a") : std::string(1, ch);
    const std::string whole = std::string("zelvar: ") + kBoxTitle + ": EConvertError: '" +
                              one_line + "' is not a valid integer value\n";
    EXPECT_TRUE(program->Stderr() == whole) << "standard error lacks the whole text";
    // The OK button is still there to click.
    ClickOk(session.client(), *box);
    EXPECT_EQ(program->WaitOrKill(kPatience).Describe(), "exit 1");
  }
}

// On a screen smaller than the box (1 x 1, 20 x 20) the box keeps the size
// its text needs, as on an ordinary screen, with its OK button inside it; it
// starts at the screen's corner and Return dismisses it.
TEST(ErrorBoxFitTest, OnATinyScreenKeepsTheSizeItsTextNeeds) {
  auto box_size = [](SaverSession& session) -> std::optional<WindowGeometry> {
    auto program = session.Start({"/p", "abc"});
    std::optional<Window> box;
    if (!WaitUntil([&] {
          box = session.client().FindWindowByName(kBoxTitle);
          return box && session.client().IsWindowViewable(*box);
        })) {
      ADD_FAILURE() << "no box: " << program->Stderr();
      return std::nullopt;
    }
    const WindowGeometry g = session.client().Geometry(*box);
    session.client().TapKey(XK_Return);
    EXPECT_EQ(program->WaitOrKill(kPatience).Describe(), "exit 1");
    return g;
  };
  SaverSession ordinary;
  const std::optional<WindowGeometry> wanted = box_size(ordinary);
  ASSERT_TRUE(wanted);
  // Wide enough for the text and the 80-pixel button, tall enough for a
  // line and the button.
  EXPECT_GT(wanted->width, 200);
  EXPECT_GT(wanted->height, 3 * 16 + 26);
  for (const int side : {1, 20}) {
    SCOPED_TRACE(std::to_string(side) + "x" + std::to_string(side));
    SaverSession tiny(side, side);
    const std::optional<WindowGeometry> g = box_size(tiny);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, wanted->width);
    EXPECT_EQ(g->height, wanted->height);
    EXPECT_EQ(g->x, 0);
    EXPECT_EQ(g->y, 0);
  }
}

struct NoServer {
  const char* name;
  std::vector<std::string> args;
  const char* message;  // what standard error must contain
};

void PrintTo(const NoServer& c, std::ostream* out) {
  *out << c.name;
}

class NoServerTest : public testing::TestWithParam<NoServer> {};

// No DISPLAY at all, and a DISPLAY whose server turns every client away: the
// same outcome. (A stopped server's number is no stand-in: another test
// running beside this one may start a server under it at any moment.)
TEST_P(NoServerTest, ReportsOnStandardErrorAndEndsWithStatusOne) {
  TempDir runtime;
  const XvfbServer refusing(1024, 768, 24, /*refuse_clients=*/true);
  for (const std::optional<std::string>& display :
       {std::optional<std::string>(), std::optional<std::string>(refusing.display_name())}) {
    Environment env;
    env.Unset("DISPLAY").Unset("WAYLAND_DISPLAY").Set("XDG_RUNTIME_DIR", runtime.path());
    if (display) env.Set("DISPLAY", *display);
    ChildProcess program(ZELVAR_EXE, GetParam().args, env);
    EXPECT_EQ(program.WaitOrKill(kPatience).Describe(), "exit 1")
        << "DISPLAY=" << display.value_or("(unset)");
    EXPECT_NE(program.Stderr().find(GetParam().message), std::string::npos)
        << "DISPLAY=" << display.value_or("(unset)") << ": " << program.Stderr();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, NoServerTest,
    testing::Values(
        NoServer{"NotANumber",
                 {"/p", "abc"},
                 "zelvar: Application Error: EConvertError: 'ABC' is not a valid integer value\n"},
        NoServer{"Missing",
                 {"/p"},
                 "zelvar: Application Error: EConvertError: '' is not a valid integer value\n"},
        // One line naming what is missing on both sides.
        NoServer{"Saver",
                 {"/s"},
                 "zelvar: cannot show the saver full screen: WAYLAND_DISPLAY is not set, and no "
                 "X server ("},
        NoServer{"About",
                 {"/c"},
                 "zelvar: cannot show the About window: WAYLAND_DISPLAY is not set, and no X "
                 "server ("}),
    [](const testing::TestParamInfo<NoServer>& param_info) { return param_info.param.name; });

// A preview with no display at all has no window to paint: it ends at once,
// as a hidden one does.
TEST(NoDisplayPreviewTest, EndsAtOnceWithStatusZero) {
  TempDir runtime;
  Environment env;
  env.Unset("DISPLAY").Unset("WAYLAND_DISPLAY").Set("XDG_RUNTIME_DIR", runtime.path());
  ChildProcess program(ZELVAR_EXE, {"/p", "123"}, env);
  EXPECT_EQ(program.WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_EQ(program.Stderr(), "");
}

}  // namespace
}  // namespace zelvar::xtest
