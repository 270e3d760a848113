#pragma once
// The outputs of a compositor nested in an X server with the X11 backend
// (weston, KWin) are top-level windows there, which no window manager
// places: a test puts them side by side to see each in the screen's pixels
// and to type into it (with no window manager the keyboard follows the
// pointer).

#include <chrono>

#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/x_client.h"

namespace zelvar::wtest {

// Waits until `count` top-level windows are shown, then puts them in a row
// from the left, each `width` pixels from the last; false when they do not
// all come.
bool LayNestedOutputsSideBySide(xtest::XClient& client, int count, int width);

// Waits until each of `count` outputs laid out so, `width` x `height`
// pixels, shows rain and nothing but black and green; true only when they
// all do while `saver` still runs.
bool EveryNestedOutputRains(xtest::XClient& client, xtest::ChildProcess& saver, int count,
                            int width, int height, std::chrono::milliseconds timeout);

}  // namespace zelvar::wtest
