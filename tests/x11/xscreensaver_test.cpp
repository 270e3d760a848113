// The saver under the real host: Debian's xscreensaver daemon on a private
// Xvfb whose one screen is split into two monitors, configured to run
// `zelvar --root`, activated and deactivated with xscreensaver-command.
//
// xscreensaver refuses to run display modes as root, so under root the daemon
// runs as nobody, with a home of its own and the program copied where nobody
// can reach it (the build may sit under a folder only root can enter).

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/x11/harness/program_copy.h"
#include "tests/x11/harness/rain_pixels.h"
#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

constexpr int kMonitorWidth = 800;
constexpr int kHeight = 600;

// A folder under /tmp that every user can enter and read, removed at the end.
class SharedDir {
 public:
  SharedDir() {
    std::string pattern = "/tmp/zelvar-xscreensaver-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    chmod(path_.c_str(), 0755);
  }
  ~SharedDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  SharedDir(const SharedDir&) = delete;
  SharedDir& operator=(const SharedDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class XscreensaverTest : public testing::Test {
 protected:
  XscreensaverTest() : session_(2 * kMonitorWidth, kHeight) {}

  void SetUp() override {
    for (const char* tool : {"xscreensaver", "xscreensaver-command", "xrandr", "setpriv"}) {
      if (FindOnPath(tool, Environment()).empty()) {
        GTEST_SKIP() << tool
                     << " is not installed (Debian packages xscreensaver, x11-xserver-utils, "
                        "util-linux): the test under the real xscreensaver is skipped";
      }
    }
    env_.Set("DISPLAY", session_.server().display_name())
        .Set("HOME", home_)
        .Set("PATH", "/usr/bin:/bin")
        .Unset("XSCREENSAVER_WINDOW")
        .Unset("XAUTHORITY")
        .Unset("DBUS_SESSION_BUS_ADDRESS")
        .Unset("XDG_RUNTIME_DIR");
  }

  void TearDown() override {
    if (daemon_) {
      Run({"xscreensaver-command", "-exit"});
      daemon_->WaitOrKill(kPatience);
    }
    // Nothing the test started stays behind, whatever happened.
    for (const pid_t pid : ProcessesOf(program_)) kill(pid, SIGKILL);
  }

  // Runs a tool to its end; its exit status.
  std::string Run(const std::vector<std::string>& argv) {
    ChildProcess tool(argv[0], {argv.begin() + 1, argv.end()}, env_);
    const ExitStatus status = tool.WaitOrKill(kPatience);
    last_output_ = tool.Stdout() + tool.Stderr();
    return status.Describe();
  }

  // Two monitors side by side on the one screen, as two outputs would give.
  void SplitIntoTwoMonitors() {
    const std::string half =
        std::to_string(kMonitorWidth) + "/200x" + std::to_string(kHeight) + "/150";
    ASSERT_EQ(Run({"xrandr", "--setmonitor", "left", half + "+0+0", "screen"}), "exit 0")
        << last_output_;
    ASSERT_EQ(Run({"xrandr", "--setmonitor", "right",
                   half + "+" + std::to_string(kMonitorWidth) + "+0", "none"}),
              "exit 0")
        << last_output_;
    ASSERT_EQ(Run({"xrandr", "--listmonitors"}), "exit 0");
    ASSERT_NE(last_output_.find("Monitors: 2"), std::string::npos) << last_output_;
  }

  // The program where the daemon's user can run it, and the daemon's home.
  void Install() {
    const std::string bin = shared_.path() + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    program_ = CopyProgram(ZELVAR_EXE, bin);
    ASSERT_EQ(mkdir(home_.c_str(), 0755), 0);
    std::ofstream config(home_ + "/.xscreensaver");
    // One display mode, never started by the daemon's own timer, no fading,
    // no locking (nobody cannot authenticate).
    config << "timeout:\t0:30:00\ncycle:\t0:00:00\nlock:\tFalse\nfade:\tFalse\n"
              "unfade:\tFalse\nsplash:\tFalse\ndpmsEnabled:\tFalse\nmode:\tone\n"
              "selected:\t0\nprograms:\t"
           << program_ << " --root\t\\n\n";
    config.close();
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      ASSERT_NE(nobody, nullptr);
      ASSERT_EQ(chown(home_.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
      ASSERT_EQ(chown((home_ + "/.xscreensaver").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
  }

  // Starts `argv` as the daemon's user: nobody under root, else this user.
  std::unique_ptr<ChildProcess> StartAsDaemonUser(const std::vector<std::string>& argv) {
    if (geteuid() != 0) {
      return std::make_unique<ChildProcess>(
          FindOnPath(argv[0], env_), std::vector<std::string>(argv.begin() + 1, argv.end()), env_);
    }
    std::vector<std::string> args{"--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    args.insert(args.end(), argv.begin(), argv.end());
    return std::make_unique<ChildProcess>(FindOnPath("setpriv", env_), args, env_);
  }

  void StartDaemon() {
    daemon_ = StartAsDaemonUser({"xscreensaver", "-no-splash", "-verbose"});
    // Ready once it answers.
    ASSERT_TRUE(WaitUntil([&] {
      return Run({"xscreensaver-command", "-time"}) == "exit 0";
    })) << daemon_->Stderr();
  }

  platform::Image Monitor(int index) {
    return session_.client().GrabArea(index * kMonitorWidth, 0, kMonitorWidth, kHeight);
  }

  SaverSession session_;
  SharedDir shared_;
  std::string home_ = shared_.path() + "/home";
  std::string program_ = shared_.path() + "/bin/zelvar";
  Environment env_;
  std::unique_ptr<ChildProcess> daemon_;
  std::string last_output_;
};

TEST_F(XscreensaverTest, RainsOnBothMonitorsAndEndsWithTheDaemonsDeactivation) {
  SplitIntoTwoMonitors();
  Install();
  StartDaemon();
  ASSERT_FALSE(HasFatalFailure());

  ASSERT_EQ(Run({"xscreensaver-command", "-activate"}), "exit 0") << last_output_;
  // One saver per monitor, each raining in the daemon's window there.
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(program_).size() == 2; }))
      << ProcessesOf(program_).size() << " savers\n"
      << daemon_->Stderr();
  EXPECT_TRUE(WaitUntil([&] { return AnyRain(Monitor(0)) && AnyRain(Monitor(1)); }))
      << daemon_->Stderr();
  // Still both there a few ticks later: neither turned the other away.
  ASSERT_TRUE(session_.WaitForTwoTicks());
  EXPECT_EQ(ProcessesOf(program_).size(), 2u);
  EXPECT_EQ(daemon_->Stderr().find("zelvar:"), std::string::npos) << daemon_->Stderr();

  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Run({"xscreensaver-command", "-deactivate"}), "exit 0") << last_output_;
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(program_).empty(); }))
      << "savers left running after deactivation";
  const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  RecordProperty("deactivation_to_last_exit_ms", static_cast<int>(taken.count()));
  EXPECT_TRUE(daemon_->Running()) << daemon_->Stderr();
  // They died by the daemon's SIGTERM, as its own display modes do: nothing
  // to log about how they ended.
  EXPECT_TRUE(WaitUntil([&] { return daemon_->Stderr().find("pid") != std::string::npos; }));
  EXPECT_EQ(daemon_->Stderr().find("abnormally"), std::string::npos) << daemon_->Stderr();
}

// Pixels of the rain's pure greens (the dialog's own colours have red and blue).
int RainPixels(const platform::Image& image) {
  int count = 0;
  for (const platform::Rgb pixel : image.pixels) {
    count +=
        platform::RedOf(pixel) == 0 && platform::BlueOf(pixel) == 0 && platform::GreenOf(pixel) != 0
            ? 1
            : 0;
  }
  return count;
}

// xscreensaver-settings runs the selected mode in its preview pane, with the
// pane's id after --window-id; it must rain there and nowhere else.
TEST_F(XscreensaverTest, RainsOnlyInThePreviewPaneOfTheSettingsDialog) {
  Install();
  StartDaemon();
  ASSERT_FALSE(HasFatalFailure());
  const std::unique_ptr<ChildProcess> settings = StartAsDaemonUser({"xscreensaver-settings"});
  std::optional<Window> pane;
  ASSERT_TRUE(WaitUntil([&] {
    pane = session_.client().FindWindowByName("XScreenSaver Settings Preview");
    return pane && session_.client().IsWindowViewable(*pane);
  })) << settings->Stderr();
  ASSERT_TRUE(WaitUntil([&] { return ProcessesOf(program_).size() == 1; })) << settings->Stderr();

  const WindowGeometry g = session_.client().Geometry(*pane);
  XClient& client = session_.client();
  EXPECT_TRUE(WaitUntil([&] {
    return RainPixels(client.GrabArea(g.x, g.y, g.width, g.height)) > 0;
  })) << settings->Stderr();
  ASSERT_TRUE(session_.WaitForTwoTicks());
  const int screen_width = client.width();
  const int screen_height = client.height();
  const int outside =
      RainPixels(client.GrabArea(0, 0, screen_width, g.y)) +
      RainPixels(client.GrabArea(0, g.y + g.height, screen_width, screen_height - g.y - g.height)) +
      RainPixels(client.GrabArea(0, g.y, g.x, g.height)) +
      RainPixels(client.GrabArea(g.x + g.width, g.y, screen_width - g.x - g.width, g.height));
  EXPECT_EQ(outside, 0) << "rain outside the " << g.width << "x" << g.height << " pane";

  // Closing the dialog ends the preview's saver.
  settings->Signal(SIGTERM);
  settings->WaitOrKill(kPatience);
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(program_).empty(); }))
      << "the preview's saver outlived the dialog";
}

}  // namespace
}  // namespace zelvar::xtest
