// The About window as a user meets it: the real program under Xvfb (no
// window manager), clicked through XTest, its pixels and properties read back
// from the server, and the desktop's opener replaced by a script on PATH
// that records how it was called.

// clang-format off
#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) break it
// clang-format on

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "art/art.h"
#include "platform/image.h"
#include "platform/x11/ico_decoder.h"
#include "tests/support/about_layout.h"
#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/opener_stand_in.h"
#include "tests/x11/harness/program_env.h"
#include "tests/x11/harness/temp_dir.h"
#include "tests/x11/harness/wait.h"
#include "tests/x11/harness/x_client.h"
#include "tests/x11/harness/xvfb_server.h"

namespace zelvar {
namespace {

using xtest::ChildProcess;
using xtest::WaitUntil;

constexpr const char* kTitle = "Zelvar Screensaver";
using namespace zelvar::testing;  // the About window as every backend shows it
constexpr int kClientWidth = testing::kAboutClientWidth;
constexpr int kClientHeight = testing::kAboutClientHeight;
constexpr platform::Rgb kButtonFace = testing::kAboutBackground;

class AboutWindow : public ::testing::Test {
 protected:
  // Starts the program with the opener stand-in first on PATH, or with a PATH
  // that has no opener at all, and waits for its window to show its text.
  void Start(const std::vector<std::string>& args, bool with_opener = true) {
    xtest::Environment env = xtest::ProgramEnvironment(server_.display_name(), runtime_.path());
    env.Set("PATH", with_opener ? opener_.folder() : empty_.path());
    program_ = std::make_unique<ChildProcess>(ZELVAR_EXE, args, env);

    ASSERT_TRUE(WaitUntil([&] {
      window_ = client_.FindWindowByName(kTitle).value_or(None);
      return window_ != None && client_.IsWindowViewable(window_) &&
             InkIn(Client(), 136, 19).left >= 0 && InkIn(Client(), 160, 19).left >= 0;
    })) << "no About window; the program says: "
        << program_->Stderr();
  }

  platform::Image Client() {
    const xtest::WindowGeometry at = client_.Geometry(window_);
    return client_.GrabArea(at.x, at.y, kClientWidth, kClientHeight);
  }

  void ClickAt(Point point) {
    const xtest::WindowGeometry at = client_.Geometry(window_);
    client_.MoveTo(at.x + point.x, at.y + point.y);
    client_.ClickButton(Button1);
  }

  std::vector<std::string> WaitForOpens(std::size_t count) const {
    return opener_.WaitForOpens(count);
  }
  static std::vector<std::string> Requests(std::size_t count) {
    return xtest::OpenRequests(ZELVAR_SITE_ADDRESS, count);
  }

  // The close box of a window manager: the program ends at once, with status
  // 0 and nothing written.
  void CloseAndExpectQuietExit() {
    client_.SendDeleteWindow(window_);
    const auto status = program_->WaitFor(xtest::kPatience);
    ASSERT_TRUE(status.has_value()) << "still running after the close request";
    EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();
    EXPECT_EQ(program_->Stdout(), "");
    EXPECT_EQ(program_->Stderr(), "");
  }

  xtest::XvfbServer server_;
  xtest::XClient client_{server_.display_name()};
  xtest::TempDir runtime_;
  xtest::OpenerStandIn opener_;
  xtest::TempDir empty_;
  std::unique_ptr<ChildProcess> program_;
  Window window_ = None;
};

TEST_F(AboutWindow, OpensCentredAtItsDesignedSizeForTheConfigureSwitches) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"/c:123"}}) {
    SCOPED_TRACE(args.empty() ? "no argument" : args[0]);
    Start(args);
    ASSERT_FALSE(HasFatalFailure());
    const xtest::WindowGeometry at = client_.Geometry(window_);
    EXPECT_EQ(at.width, kClientWidth);
    EXPECT_EQ(at.height, kClientHeight);
    EXPECT_EQ(at.x, (server_.width() - kClientWidth) / 2);
    EXPECT_EQ(at.y, (server_.height() - kClientHeight) / 2);
    CloseAndExpectQuietExit();
  }
}

TEST_F(AboutWindow, TellsTheWindowManagerItsNameSizeIconAndCloseBox) {
  Start({});
  ASSERT_FALSE(HasFatalFailure());
  Display* display = client_.display();

  XSizeHints size{};
  long supplied = 0;
  ASSERT_NE(XGetWMNormalHints(display, window_, &size, &supplied), 0);
  EXPECT_TRUE((size.flags & PMinSize) && (size.flags & PMaxSize)) << "resizable";
  EXPECT_EQ(size.min_width, kClientWidth);
  EXPECT_EQ(size.max_width, kClientWidth);
  EXPECT_EQ(size.min_height, kClientHeight);
  EXPECT_EQ(size.max_height, kClientHeight);

  XClassHint class_hint{};
  ASSERT_NE(XGetClassHint(display, window_, &class_hint), 0);
  EXPECT_STREQ(class_hint.res_class, kTitle);
  XFree(class_hint.res_name);
  XFree(class_hint.res_class);

  Atom* protocols = nullptr;
  int protocol_count = 0;
  ASSERT_NE(XGetWMProtocols(display, window_, &protocols, &protocol_count), 0);
  const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  EXPECT_NE(std::find(protocols, protocols + protocol_count, delete_window),
            protocols + protocol_count);
  XFree(protocols);

  // Reads a format-32 property as longs.
  auto property = [&](const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window_, XInternAtom(display, name, False), 0, 1 << 16, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
      // Xlib widens each 32-bit item to a long, sign and all.
      const long* longs = reinterpret_cast<const long*>(data);
      for (unsigned long i = 0; i < count; ++i) values.push_back(longs[i] & 0xFFFFFFFFL);
    }
    if (data != nullptr) XFree(data);
    return values;
  };

  // Motif hints: functions and decorations flagged; close, but neither
  // minimise nor maximise, and no resize handles.
  const std::vector<long> motif = property("_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3u);
  EXPECT_EQ(motif[0] & 3, 3);
  constexpr long kFuncResize = 1 << 1, kFuncMinimize = 1 << 3, kFuncMaximize = 1 << 4,
                 kFuncClose = 1 << 5;
  EXPECT_EQ(motif[1] & (kFuncResize | kFuncMinimize | kFuncMaximize | kFuncClose), kFuncClose);
  constexpr long kDecorResizeH = 1 << 2, kDecorMinimize = 1 << 5, kDecorMaximize = 1 << 6;
  EXPECT_EQ(motif[2] & (kDecorResizeH | kDecorMinimize | kDecorMaximize), 0);

  // Both images of the program icon, 32 x 32 then 16 x 16.
  std::vector<long> expected_icon;
  for (const platform::IconImage& image : platform::DecodeIco(art::MainIconIco())) {
    expected_icon.push_back(image.width);
    expected_icon.push_back(image.height);
    expected_icon.insert(expected_icon.end(), image.argb.begin(), image.argb.end());
  }
  const std::vector<long> icon = property("_NET_WM_ICON");
  ASSERT_EQ(icon.size(), 2 + 32u * 32 + 2 + 16u * 16);
  EXPECT_EQ(icon[0], 32);
  EXPECT_EQ(icon[2 + 32 * 32], 16);
  EXPECT_EQ(icon, expected_icon);

  CloseAndExpectQuietExit();
}

TEST_F(AboutWindow, ShowsTheLogoAndCentresTheLabelsOnTheOuterWidth) {
  Start({});
  ASSERT_FALSE(HasFatalFailure());
  const platform::Image client = Client();

  EXPECT_EQ(client.At(2, 2), kButtonFace);
  EXPECT_EQ(client.At(kClientWidth - 3, kClientHeight - 3), kButtonFace);
  ExpectLogo(client);
  // The ink of a label may span the whole client area where a fallback font
  // is wider than the window.
  ExpectCentredLabels(client, /*may_be_cut=*/true);

  CloseAndExpectQuietExit();
}

TEST_F(AboutWindow, EachClickOnTheLogoOrALabelOpensTheAddressOnce) {
  Start({});
  ASSERT_FALSE(HasFatalFailure());
  const platform::Image before = Client();

  for (const testing::ClickStep& step : testing::ClickSteps()) {
    SCOPED_TRACE(step.name);
    for (const Point click : step.clicks) ClickAt(click);
    EXPECT_EQ(WaitForOpens(step.opened_after), Requests(step.opened_after));
  }
  // A press on one component released over another is no click.
  const xtest::WindowGeometry at = client_.Geometry(window_);
  client_.MoveTo(at.x + kOnLink.x, at.y + kOnLink.y);
  client_.ButtonDown(Button1);
  client_.MoveTo(at.x + kOnLogo.x, at.y + kOnLogo.y);
  client_.ButtonUp(Button1);
  ClickAt(kOnLogo);
  EXPECT_EQ(WaitForOpens(7), Requests(7));

  EXPECT_TRUE(client_.IsWindowViewable(window_));
  EXPECT_EQ(Client().pixels, before.pixels) << "the window changed";
  CloseAndExpectQuietExit();
}

// At Xft.dpi 192 the desktop draws everything twice as large, and so does
// the saver: the About window too, at twice its size, centred, the logo
// enlarged by whole pixels, the labels drawn at twice the font height, and
// clicks landing where they show.
TEST_F(AboutWindow, AtXftDpi192IsDrawnAtTwiceTheSize) {
  const std::string resources = runtime_.WriteFile("resources", "Xft.dpi: 192\n");
  xtest::Environment env;
  env.Set("DISPLAY", server_.display_name());
  ChildProcess xrdb("xrdb", {"-nocpp", "-merge", resources}, env);
  ASSERT_EQ(xrdb.WaitOrKill(xtest::kPatience).Describe(), "exit 0") << xrdb.Stderr();
  Start({});
  ASSERT_FALSE(HasFatalFailure());
  const xtest::WindowGeometry at = client_.Geometry(window_);
  EXPECT_EQ(at.width, 2 * kClientWidth);
  EXPECT_EQ(at.height, 2 * kClientHeight);
  EXPECT_EQ(at.x, (server_.width() - 2 * kClientWidth) / 2);
  EXPECT_EQ(at.y, (server_.height() - 2 * kClientHeight) / 2);
  ASSERT_TRUE(WaitUntil([&] {
    const platform::Image client = client_.GrabArea(at.x, at.y, at.width, at.height);
    return InkIn(client, 2 * 160, 38).left >= 0;
  }));
  ExpectAboutAtScaleTwo(client_.GrabArea(at.x, at.y, at.width, at.height));
  client_.MoveTo(at.x + 2 * kOnLink.x, at.y + 2 * kOnLink.y);
  client_.ClickButton(Button1);
  EXPECT_EQ(WaitForOpens(1), Requests(1));
  CloseAndExpectQuietExit();
}

TEST_F(AboutWindow, WithoutAnOpenerAClickChangesNothing) {
  Start({}, /*with_opener=*/false);
  ASSERT_FALSE(HasFatalFailure());
  const platform::Image before = Client();
  ClickAt(kOnLink);
  ClickAt(kOnLogo);
  EXPECT_TRUE(program_->Running());
  EXPECT_TRUE(client_.IsWindowViewable(window_));
  EXPECT_EQ(Client().pixels, before.pixels);
  // The close request is handled after the clicks, so a clean exit shows
  // that the program came through them.
  CloseAndExpectQuietExit();
}

}  // namespace
}  // namespace zelvar
