// The About window under Wine: what it shows, which clicks open the makers'
// address through the shell, and closing it.

#include <X11/keysym.h>

#include <thread>

#include "art/art.h"
#include "wine_fixture.h"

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
                                               const WindowPlace& area) {
  for (int y = area.y; y + picture.height <= area.y + area.height; ++y) {
    for (int x = area.x; x + picture.width <= area.x + area.width; ++x) {
      if (CountDifferences(Crop(screen, x, y, picture.width, 1),
                           Crop(picture, 0, 0, picture.width, 1)) != 0) {
        continue;
      }
      if (CountDifferences(Crop(screen, x, y, picture.width, picture.height), picture) == 0) {
        return std::make_pair(x, y);
      }
    }
  }
  return std::nullopt;
}

// Shell requests can only ever reach the recording stand-in for a browser,
// and the About window runs without a network all the same.
bool CanCutTheNetwork() {
  return RunToEnd({"unshare", "-n", "true"}, {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"}, "/dev/null") ==
         0;
}

TEST_F(WineAboutTest, ShowsTheLogoAndLinkAndOpensTheAddressOncePerClickOnThem) {
  if (!CanCutTheNetwork()) GTEST_SKIP() << "unshare -n is not permitted here";
  const std::size_t opened_before = session().OpenedAddresses().size();
  auto about = StartZelvar("about", {"/c"}, {"unshare", "-n"});
  const std::optional<WindowPlace> window = WaitForWindow("Zelvar Screensaver");
  ASSERT_TRUE(window) << "no About window" << Describe(*about);

  // The logo marks where the client area is, whatever frame Wine draws.
  const platform::Image logo = platform::DecodeBmp(art::MiniBmpFile());
  std::optional<std::pair<int, int>> logo_at;
  const auto deadline = Clock::now() + kPatience;
  while (!logo_at && Clock::now() < deadline) {
    logo_at = FindPicture(x().Screenshot(), logo, *window);
    if (!logo_at) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(logo_at) << "the logo is not shown as stored";
  const int client_x = logo_at->first - kLogoLeft;
  const int client_y = logo_at->second - kLogoTop;

  // The link is the one blue thing in the window.
  const platform::Image link_line =
      Crop(x().Screenshot(), window->x, client_y + kLinkTop, window->width, kLineHeight);
  int blue = 0;
  for (const platform::Rgb pixel : link_line.pixels)
    blue += pixel == platform::MakeRgb(0, 0, 255) ? 1 : 0;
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
      {"the right margin beside the invitation", 288, 145, false},
      {"the logo", 151, 64, true},
      {"the invitation", 146, 145, true},
      {"the link", 146, 169, true},
      {"the link again", 150, 168, true},
  };
  std::size_t expected = opened_before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x().Click(client_x + c.x, client_y + c.y);
    if (!c.opens) continue;
    ++expected;
    std::vector<std::string> opened = session().OpenedAddresses();
    const auto wait_until = Clock::now() + kPatience;
    while (opened.size() < expected && Clock::now() < wait_until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      opened = session().OpenedAddresses();
    }
    ASSERT_EQ(opened.size(), expected) << Describe(*about);
    EXPECT_EQ(opened.back(), ZELVAR_SITE_ADDRESS);
  }
  EXPECT_TRUE(about->Running()) << "a click ended the program" << Describe(*about);

  // Alt+F4 is the system's close command; closing ends the program.
  x().MoveTo(client_x + 146, client_y + 3);
  x().TapChord({XK_Alt_L, XK_F4});
  EXPECT_EQ(about->Wait(), 0) << Describe(*about);
  EXPECT_EQ(session().OpenedAddresses().size(), expected);
}

}  // namespace
}  // namespace zelvar::wine_test
