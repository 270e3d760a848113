// The About window under Wine: what it shows, which clicks open the makers'
// address through the shell, and closing it.

#include <X11/keysym.h>

#include <utility>

#include "art/art.h"
#include "tests/wine/wine_fixture.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wine_test {
namespace {

using WineAboutTest = WineTest;

// Designed places in the window's client area.
constexpr int kLogoLeft = 76;
constexpr int kLogoTop = 8;
constexpr int kLinkTop = 160;
constexpr int kLineHeight = 19;

// Where `picture` shows on `screen` inside `area`, as its top-left pixel.
std::optional<std::pair<int, int>> FindPicture(const platform::Image& screen,
                                               const platform::Image& picture,
                                               const xtest::WindowGeometry& area) {
  const platform::Image top_row = Crop(picture, 0, 0, picture.width, 1);
  for (int y = area.y; y + picture.height <= area.y + area.height; ++y) {
    for (int x = area.x; x + picture.width <= area.x + area.width; ++x) {
      if (CountDifferences(Crop(screen, x, y, picture.width, 1), top_row) == 0 &&
          CountDifferences(Crop(screen, x, y, picture.width, picture.height), picture) == 0) {
        return std::make_pair(x, y);
      }
    }
  }
  return std::nullopt;
}

// The About window runs without a network, so that no request can leave
// the machine even if it missed the stand-in for a browser.
bool CanCutTheNetwork() {
  xtest::ChildProcess probe("unshare", {"-n", "true"}, xtest::Environment());
  const xtest::ExitStatus status = probe.WaitOrKill(kWinePatience);
  return status.exited && status.code == 0;
}

TEST_F(WineAboutTest, ShowsTheLogoAndLinkAndOpensTheAddressOncePerClickOnThem) {
  if (!CanCutTheNetwork()) GTEST_SKIP() << "unshare -n is not permitted here";
  std::size_t expected = session().OpenedAddresses().size();
  auto about = StartZelvar({"/c"}, true);
  const std::optional<xtest::WindowGeometry> window = WaitForWindow("Zelvar Screensaver");
  ASSERT_TRUE(window) << "no About window" << Describe(*about);

  // The logo marks where the client area is, whatever frame Wine draws.
  const platform::Image logo = platform::DecodeBmp(art::MiniBmpFile());
  // Plain ints rather than the optional itself: GCC 12 at -O2 cannot see that the assertion
  // guards every later use and reports -Wmaybe-uninitialized.
  int client_x = 0;
  int client_y = 0;
  const bool logo_found = xtest::WaitUntil(
      [&] {
        const std::optional<std::pair<int, int>> at = FindPicture(x().GrabScreen(), logo, *window);
        if (!at) return false;
        client_x = at->first - kLogoLeft;
        client_y = at->second - kLogoTop;
        return true;
      },
      kWinePatience);
  ASSERT_TRUE(logo_found) << "the logo is not shown as stored";

  // The link is the one blue thing in the window.
  const platform::Image link_line =
      x().GrabArea(window->x, client_y + kLinkTop, window->width, kLineHeight);
  int blue = 0;
  for (const platform::Rgb pixel : link_line.pixels) {
    blue += pixel == platform::MakeRgb(0, 0, 255) ? 1 : 0;
  }
  EXPECT_GT(blue, 50) << "no blue link text";

  struct Case {
    const char* name;
    int x;  // client coordinates
    int y;
    bool opens;
  };
  // Misses first: a request one of them made wrongly would be written down
  // before the next hit's.
  const Case cases[] = {
      {"the background above the logo", 146, 3, false},
      {"the gap below the logo", 146, 128, false},
      {"the margin right of the invitation", 288, 145, false},
      {"the logo", 151, 64, true},
      {"the invitation", 146, 145, true},
      {"the link", 146, 169, true},
      {"the link again", 150, 168, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickAt(client_x + c.x, client_y + c.y);
    if (!c.opens) continue;
    ++expected;
    std::vector<std::string> opened;
    xtest::WaitUntil(
        [&] {
          opened = session().OpenedAddresses();
          return opened.size() >= expected;
        },
        kWinePatience);
    ASSERT_EQ(opened.size(), expected) << Describe(*about);
    EXPECT_EQ(opened.back(), ZELVAR_SITE_ADDRESS);
  }
  EXPECT_TRUE(about->Running()) << "a click ended the program" << Describe(*about);

  // Alt+F4 is the system's close command; closing ends the program.
  x().MoveTo(client_x + 146, client_y + 3);
  x().TapKey(XK_F4, {XK_Alt_L});
  EXPECT_EQ(Ended(*about), "exit 0") << Describe(*about);
  EXPECT_EQ(session().OpenedAddresses().size(), expected);
}

TEST_F(WineAboutTest, IsOwnedByTheSettingsDialogThatNamesItself) {
  // A shown window of another program stands in for the settings dialog.
  auto host = session().Start(ZELVAR_WINDOWS_PREVIEW_HOST, {"200", "100"});
  const std::string dialog = FirstLine(*host);
  ASSERT_FALSE(dialog.empty()) << Describe(*host);

  struct Case {
    std::string argument;
    std::string owner;  // as window_probe prints it; "0": none
  };
  const Case cases[] = {
      {"/c:" + dialog, dialog},
      {"-C:" + dialog, dialog},
      {"/c:0", "0"},                // a handle that names no window
      {"/c:" + dialog + "x", "0"},  // no number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    auto about = StartZelvar({c.argument});
    auto find = StartProbe({"find", "ZelvarFormWindow"});
    const auto found = ProbeReport(*find);
    ASSERT_TRUE(found.contains("owner")) << "no About window" << Describe(*about);
    EXPECT_EQ(found.at("owner"), c.owner);

    constexpr int kScClose = 0xF060;
    auto close = StartProbe({"syscommand", "ZelvarFormWindow", std::to_string(kScClose)});
    EXPECT_EQ(Ended(*close), "exit 0") << Describe(*close);
    EXPECT_EQ(Ended(*about), "exit 0") << Describe(*about);
  }
  ClickAt(40 + 5, 40 + 5);  // the host ends at a press on its window
  EXPECT_EQ(Ended(*host), "exit 0") << Describe(*host);
}

}  // namespace
}  // namespace zelvar::wine_test
