/*
 * Places a nested compositor's windows in a row on the X server and judges each one by the pixels
 * in its slot. Both functions poll and share one rule: output i starts at x = i * width. The
 * layout therefore has to come first and use the same width as the rain check.
 */
#include "tests/wayland/harness/nested_outputs.h"

#include <X11/Xlib.h>

#include <vector>

#include "tests/x11/harness/rain_pixels.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {

bool LayNestedOutputsSideBySide(xtest::XClient& client, int count, int width) {
  std::vector<Window> outputs;
  const bool all = xtest::WaitUntil(
      [&] {
        outputs.clear();
        for (Window window : client.AllWindows()) {
          Window root = 0, parent = 0;
          Window* children = nullptr;
          unsigned int child_count = 0;
          XQueryTree(client.display(), window, &root, &parent, &children, &child_count);
          if (children != nullptr) XFree(children);
          // Only direct children of the root count as outputs; parent starts at 0, so a query that
          // fills in nothing does not match.
          if (parent == client.root() && client.IsWindowViewable(window)) {
            outputs.push_back(window);
          }
        }
        return static_cast<int>(outputs.size()) == count;
      },
      2 * xtest::kPatience);
  if (!all) return false;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    XMoveWindow(client.display(), outputs[i], static_cast<int>(i) * width, 0);
  }
  // Moves are only queued until this waits for the server to process them; with width 1024 the
  // second window is then at x = 1024.
  XSync(client.display(), False);
  return true;
}

bool EveryNestedOutputRains(xtest::XClient& client, xtest::ChildProcess& saver, int count,
                            int width, int height, std::chrono::milliseconds timeout) {
  const bool covered = xtest::WaitUntil(
      [&] {
        if (!saver.Running()) return true;
        for (int i = 0; i < count; ++i) {
          const platform::Image shot = client.GrabArea(i * width, 0, width, height);
          if (!xtest::AnyRain(shot) || !xtest::OnlyBlackAndGreen(shot)) return false;
        }
        return true;
      },
      timeout);
  return covered && saver.Running();
}

}  // namespace zelvar::wtest
