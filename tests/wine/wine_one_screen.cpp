// The main Wine test program runs on one 1024 x 768 screen.

#include "tests/wine/wine_fixture.h"

namespace zelvar::wine_test {

std::vector<xtest::ScreenSize> SessionScreens() {
  return {{1024, 768}};
}

}  // namespace zelvar::wine_test
