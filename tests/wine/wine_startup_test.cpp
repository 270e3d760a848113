// Start-up of the Windows program under Wine: the error report for a preview
// handle that is no number, and a preview handle that names no window.

#include <X11/keysym.h>

#include "wine_fixture.h"

namespace zelvar::wine_test {
namespace {

using WineStartupTest = WineTest;

TEST_F(WineStartupTest, PreviewHandleThatIsNoNumberIsReportedAndEndsWithStatusOne) {
  struct Case {
    std::vector<std::string> args;
    const char* shown;  // the argument as the message quotes it
  };
  const Case cases[] = {
      {{"/p", "abc"}, "'ABC' is not a valid integer value"},
      {{"/p"}, "'' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    auto zelvar = StartZelvar("bad-handle", c.args);
    const std::optional<WindowPlace> box = WaitForWindow("Application Error");
    ASSERT_TRUE(box) << "no error box" << Describe(*zelvar);
    EXPECT_FALSE(x().FindWindow("Zelvar Screensaver")) << "a window of the program was shown";
    EXPECT_NE(zelvar->Stderr().find(c.shown), std::string::npos) << Describe(*zelvar);
    EXPECT_TRUE(zelvar->Running()) << "ended before the box was dismissed";

    // Return presses the box's only button.
    x().MoveTo(box->x + box->width / 2, box->y + box->height / 2);
    x().TapKey(XK_Return);
    EXPECT_EQ(zelvar->Wait(), 1) << Describe(*zelvar);
  }
}

TEST_F(WineStartupTest, PreviewOfAHandleThatNamesNoWindowEndsWithStatusZero) {
  auto zelvar = StartZelvar("no-window", {"/p", "0"});
  EXPECT_EQ(zelvar->Wait(), 0) << Describe(*zelvar);
}

}  // namespace
}  // namespace zelvar::wine_test
