// The About window as a user meets it on a headless sway with no X server:
// the compositor's view of the window (swaymsg), its pixels (grim), clicks
// through the virtual pointer helper, and the desktop's opener replaced by a
// script on PATH that records how it was called.

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <signal.h>

#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/support/about_layout.h"
#include "tests/support/text_ink.h"
#include "tests/wayland/harness/protocol_log.h"
#include "tests/wayland/harness/sway_session.h"
#include "tests/wayland/harness/virtual_pointer.h"
#include "tests/x11/harness/opener_stand_in.h"
#include "tests/x11/harness/temp_dir.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using xtest::kPatience;
using xtest::WaitUntil;

using namespace zelvar::testing;  // the About window as every backend shows it
constexpr int kClientWidth = testing::kAboutClientWidth;
constexpr int kClientHeight = testing::kAboutClientHeight;
constexpr platform::Rgb kButtonFace = testing::kAboutBackground;

// The window as sway shows it.
struct SwayWindow {
  std::string title;
  std::string app_id;
  std::string type;    // "floating_con" when floating
  std::string border;  // "csd" when the client draws its own frame
  int x = 0;           // the client area in the layout
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const SwayWindow&) const = default;
};

class WaylandAboutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sway_.skip_reason().empty()) GTEST_SKIP() << sway_.skip_reason();
    // The pointer device exists before the window, as a real mouse would.
    pointer_ = std::make_unique<VirtualPointer>(ZELVAR_VIRTUAL_POINTER, sway_.ClientEnv());
    const std::string layout =
        Jq(sway_.Swaymsg({"-r", "-t", "get_outputs"}),
           "([.[].rect | .x + .width] | max), ([.[].rect | .y + .height] | max)");
    std::istringstream in(layout);
    in >> layout_width_ >> layout_height_;
    ASSERT_GT(layout_width_, 0) << layout;
    ASSERT_GT(layout_height_, 0) << layout;
    MoveAway();
  }

  // Starts the program with the opener stand-in alone on PATH, or with a
  // PATH that has no opener at all, and waits until its window shows its
  // text. `extra` adds to the environment.
  void Start(const std::vector<std::string>& args, bool with_opener = true,
             const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    Environment env = sway_.ClientEnv();
    env.Set("PATH", with_opener ? opener_.folder() : empty_.path());
    for (const auto& [name, value] : extra) env.Set(name, value);
    program_ = std::make_unique<ChildProcess>(ZELVAR_EXE, args, env);

    // sway may still move the window after it first shows it (while it
    // settles the frame): wait until two looks agree and the client area
    // there is the window's own, background in its corners and text on both
    // label lines.
    std::optional<SwayWindow> last;
    ASSERT_TRUE(WaitUntil([&] {
      const std::optional<SwayWindow> found = Window();
      const bool settled = found && last && *found == *last;
      last = found;
      if (!settled) return false;
      window_ = *found;
      const std::optional<platform::Image> client = Client();
      const int s = scale_;
      return client && client->At(0, 0) == kButtonFace &&
             client->At(s * kClientWidth - 1, s * kClientHeight - 1) == kButtonFace &&
             InkIn(*client, s * 136, s * 19).left >= 0 && InkIn(*client, s * 160, s * 19).left >= 0;
    })) << "no About window; the program says: "
        << program_->Stderr();
  }

  // Runs jq's `filter` on `json`; its raw output.
  std::string Jq(const std::string& json, const std::string& filter) {
    const std::string input = dir_.WriteFile("tree.json", json);
    ChildProcess jq("jq", {"-r", filter, input}, sway_.ClientEnv());
    jq.WaitOrKill(kPatience);
    return jq.Stdout();
  }

  // The program's window, when sway has one with its app id.
  std::optional<SwayWindow> Window() {
    const std::string line = Jq(sway_.Swaymsg({"-r", "-t", "get_tree"}),
                                R"(first(.. | objects | select(.app_id? == "zelvar")) |)"
                                R"( [.name, .app_id, .type, .border,)"
                                R"(  .rect.x + .window_rect.x, .rect.y + .window_rect.y,)"
                                R"(  .window_rect.width, .window_rect.height] | @tsv)");
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    if (fields.size() != 8) return std::nullopt;
    return SwayWindow{fields[0],
                      fields[1],
                      fields[2],
                      fields[3],
                      std::stoi(fields[4]),
                      std::stoi(fields[5]),
                      std::stoi(fields[6]),
                      std::stoi(fields[7])};
  }

  // The client area as the first output shows it, in the output's physical
  // pixels (scale_ times the window's size).
  std::optional<platform::Image> Client() {
    const std::vector<std::string> outputs = sway_.Outputs();
    if (outputs.empty()) return std::nullopt;
    const std::optional<platform::Image> shot = sway_.Screenshot(outputs.front());
    const int s = scale_;
    const int left = s * window_.x;
    const int top = s * window_.y;
    const int width = s * kClientWidth;
    const int height = s * kClientHeight;
    if (!shot || left < 0 || top < 0 || left + width > shot->width || top + height > shot->height) {
      return std::nullopt;
    }
    platform::Image client = platform::Image::Filled(width, height, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) client.At(x, y) = shot->At(left + x, top + y);
    }
    return client;
  }

  void MoveTo(Point point) {
    ASSERT_TRUE(
        pointer_->MoveTo(window_.x + point.x, window_.y + point.y, layout_width_, layout_height_));
  }
  // Off the window: sway draws the pointer into what grim sees.
  void MoveAway() {
    ASSERT_TRUE(
        pointer_->MoveTo(layout_width_ - 1, layout_height_ - 1, layout_width_, layout_height_));
  }
  // Whether the window shows `pixels` again, once the pointer is away.
  bool ShowsAgain(const platform::Image& earlier) {
    MoveAway();
    return WaitUntil([&] {
      const std::optional<platform::Image> now = Client();
      return now && now->pixels == earlier.pixels;
    });
  }
  void ClickAt(Point point) {
    MoveTo(point);
    ASSERT_TRUE(pointer_->Press(BTN_LEFT));
    ASSERT_TRUE(pointer_->Release(BTN_LEFT));
  }

  std::vector<std::string> Opened() const { return opener_.Opened(); }
  std::vector<std::string> WaitForOpens(std::size_t count) const {
    return opener_.WaitForOpens(count);
  }
  static std::vector<std::string> Requests(std::size_t count) {
    return xtest::OpenRequests(ZELVAR_SITE_ADDRESS, count);
  }

  // The compositor's close request (the title bar's close, or a key bound
  // to kill): the program ends at once, with status 0 and nothing written.
  void CloseAndExpectQuietExit() {
    sway_.Swaymsg({"[app_id=\"zelvar\"]", "kill"});
    EXPECT_EQ(program_->WaitOrKill(kPatience).Describe(), "exit 0");
    EXPECT_EQ(program_->Stdout(), "");
    EXPECT_EQ(program_->Stderr(), "");
  }

  SwaySession sway_;
  xtest::TempDir dir_;
  xtest::OpenerStandIn opener_;
  xtest::TempDir empty_;
  std::unique_ptr<VirtualPointer> pointer_;
  int layout_width_ = 0;
  int layout_height_ = 0;
  std::unique_ptr<ChildProcess> program_;
  SwayWindow window_;
  int scale_ = 1;  // of the first output
};

TEST_F(WaylandAboutTest, AFixedSizeFloatingWindowForTheConfigureSwitches) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"/c:123"}}) {
    SCOPED_TRACE(args.empty() ? "no argument" : args[0]);
    Start(args);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(window_.title, "Zelvar Screensaver");
    EXPECT_EQ(window_.app_id, "zelvar");
    EXPECT_EQ(window_.width, kClientWidth);
    EXPECT_EQ(window_.height, kClientHeight);
    EXPECT_EQ(window_.type, "floating_con") << "tiled: the size is not fixed";
    EXPECT_NE(window_.border, "csd") << "sway offers server-side decorations";
    CloseAndExpectQuietExit();
  }
}

TEST_F(WaylandAboutTest, ShowsTheLogoAndCentresTheLabelsOnTheOuterWidth) {
  Start({});
  ASSERT_FALSE(HasFatalFailure());
  const std::optional<platform::Image> shown = Client();
  ASSERT_TRUE(shown);
  const platform::Image& client = *shown;

  EXPECT_EQ(client.At(2, 2), kButtonFace);
  EXPECT_EQ(client.At(kClientWidth - 3, kClientHeight - 3), kButtonFace);
  ExpectLogo(client);
  // Laid out as on X11.
  ExpectCentredLabels(client, /*may_be_cut=*/false);

  CloseAndExpectQuietExit();
}

// On an output at scale 2 the window keeps its size in the layout and is
// painted at twice the size with buffer scale 2: the logo enlarged by whole
// pixels, the labels drawn at twice the font height, nothing enlarged by the
// compositor. Clicks land where they do at scale 1.
TEST_F(WaylandAboutTest, AtScaleTwoIsPaintedAtTwiceTheSize) {
  const std::string output = sway_.Outputs().front();
  const std::string reply =
      sway_.Swaymsg({"output", output, "mode", "1920x1080", "pos", "0", "0", "scale", "2"});
  ASSERT_NE(reply.find("\"success\": true"), std::string::npos) << reply;
  layout_width_ = 960;
  layout_height_ = 540;
  scale_ = 2;
  MoveAway();
  Start({});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(window_.width, kClientWidth);
  EXPECT_EQ(window_.height, kClientHeight);
  const std::optional<platform::Image> client = Client();
  ASSERT_TRUE(client);
  ExpectAboutAtScaleTwo(*client);
  // Each label's whole text shows: its ink as wide as the text's drawn with
  // the font at twice the height into a box of its advance at that size.
  platform::FontSpec font;  // the labels' font: bold Arial of 16 pixels
  font.face = "Arial";
  font.height_px = 16;
  font.bold = true;
  struct Row {
    const char* caption;
    int top;
  };
  for (const Row& row : {Row{"Please visit our site", 136}, Row{ZELVAR_SITE_ADDRESS, 160}}) {
    SCOPED_TRACE(row.caption);
    const testing::Ink ink = InkIn(*client, 2 * row.top, 2 * 21);
    ASSERT_GE(ink.left, 0);
    EXPECT_EQ(ink.right - ink.left + 1, testing::InkWidthInAdvanceBox(font, 2, row.caption));
  }
  ClickAt(kOnLink);
  EXPECT_EQ(WaitForOpens(1), Requests(1));
  CloseAndExpectQuietExit();
}

// An output claiming a scale past 4 gets buffers of scale 4 at most, as the
// saver's monitors do: at scale 8 a window's buffer would be 64 times its
// size. The same holds for the error box, the other fixed-size window.
TEST_F(WaylandAboutTest, AboveScaleFourTheWindowsArePaintedAtFour) {
  const std::string output = sway_.Outputs().front();
  const std::string reply =
      sway_.Swaymsg({"output", output, "mode", "1920x1080", "pos", "0", "0", "scale", "8"});
  ASSERT_NE(reply.find("\"success\": true"), std::string::npos) << reply;
  struct Window {
    const char* name;
    std::vector<std::string> args;
  };
  for (const Window& window : {Window{"about", {"/c"}}, Window{"error box", {"/p", "abc"}}}) {
    SCOPED_TRACE(window.name);
    Environment env = sway_.ClientEnv();
    env.Set("WAYLAND_DEBUG", "client");
    ChildProcess program(ZELVAR_EXE, window.args, env);
    const std::regex buffer_scale(R"(-> wl_surface@\d+\.set_buffer_scale\((\d+)\))");
    const std::regex attached(R"(-> wl_surface@\d+\.attach\(wl_buffer@\d+)");
    std::set<std::string> scales;
    EXPECT_TRUE(WaitUntil([&] {
      const std::string log = ProtocolText(program.Stderr());
      scales.clear();
      for (auto it = std::sregex_iterator(log.begin(), log.end(), buffer_scale);
           it != std::sregex_iterator(); ++it) {
        scales.insert((*it)[1].str());
      }
      return scales.contains("4") && std::regex_search(log, attached);
    })) << program.Stderr().substr(0, 4000);
    EXPECT_EQ(scales, std::set<std::string>{"4"});
    EXPECT_TRUE(program.Running());
    program.Signal(SIGTERM);
    program.WaitOrKill(kPatience);
  }
}

TEST_F(WaylandAboutTest, EachClickOnTheLogoOrALabelOpensTheAddressOnce) {
  Start({});
  ASSERT_FALSE(HasFatalFailure());
  const std::optional<platform::Image> before = Client();
  ASSERT_TRUE(before);

  for (const testing::ClickStep& step : testing::ClickSteps()) {
    SCOPED_TRACE(step.name);
    for (const Point click : step.clicks) ClickAt(click);
    EXPECT_EQ(WaitForOpens(step.opened_after), Requests(step.opened_after));
  }
  // A press on one component released over another is no click; nor is a
  // right click.
  MoveTo(kOnLink);
  ASSERT_TRUE(pointer_->Press(BTN_LEFT));
  MoveTo(kOnLogo);
  ASSERT_TRUE(pointer_->Release(BTN_LEFT));
  ASSERT_TRUE(pointer_->Press(BTN_RIGHT));
  ASSERT_TRUE(pointer_->Release(BTN_RIGHT));
  ClickAt(kOnLogo);
  EXPECT_EQ(WaitForOpens(7), Requests(7));

  EXPECT_TRUE(program_->Running());
  EXPECT_TRUE(ShowsAgain(*before)) << "the window changed";
  CloseAndExpectQuietExit();
}

TEST_F(WaylandAboutTest, WithoutAnOpenerAClickChangesNothing) {
  Start({}, /*with_opener=*/false);
  ASSERT_FALSE(HasFatalFailure());
  const std::optional<platform::Image> before = Client();
  ASSERT_TRUE(before);
  ClickAt(kOnLink);
  ClickAt(kOnLogo);
  EXPECT_TRUE(program_->Running());
  EXPECT_TRUE(ShowsAgain(*before)) << "the window changed";
  // The close request is handled after the clicks, so a clean exit shows
  // that the program came through them.
  CloseAndExpectQuietExit();
}

// As with the rain: the session ending under the window is an error, not a
// hang.
TEST_F(WaylandAboutTest, TheCompositorGoingAwayEndsItWithStatusOne) {
  Start({});
  ASSERT_FALSE(HasFatalFailure());
  pointer_.reset();
  sway_.Stop();
  EXPECT_EQ(program_->WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_NE(program_->Stderr().find("Wayland compositor"), std::string::npos) << program_->Stderr();
  EXPECT_TRUE(Opened().empty());
}

// A host or a terminal stopping the program: the window goes and the
// program ends by that signal.
TEST_F(WaylandAboutTest, ATerminationSignalEndsItByThatSignal) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    Start({});
    ASSERT_FALSE(HasFatalFailure());
    program_->Signal(signal);
    EXPECT_EQ(program_->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(signal));
    EXPECT_TRUE(WaitUntil([&] { return !Window(); }));
  }
}

// The pointer's picture is the program's to set (wl_pointer.set_cursor); the
// protocol log shows which picture each set_cursor names, by the hotspot and
// the buffer attached to the pointer's surface.
TEST_F(WaylandAboutTest, TheHandShowsOverTheThreeComponentsOnly) {
  Start({}, /*with_opener=*/true, {{"WAYLAND_DEBUG", "client"}});
  ASSERT_FALSE(HasFatalFailure());

  // Each move that changes the picture ends in a set_cursor; the picture is
  // told apart by its hotspot and its buffer.
  const std::regex set_cursor(
      R"(-> wl_pointer@\d+\.set_cursor\(\d+, (wl_surface@\d+), (-?\d+), (-?\d+)\))");
  const std::regex attach(R"(-> (wl_surface@\d+)\.attach\((wl_buffer@\d+), 0, 0\))");
  // The pictures set so far, in order: hotspot and buffer.
  auto pictures = [&] {
    std::vector<std::string> found;
    std::istringstream log(ProtocolText(program_->Stderr()));
    std::string cursor_surface;
    std::string pending;
    for (std::string line; std::getline(log, line);) {
      std::smatch match;
      if (std::regex_search(line, match, set_cursor)) {
        cursor_surface = match[1];
        pending = std::string(match[2]) + "," + std::string(match[3]);
      } else if (!pending.empty() && std::regex_search(line, match, attach) &&
                 match[1] == cursor_surface) {
        found.push_back(pending + " " + std::string(match[2]));
        pending.clear();
      }
    }
    return found;
  };
  auto picture_at = [&](Point point) {
    const std::size_t before = pictures().size();
    MoveTo(point);
    WaitUntil([&] { return pictures().size() > before; });
    const std::vector<std::string> now = pictures();
    return now.size() > before ? now.back() : std::string("(unchanged)");
  };

  const std::string arrow = picture_at(kOnBackground);
  const std::string on_logo = picture_at(kOnLogo);
  const std::string back = picture_at(kOnBackground);
  const std::string on_invitation = picture_at(kOnInvitation);
  const std::string between = picture_at(Point{148, 157});  // between the labels
  const std::string on_link = picture_at(kOnLink);
  EXPECT_NE(arrow, "(unchanged)");
  EXPECT_NE(on_logo, arrow);
  EXPECT_EQ(back, arrow);
  EXPECT_EQ(on_invitation, on_logo);
  EXPECT_EQ(between, arrow);
  EXPECT_EQ(on_link, on_logo);
  // Moving within one component changes nothing: once the program has
  // taken the motion, no new picture.
  auto motions = [&] {
    const std::string log = ProtocolText(program_->Stderr());
    const std::regex motion(R"(wl_pointer@\d+\.motion\()");
    return std::distance(std::sregex_iterator(log.begin(), log.end(), motion),
                         std::sregex_iterator());
  };
  const std::size_t settled = pictures().size();
  const auto motions_before = motions();
  MoveTo(Point{kOnLink.x + 2, kOnLink.y + 1});
  EXPECT_TRUE(WaitUntil([&] { return motions() > motions_before; }));
  EXPECT_EQ(pictures().size(), settled);
  sway_.Swaymsg({"[app_id=\"zelvar\"]", "kill"});
  EXPECT_EQ(program_->WaitOrKill(kPatience).Describe(), "exit 0");
}

}  // namespace
}  // namespace zelvar::wtest
