// Start-up of the Windows program under Wine: the error report for a preview
// handle that is no number, and a preview handle that names no window.

#include <X11/keysym.h>

#include "tests/wine/wine_fixture.h"

namespace zelvar::wine_test {
namespace {

using WineStartupTest = WineTest;

TEST_F(WineStartupTest, PreviewHandleThatIsNoNumberIsReportedAndEndsWithStatusOne) {
  struct Case {
    std::vector<std::string> args;
    const char* message;  // as the box and standard error give it
  };
  const Case cases[] = {
      {{"/p", "abc"}, "EConvertError: 'ABC' is not a valid integer value"},
      {{"/p"}, "EConvertError: '' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    auto zelvar = StartZelvar(c.args);
    const std::optional<xtest::WindowGeometry> box = WaitForWindow("Application Error");
    ASSERT_TRUE(box) << "no error box" << Describe(*zelvar);
    EXPECT_FALSE(x().FindWindowByName("Zelvar Screensaver")) << "a window of the program showed";
    EXPECT_NE(zelvar->Stderr().find(c.message), std::string::npos) << Describe(*zelvar);
    EXPECT_TRUE(zelvar->Running()) << "ended before the box was dismissed";

    // Return presses the box's only button.
    x().MoveTo(box->x + box->width / 2, box->y + box->height / 2);
    x().TapKey(XK_Return);
    EXPECT_EQ(Ended(*zelvar), "exit 1") << Describe(*zelvar);
  }
}

TEST_F(WineStartupTest, PreviewOfAHandleThatNamesNoWindowEndsWithStatusZero) {
  auto zelvar = StartZelvar({"/p", "0"});
  EXPECT_EQ(Ended(*zelvar), "exit 0") << Describe(*zelvar);
}

}  // namespace
}  // namespace zelvar::wine_test
