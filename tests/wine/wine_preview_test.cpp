// The preview under Wine: zelvar.scr /p paints the miniature into a window
// of another program (the preview host, itself a Windows program) and ends
// when that window is destroyed.

#include "art/art.h"
#include "tests/wine/wine_fixture.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wine_test {
namespace {

using WinePreviewTest = WineTest;

// Where preview_host.exe puts its window.
constexpr int kHostLeft = 40;
constexpr int kHostTop = 40;

TEST_F(WinePreviewTest, PaintsThePictureIntoTheHostsWindowUntilItIsDestroyed) {
  struct Case {
    const char* name;
    int width;
    int height;
    int show_after_ms;  // 0: shown at once
  };
  const Case cases[] = {
      {"the picture's own size: copied one to one", 150, 112, 0},
      {"twice the size: every pixel doubled", 300, 224, 0},
      {"hidden at first: painted once shown", 150, 112, 1500},
  };
  const platform::Image picture = platform::DecodeBmp(art::MiniBmpFile());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> host_args = {std::to_string(c.width), std::to_string(c.height)};
    if (c.show_after_ms > 0) host_args.push_back(std::to_string(c.show_after_ms));
    auto host = session().Start(ZELVAR_WINDOWS_PREVIEW_HOST, host_args);
    std::string handle;
    xtest::WaitUntil(
        [&] {
          const std::string out = host->Stdout();
          handle = out.substr(0, out.find_first_of("\r\n"));
          return out.find('\n') != std::string::npos;
        },
        kWinePatience);
    ASSERT_FALSE(handle.empty()) << "the host printed no handle" << Describe(*host);

    auto preview = StartZelvar({"/p", handle});
    const platform::Image expected = platform::ScaleNearest(picture, c.width, c.height);
    int differences = -1;
    xtest::WaitUntil(
        [&] {
          differences =
              CountDifferences(x().GrabArea(kHostLeft, kHostTop, c.width, c.height), expected);
          return differences == 0 || !preview->Running();
        },
        kWinePatience);
    EXPECT_EQ(differences, 0) << "pixels unlike the picture" << Describe(*preview);

    // A press on the host's window makes the host destroy it.
    ClickAt(kHostLeft + 5, kHostTop + 5);
    EXPECT_EQ(Ended(*host), "exit 0") << Describe(*host);
    EXPECT_EQ(Ended(*preview), "exit 0") << Describe(*preview);
  }
}

}  // namespace
}  // namespace zelvar::wine_test
