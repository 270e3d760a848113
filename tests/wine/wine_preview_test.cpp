// The preview under Wine: zelvar.scr /p paints the miniature into a window
// of another program (the preview host, itself a Windows program) and ends
// when that window is destroyed.

#include <thread>

#include "art/art.h"
#include "wine_fixture.h"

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
    auto host = session().Start("host", ZELVAR_WINDOWS_PREVIEW_HOST, host_args);
    const std::optional<std::string> handle = host->FirstLine(Clock::now() + kPatience);
    ASSERT_TRUE(handle) << "the host printed no handle" << Describe(*host);

    auto preview = StartZelvar("preview", {"/p", *handle});
    const platform::Image expected = platform::ScaleNearest(picture, c.width, c.height);
    int differences = -1;
    const auto deadline = Clock::now() + kPatience;
    while (differences != 0 && Clock::now() < deadline && preview->Running()) {
      const platform::Image shown = Crop(x().Screenshot(), kHostLeft, kHostTop, c.width, c.height);
      differences = CountDifferences(shown, expected);
      if (differences != 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(differences, 0) << "pixels unlike the picture" << Describe(*preview);

    // A press on the host's window makes the host destroy it.
    x().Click(kHostLeft + 5, kHostTop + 5);
    EXPECT_EQ(host->Wait(), 0) << Describe(*host);
    EXPECT_EQ(preview->Wait(), 0) << Describe(*preview);
  }
}

}  // namespace
}  // namespace zelvar::wine_test
