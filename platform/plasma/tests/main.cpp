// The tests' application: on a private Xvfb, drawn by the software scene
// graph, so that they need no GPU and a grab holds the pixels shown.
// QT_SCALE_FACTOR, set by the test runner, picks the device pixel ratio.
// (The offscreen platform cannot serve: its software grabs come back empty.)

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <cmath>

#include "platform/plasma/tests/quick_fixture.h"
#include "platform/window.h"
#include "tests/x11/harness/xvfb_server.h"

namespace zelvar::plasma_test {

int ExpectedScale(double ratio, int width, int height) {
  return platform::FittingScale(platform::ScaleForDpi(static_cast<int>(std::lround(ratio * 96))),
                                width, height);
}

}  // namespace zelvar::plasma_test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Room for the largest window at a ratio of 2.
  zelvar::xtest::XvfbServer server(4096, 3072);
  qputenv("DISPLAY", server.display_name().c_str());
  qputenv("QT_QPA_PLATFORM", "xcb");
  // No session bus: the item needs none, and Qt's attempt to reach one
  // through libdbus's autolaunch leaves an allocation the leak check sees.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-bus");
  QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
