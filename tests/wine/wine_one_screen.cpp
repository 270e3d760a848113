// The main Wine test program runs on one 1024 x 768 screen.

#include "tests/wine/wine_fixture.h"

namespace zelvar::wine_test {

SessionLayout TestSession() {
  SessionLayout layout;
  layout.screens = {{1024, 768}};
  return layout;
}

}  // namespace zelvar::wine_test
