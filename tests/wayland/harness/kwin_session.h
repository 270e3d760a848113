#pragma once
// KDE's KWin 5.27 for a test, nested in a private Xvfb (see
// NestedCompositor) with a private session bus: a compositor with the layer
// shell that draws the frames it is asked for (breeze draws them). Each
// output is a window of that X server (a test with more than one puts them
// side by side). The packaged binary carries a file capability that a
// container refuses, so a plain copy of it runs.

#include "tests/wayland/harness/nested_compositor.h"

namespace zelvar::wtest {

struct KWinOptions {
  int output_width = 1280;  // each output, physical pixels
  int output_height = 720;
  int outputs = 1;
};

class KWinSession : public NestedCompositor {
 public:
  explicit KWinSession(const KWinOptions& options = {});
};

}  // namespace zelvar::wtest
