// The About window and the error box on the frames compositors give them,
// as a user meets them through the Xvfb each compositor is nested in: where
// the compositor draws no frame (GNOME's mutter: no xdg-decoration) each
// draws its own title bar with a close control, used with the real pointer
// and keys; KWin draws the frame it is asked for; cage's full-output window
// shows the form centred; cage and phoc, which grant server-side
// decorations and draw none, get the window's own title bar.

// GoogleTest before Xlib: X.h's macros (None, Bool, Status) break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "art/art.h"
#include "platform/error_box_layout.h"
#include "platform/image.h"
#include "platform/wayland/raster/window_frame.h"
#include "tests/support/about_layout.h"
#include "tests/support/colour_bounds.h"
#include "tests/wayland/harness/cage_session.h"
#include "tests/wayland/harness/kwin_session.h"
#include "tests/wayland/harness/mutter_session.h"
#include "tests/wayland/harness/phoc_session.h"
#include "tests/wayland/harness/protocol_log.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using xtest::ChildProcess;
using xtest::kPatience;
using xtest::WaitUntil;

// The drawn title bar's colour (the classic active caption) and height.
constexpr platform::Rgb kBar = platform::MakeRgb(10, 36, 106);
constexpr int kBarHeight = 24;
// The one monitor or output of mutter and KWin, physical pixels.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 700;
constexpr const char* kErrorLine =
    "zelvar: Application Error: EConvertError: 'ABC' is not a valid integer value\n";

// The bounding box of the title bar's pixels on the screen; none without.
std::optional<platform::PixelRect> FindBar(const platform::Image& screen) {
  return testing::BoundsOfColour(screen, kBar);
}

struct Framed {
  const char* name;
  std::vector<std::string> args;
  int content_width;  // 0: not checked (the error box sizes itself)
  platform::Rgb background;
  const char* status;  // as the window is closed
  const char* stderr_text;
};

const Framed kAbout{"about",  {"/c"}, testing::kAboutClientWidth, testing::kAboutBackground,
                    "exit 0", ""};
const Framed kErrorBox{"error box", {"/p", "abc"}, 0, platform::kErrorBoxFace,
                       "exit 1",    kErrorLine};

class MutterFramedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mutter_ = std::make_unique<MutterSession>(MutterOptions{
        .monitor_width = kScreenWidth, .monitor_height = kScreenHeight, .scales = {Scale()}});
    if (!mutter_->skip_reason().empty()) GTEST_SKIP() << mutter_->skip_reason();
  }
  // The monitor's scale; the screen shows its physical pixels.
  virtual int Scale() const { return 1; }

  // Starts the program and waits until its window shows a settled title
  // bar with its content below. The protocol log tells when the window has
  // the keyboard.
  void Start(const Framed& window) {
    xtest::Environment env = mutter_->ClientEnv();
    env.Set("WAYLAND_DEBUG", "client");
    program_ = std::make_unique<ChildProcess>(ZELVAR_EXE, window.args, env);
    ASSERT_TRUE(WaitForBar(window))
        << "no title bar; the program says: " << OwnLines(program_->Stderr());
  }

  // Waits until the bar shows where `where` says (anywhere when none) and
  // two looks agree.
  bool WaitForBar(const Framed& window, std::optional<platform::PixelRect> where = std::nullopt) {
    std::optional<platform::PixelRect> last;
    return WaitUntil([&] {
      const platform::Image screen = mutter_->outer().GrabScreen();
      const std::optional<platform::PixelRect> found = FindBar(screen);
      const bool settled = found && last && *found == *last;
      last = found;
      if (!settled || found->height != kBarHeight * Scale()) return false;
      if (where &&
          (std::abs(found->left - where->left) > 2 || std::abs(found->top - where->top) > 2)) {
        return false;
      }
      bar_ = *found;
      return (window.content_width == 0 || bar_.width == window.content_width * Scale()) &&
             screen.At(bar_.left + 1, bar_.top + kBarHeight * Scale() + 1) == window.background;
    });
  }

  void ClickCloseControl() {
    const int middle = kBarHeight * Scale() / 2;
    mutter_->outer().MoveTo(bar_.left + bar_.width - middle, bar_.top + middle);
    mutter_->outer().ClickButton(Button1);
  }

  void ExpectEnd(const Framed& window) {
    EXPECT_EQ(program_->WaitOrKill(kPatience).Describe(), window.status);
    EXPECT_EQ(program_->Stdout(), "");
    EXPECT_EQ(OwnLines(program_->Stderr()), window.stderr_text);
  }

  std::unique_ptr<MutterSession> mutter_;
  std::unique_ptr<ChildProcess> program_;
  platform::PixelRect bar_;
};

// A click on the close control closes the window as a close request does:
// the About window ends the program with 0, the error box is dismissed
// (status 1). So does the compositor's close (Alt+F4).
TEST_F(MutterFramedWindowTest, TheCloseControlAndAltF4CloseEachWindow) {
  enum class Close { Control, AltF4 };
  for (const Framed* window : {&kAbout, &kErrorBox}) {
    for (const Close close : {Close::Control, Close::AltF4}) {
      SCOPED_TRACE(std::string(window->name) +
                   (close == Close::Control ? ", control" : ", Alt+F4"));
      Start(*window);
      ASSERT_FALSE(HasFatalFailure());
      EXPECT_TRUE(program_->Running());
      if (close == Close::Control) {
        ClickCloseControl();
      } else {
        // The keyboard goes to the window the pointer last clicked; mutter
        // closes the window that has it, once the window has it.
        mutter_->outer().MoveTo(bar_.left + 4, bar_.top + kBarHeight + 4);
        mutter_->outer().ClickButton(Button1);
        ASSERT_TRUE(WaitUntil([&] { return HasKeyboardFocus(program_->Stderr()); }))
            << "the window never gets the keyboard";
        mutter_->outer().TapKey(XK_F4, {XK_Alt_L});
      }
      ExpectEnd(*window);
    }
  }
}

class MutterAtScaleTwoTest : public MutterFramedWindowTest {
 protected:
  int Scale() const override { return 2; }
};

// On a monitor of scale 2 the window is painted at twice its size with
// buffer scale 2, its title bar too: twice as high, the caption and the
// close control's cross drawn at that size rather than enlarged (some 2 x 2
// blocks are not of one colour), and the close control where it shows.
TEST_F(MutterAtScaleTwoTest, TheTitleBarIsDrawnAtTheMonitorsScale) {
  for (const Framed* window : {&kAbout, &kErrorBox}) {
    SCOPED_TRACE(window->name);
    Start(*window);
    ASSERT_FALSE(HasFatalFailure());
    const platform::Image bar =
        mutter_->outer().GrabArea(bar_.left, bar_.top, bar_.width, bar_.height);
    int mixed = 0;
    for (int y = 0; y + 1 < bar.height; y += 2) {
      for (int x = 0; x + 1 < bar.width; x += 2) {
        const platform::Rgb p = bar.At(x, y);
        mixed += p != bar.At(x + 1, y) || p != bar.At(x, y + 1) || p != bar.At(x + 1, y + 1);
      }
    }
    EXPECT_GT(mixed, 20) << "the bar is enlarged, not drawn at scale 2";
    ClickCloseControl();
    ExpectEnd(*window);
  }
}

// A press on the title bar moves the window with the pointer (the
// compositor's move); a press and release elsewhere on the bar closes
// nothing.
TEST_F(MutterFramedWindowTest, APressOnTheTitleBarMovesTheWindow) {
  Start(kAbout);
  ASSERT_FALSE(HasFatalFailure());
  const platform::PixelRect before = bar_;
  xtest::XClient& pointer = mutter_->outer();
  pointer.MoveTo(before.left + 40, before.top + kBarHeight / 2);
  pointer.ButtonDown(Button1);
  // As a hand moves: the program asks the compositor to move the window on
  // the press, and the compositor follows the pointer from then on.
  ASSERT_TRUE(WaitUntil([&] {
    return std::regex_search(ProtocolText(program_->Stderr()),
                             std::regex(R"(-> xdg_toplevel@\d+\.move\()"));
  })) << "the press asks for no move";
  for (int step = 1; step <= 10; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pointer.MoveTo(before.left + 40 + 12 * step, before.top + kBarHeight / 2 + 8 * step);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  pointer.ButtonUp(Button1);
  EXPECT_TRUE(WaitForBar(kAbout, platform::PixelRect{before.left + 120, before.top + 80, 0, 0}))
      << "the bar stays at " << bar_.left << "," << bar_.top;
  EXPECT_TRUE(program_->Running());
  ClickCloseControl();
  ExpectEnd(kAbout);
}

// cage gives every window its output's size: the About window's form shows
// centred on its background, with no undefined pixels around it.
TEST(CageFramedWindowTest, TheAboutWindowIsCentredOnTheOutput) {
  CageSession cage;
  if (!cage.skip_reason().empty()) GTEST_SKIP() << cage.skip_reason();
  ChildProcess about(ZELVAR_EXE, {"/c"}, cage.ClientEnv());
  constexpr int kWidth = CageSession::kOutputWidth;
  constexpr int kHeight = CageSession::kOutputHeight;
  // Below a title bar when the window draws one (cage draws no frame).
  auto client_of = [](const platform::Image& output) {
    const int bar = FindBar(output) ? kBarHeight : 0;
    const int left = (kWidth - testing::kAboutClientWidth) / 2;
    const int top = bar + (kHeight - bar - testing::kAboutClientHeight) / 2;
    platform::Image client =
        platform::Image::Filled(testing::kAboutClientWidth, testing::kAboutClientHeight, 0);
    for (int y = 0; y < client.height; ++y) {
      for (int x = 0; x < client.width; ++x) client.At(x, y) = output.At(left + x, top + y);
    }
    return client;
  };
  platform::Image output;
  const bool shown = WaitUntil([&] {
    output = cage.outer().GrabArea(0, 0, kWidth, kHeight);
    const platform::Image client = client_of(output);
    return output.At(0, kHeight - 1) == testing::kAboutBackground &&
           testing::InkIn(client, 160, 19).left >= 0;
  });
  ASSERT_TRUE(shown) << "no About window filling the output; the program says: " << about.Stderr();
  for (const auto& [x, y] : {std::pair{0, kHeight - 1}, std::pair{kWidth - 1, kHeight - 1},
                             std::pair{kWidth / 2, kHeight - 1}, std::pair{0, kHeight / 2},
                             std::pair{kWidth - 1, kHeight / 2}}) {
    EXPECT_EQ(output.At(x, y), testing::kAboutBackground) << x << "," << y;
  }
  const platform::Image client = client_of(output);
  testing::ExpectLogo(client);
  testing::ExpectCentredLabels(client, /*may_be_cut=*/false);
  EXPECT_TRUE(about.Running());
  about.Signal(SIGTERM);
  EXPECT_FALSE(about.WaitOrKill(kPatience).Describe().empty());
}

// The title bar a window `width` surface pixels wide draws with `caption`,
// as the window's painter paints it at scale 1.
platform::Image PaintedBar(const std::string& caption, int width) {
  const platform::FrameLayout layout = platform::LayOutFrame(width, 1, true, width, 0);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(layout.width) * layout.height);
  const platform::PixelView view{pixels.data(), layout.width, layout.height, layout.width};
  platform::FramePainter(caption, 0).Paint(view, layout, 1);
  platform::Image bar = platform::Image::Filled(layout.bar.width, layout.bar.height, 0);
  for (int y = 0; y < bar.height; ++y) {
    for (int x = 0; x < bar.width; ++x) bar.At(x, y) = view.At(layout.bar.left + x, y);
  }
  return bar;
}

struct KioskCase {
  const char* name;
  std::function<std::unique_ptr<NestedCompositor>()> start;
  int output_width;
  int output_height;
};

const KioskCase kKiosks[] = {
    {"cage", [] { return std::make_unique<CageSession>(); }, CageSession::kOutputWidth,
     CageSession::kOutputHeight},
    {"phoc", [] { return std::make_unique<PhocSession>(); }, PhocSession::kOutputWidth,
     PhocSession::kOutputHeight},
};

void PrintTo(const KioskCase& kiosk, std::ostream* out) {
  *out << kiosk.name;
}

class KioskFramedWindowTest : public ::testing::TestWithParam<KioskCase> {};

// cage and phoc grant server-side decorations and draw none: each window
// shows its own title bar, its caption as painted ("Application Error" on
// the error box), and a click on its close control closes it.
TEST_P(KioskFramedWindowTest, EachWindowShowsItsTitleBarAndClosesByThePointer) {
  const KioskCase& kiosk = GetParam();
  for (const auto& captioned :
       {std::pair{&kAbout, "Zelvar Screensaver"}, std::pair{&kErrorBox, "Application Error"}}) {
    const Framed* window = captioned.first;
    const std::string caption = captioned.second;
    SCOPED_TRACE(window->name);
    const std::unique_ptr<NestedCompositor> session = kiosk.start();
    if (!session->skip_reason().empty()) GTEST_SKIP() << session->skip_reason();
    ChildProcess program(ZELVAR_EXE, window->args, session->ClientEnv());
    platform::PixelRect bar;
    platform::Image screen;
    std::optional<platform::PixelRect> last;
    // A settled bar of the drawn height, the window's face below it.
    ASSERT_TRUE(WaitUntil([&] {
      screen = session->outer().GrabArea(0, 0, kiosk.output_width, kiosk.output_height);
      const std::optional<platform::PixelRect> found = FindBar(screen);
      const bool settled = found && last && *found == *last;
      last = found;
      if (!settled || found->height != kBarHeight) return false;
      bar = *found;
      return screen.At(bar.left + 1, bar.bottom() + 1) == window->background;
    })) << "no title bar; the program says: "
        << program.Stderr();
    const platform::Image painted = PaintedBar(caption, bar.width);
    int differing = 0;
    for (int y = 0; y < painted.height; ++y) {
      for (int x = 0; x < painted.width; ++x) {
        differing += screen.At(bar.left + x, bar.top + y) != painted.At(x, y);
      }
    }
    EXPECT_EQ(differing, 0) << "the bar is not the one painted with \"" << caption << "\"";
    session->outer().MoveTo(bar.right() - kBarHeight / 2, bar.top + kBarHeight / 2);
    session->outer().ClickButton(Button1);
    EXPECT_EQ(program.WaitOrKill(kPatience).Describe(), window->status);
    EXPECT_EQ(program.Stderr(), window->stderr_text);
  }
}

INSTANTIATE_TEST_SUITE_P(Kiosks, KioskFramedWindowTest, ::testing::ValuesIn(kKiosks),
                         [](const ::testing::TestParamInfo<KioskCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// Where the About window's client area is on `screen`, found by its logo
// (at (76, 8) in it); none while the logo is not shown whole.
std::optional<platform::PixelRect> FindAboutClient(const platform::Image& screen) {
  const platform::Image logo = platform::DecodeBmp(art::MiniBmpFile());
  for (int y = 0; y + logo.height <= screen.height; ++y) {
    for (int x = 0; x + logo.width <= screen.width; ++x) {
      bool same = true;
      for (int ly = 0; same && ly < logo.height; ++ly) {
        for (int lx = 0; same && lx < logo.width; ++lx) {
          same = screen.At(x + lx, y + ly) == logo.At(lx, ly);
        }
      }
      if (same) {
        return platform::PixelRect{x - 76, y - 8, testing::kAboutClientWidth,
                                   testing::kAboutClientHeight};
      }
    }
  }
  return std::nullopt;
}

// KWin offers xdg-decoration: the window asks for server-side decorations,
// KWin grants them and draws its own title bar above the client area, and
// the window draws none.
TEST(KwinFramedWindowTest, AsksForServerSideDecorationsAndGetsThem) {
  KWinSession kwin(KWinOptions{.output_width = kScreenWidth, .output_height = kScreenHeight});
  if (!kwin.skip_reason().empty()) GTEST_SKIP() << kwin.skip_reason();
  xtest::Environment env = kwin.ClientEnv();
  env.Set("WAYLAND_DEBUG", "client");
  ChildProcess about(ZELVAR_EXE, {"/c"}, env);
  const std::regex asked(R"(-> zxdg_toplevel_decoration_v1@\d+\.set_mode\(2\))");
  const std::regex granted(R"(zxdg_toplevel_decoration_v1@\d+\.configure\(2\))");
  EXPECT_TRUE(WaitUntil([&] {
    const std::string log = ProtocolText(about.Stderr());
    return std::regex_search(log, asked) && std::regex_search(log, granted);
  })) << about.Stderr().substr(0, 4000);

  std::optional<platform::PixelRect> client;
  platform::Image screen;
  ASSERT_TRUE(WaitUntil([&] {
    screen = kwin.outer().GrabArea(0, 0, kScreenWidth, kScreenHeight);
    client = FindAboutClient(screen);
    return client.has_value();
  })) << "no About window on KWin's output";
  EXPECT_FALSE(FindBar(screen)) << "the window drew a title bar of its own";
  // KWin's title bar: the caption's ink and the bar's own colour at least,
  // in the rows just above the client area.
  ASSERT_GE(client->top, 20) << "no room above the client area for a title bar";
  std::set<platform::Rgb> colours;
  for (int y = client->top - 20; y < client->top; ++y) {
    for (int x = client->left; x < client->left + client->width; ++x) {
      colours.insert(screen.At(x, y));
    }
  }
  EXPECT_GT(colours.size(), 2u) << "nothing drawn above the client area";
  about.Signal(SIGTERM);
  about.WaitOrKill(kPatience);
}

}  // namespace
}  // namespace zelvar::wtest
