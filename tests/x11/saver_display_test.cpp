// What the rain looks like on a real X server: a window over the whole
// screen, above everything, and glyphs in green only on black.

#include <X11/Xatom.h>

#include <set>
#include <utility>

#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

// The screen size a test runs at, passed both to the virtual server and to the geometry check.
struct ScreenSize {
  int width;
  int height;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter
// in its messages, so it has to stay in the namespace of ScreenSize.
void PrintTo(const ScreenSize& size, std::ostream* out) {
  *out << size.width << "x" << size.height;
}

class SaverDisplayTest : public testing::TestWithParam<ScreenSize> {
 protected:
  // GoogleTest builds a new fixture for each test and sets the parameter first, so GetParam() is
  // usable here and every test gets a server of its own.
  SaverSession session_{GetParam().width, GetParam().height};
};

// The 20-pixel cells that hold anything but black.
std::set<std::pair<int, int>> LitCells(const platform::Image& screen) {
  std::set<std::pair<int, int>> cells;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      // Integer division maps a pixel to its cell: (45, 19) falls in cell (2, 0). The set drops
      // repeats, so its size counts cells, not pixels.
      if (screen.At(x, y) != 0) cells.insert({x / 20, y / 20});
    }
  }
  return cells;
}

TEST_P(SaverDisplayTest, CoversTheScreenWithGreenRainOnBlack) {
  auto saver = session_.Start({"/s"});
  const std::optional<Window> window = session_.WaitForRain();
  ASSERT_TRUE(window) << saver->Stderr();

  const WindowGeometry geometry = session_.client().Geometry(*window);
  EXPECT_EQ(geometry.x, 0);
  EXPECT_EQ(geometry.y, 0);
  EXPECT_EQ(geometry.width, GetParam().width);
  EXPECT_EQ(geometry.height, GetParam().height);

  // A few ticks in, many columns have drawn.
  ASSERT_TRUE(WaitUntil([&] { return LitCells(session_.client().GrabScreen()).size() >= 40; }));
  // One grab serves both checks below, so they judge the same frame while the rain goes on.
  const platform::Image screen = session_.client().GrabScreen();
  int off_colour = 0;
  for (const platform::Rgb pixel : screen.pixels) {
    // The conditional binds looser than ||, so a pixel with both red and blue still adds only 1.
    off_colour += platform::RedOf(pixel) != 0 || platform::BlueOf(pixel) != 0 ? 1 : 0;
  }
  EXPECT_EQ(off_colour, 0) << "pixels with red or blue";
  // Black dominates: glyph strokes are thin and erasers wipe whole columns.
  EXPECT_LT(CountLitPixels(screen), screen.width * screen.height / 2);

  session_.client().TapKey(XK_Escape);
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
}

// Title and icon, for window lists and task switchers that show them.
TEST_P(SaverDisplayTest, NamesItselfAndCarriesBothIconImages) {
  auto saver = session_.Start({"/s"});
  const std::optional<Window> window = session_.WaitForRain();
  ASSERT_TRUE(window) << saver->Stderr();
  Display* display = session_.client().display();
  char* name = nullptr;
  ASSERT_NE(XFetchName(display, *window, &name), 0);
  EXPECT_STREQ(name, kSaverTitle);
  // Xlib allocated the string, so XFree releases it.
  XFree(name);

  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(display, *window, XInternAtom(display, "_NET_WM_ICON", False), 0,
                               1 << 16, False, XA_CARDINAL, &type, &format, &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr);
  // Xlib hands over format 32 data as an array of long, even where long has 64 bits.
  const auto* icon = reinterpret_cast<const long*>(data);
  // Each image is its width, its height and then one item per pixel: 2 + 1024 + 2 + 256 = 1284
  // items.
  EXPECT_EQ(count, 2u + 32 * 32 + 2u + 16 * 16);
  EXPECT_EQ(icon[0], 32);
  // The second image starts after the first one's 1026 items, with its width.
  EXPECT_EQ(icon[2 + 32 * 32], 16);
  XFree(data);

  session_.client().TapKey(XK_Escape);
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
}

TEST_P(SaverDisplayTest, HidesThePointerWhileTheRainRuns) {
  // Without this check, a pointer hidden from the start would let the test pass.
  ASSERT_TRUE(session_.client().PointerShown());
  auto saver = session_.Start({"/s"});
  ASSERT_TRUE(session_.WaitForRain()) << saver->Stderr();
  EXPECT_FALSE(session_.client().PointerShown());
  session_.client().TapKey(XK_Escape);
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
}

INSTANTIATE_TEST_SUITE_P(Screens, SaverDisplayTest,
                         testing::Values(ScreenSize{1024, 768}, ScreenSize{800, 600}),
                         [](const testing::TestParamInfo<ScreenSize>& param_info) {
                           // Gives test name suffixes such as 1024x768; GoogleTest requires them
                           // to be unique and free of spaces and punctuation.
                           return std::to_string(param_info.param.width) + "x" +
                                  std::to_string(param_info.param.height);
                         });

}  // namespace
}  // namespace zelvar::xtest
