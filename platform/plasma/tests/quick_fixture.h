#pragma once
// A Qt Quick window for the rain item's tests, drawn by the software scene
// graph so that a grab holds the exact pixels shown.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <chrono>

#include "platform/image.h"
#include "platform/plasma/image_surface.h"

namespace zelvar::plasma_test {

// A guard against hangs on a busy machine, not a measure of speed.
inline constexpr std::chrono::milliseconds kPatience{20'000};

// Runs the event loop until `condition` holds or the patience runs out;
// returns its last result.
template <typename Condition>
bool WaitUntil(Condition condition) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() >= kPatience.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// What the window shows now, in device pixels.
inline platform::Image Grab(QQuickWindow& window) {
  return platform::FromQImage(window.grabWindow());
}

// The cell scale a device pixel ratio means on a frame of that many device
// pixels: whole numbers, halves up (1.25 -> 1, 1.5 -> 2), fitted to it.
int ExpectedScale(double ratio, int width, int height);

}  // namespace zelvar::plasma_test
