#pragma once
// One Wine installation for the whole test program: a private Xvfb, a fresh
// WINEPREFIX in a temporary folder with a wineserver kept running, and the
// registry settings that make Wine behave well on a bare X server. Booting a
// prefix takes tens of seconds, so every test shares this one.
//
// Test files include <gtest/gtest.h> before this header (see x_client.h).

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/pixel_rect.h"
#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/spawn.h"
#include "tests/x11/harness/temp_dir.h"
#include "tests/x11/harness/x_client.h"
#include "tests/x11/harness/xvfb_server.h"

namespace zelvar::wine_test {

// How long a test waits for a Windows program before it gives up: a guard
// against hangs on a busy machine, where Wine starts slowly, not a measure of
// speed.
inline constexpr std::chrono::milliseconds kWinePatience{45'000};

// A monitor laid on the X screen, in root coordinates.
using MonitorRect = platform::PixelRect;

// What Windows programs of a session see of the display.
struct SessionLayout {
  // The X screens: one, or more joined by Xinerama, one monitor each, all
  // from the origin (see XvfbServer).
  std::vector<xtest::ScreenSize> screens;
  // Monitors laid anywhere on the one X screen instead: RandR monitors,
  // which Wine reads through the Xinerama that RandR provides. The first
  // holds the screen's output, so that no monitor of the whole screen is
  // left beside them.
  std::vector<MonitorRect> monitors;
  // Which of `monitors` Windows takes for the primary one; the others are
  // placed around it, at negative coordinates when left of or above it.
  int primary = 0;
  // The pixel density Windows reports for every monitor (LogPixels).
  int log_pixels = 96;
  // Every program inside one Wine virtual desktop of this size from the
  // screen's top-left corner, whose resolution a program can change
  // (ChangeDisplaySettingsEx), as it cannot change Xvfb's. 0: none.
  xtest::ScreenSize virtual_desktop;
};

class WineSession {
 public:
  // Boots everything on an X server laid out as `layout` says; throws
  // std::runtime_error on failure.
  explicit WineSession(const SessionLayout& layout);
  // Stops every Windows program of the prefix, the wineserver and Xvfb.
  ~WineSession();
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  // Why the Wine tests cannot run on this machine at all (no Windows build,
  // no Wine); empty when they can.
  static std::string MissingPrerequisite();

  xtest::XClient& x() { return *x_; }
  // Starts a Windows program under Wine; without the network when asked
  // (unshare -n, which needs root).
  std::unique_ptr<xtest::ChildProcess> Start(const std::string& program,
                                             const std::vector<std::string>& args,
                                             bool without_network = false);
  // The Unix path of the prefix's C: drive.
  std::string DriveC() const { return folder_.path() + "/prefix/drive_c"; }
  // Every address the shell has been asked to open so far, in order.
  std::vector<std::string> OpenedAddresses() const;
  // Sets a string value in the prefix's registry (wine reg add); throws
  // std::runtime_error when it cannot.
  void SetRegistryString(const std::string& key, const std::string& name, const std::string& value);

 private:
  void LayMonitors(const std::vector<MonitorRect>& monitors);
  void Boot(const SessionLayout& layout);
  void Stop();
  // Runs a step of the set-up to its end; throws when it fails.
  void RunStep(const std::string& program, const std::vector<std::string>& args,
               std::chrono::milliseconds limit);

  xtest::TempDir folder_;
  std::string open_log_;
  std::unique_ptr<xtest::XvfbServer> xvfb_;
  std::unique_ptr<xtest::XClient> x_;
  xtest::Environment environment_;
};

}  // namespace zelvar::wine_test
