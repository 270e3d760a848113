// `zelvar --idle` on GNOME's mutter, nested in a private Xvfb with a private
// session bus: the idle time comes from mutter's idle monitor on that bus,
// and input goes to the outer Xvfb with XTest, which mutter takes as the
// user's. The saver is seen as the child process --idle starts. Mutter is
// slow to start on a small machine: every wait is a generous guard, not a
// measure. Skipped where mutter is not installed.

#include <dirent.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/temp_dir.h"
#include "tests/x11/harness/wait.h"
#include "tests/x11/harness/x_client.h"
#include "tests/x11/harness/xvfb_server.h"

namespace zelvar::wtest {
namespace {

using std::chrono::milliseconds;
using xtest::ChildProcess;
using xtest::Environment;
using xtest::kPatience;
using xtest::WaitUntil;

// Mutter's start, Xwayland included, takes long here.
constexpr milliseconds kMutterStart{90'000};

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return children;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: comm may hold spaces, so read after its ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && state != 'Z') children.push_back(pid);
  }
  closedir(proc);
  return children;
}

class MutterIdleTest : public testing::Test {
 protected:
  void SetUp() override {
    const Environment env;
    if (xtest::FindOnPath("mutter", env).empty() || xtest::FindOnPath("dbus-daemon", env).empty()) {
      GTEST_SKIP() << "mutter or dbus-daemon is not installed";
    }
    run_dir_ = root_.path() + "/run";
    mkdir(run_dir_.c_str(), 0700);
    // Mutter, the bus and the program run as nobody when the tests run as
    // root (mutter and Xwayland refuse root); the bus lets only its own user in.
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      ASSERT_NE(nobody, nullptr);
      ASSERT_EQ(chown(run_dir_.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
      ASSERT_EQ(chmod(root_.path().c_str(), 0711), 0);
    }
    Environment bus_env = Base();
    bus_ = Run(bus_env, {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                         "--address=unix:path=" + run_dir_ + "/bus"});
    ASSERT_TRUE(WaitUntil([&] { return access((run_dir_ + "/bus").c_str(), F_OK) == 0; }))
        << bus_->Stderr();

    Environment mutter_env = Base();
    mutter_env.Set("DISPLAY", outer_.display_name())
        .Set("MUTTER_DEBUG_DUMMY_MODE_SPECS", "1024x640");
    mutter_ = Run(mutter_env, {"mutter", "--nested", "--wayland", "--wayland-display=wayland-1"});
    // Up once it names its Xwayland display; the idle monitor is on the bus by then.
    const std::string marker = "public X11 display :";
    ASSERT_TRUE(WaitUntil(
        [&] { return !mutter_->Running() || mutter_->Stderr().find(marker) != std::string::npos; },
        kMutterStart));
    ASSERT_TRUE(mutter_->Running()) << mutter_->Stderr();
    const std::string log = mutter_->Stderr();
    const std::size_t at = log.find(marker) + marker.size() - 1;
    xwayland_display_ = log.substr(at, log.find_first_not_of("0123456789", at + 1) - at);
    client_ = std::make_unique<xtest::XClient>(outer_.display_name());
  }

  void TearDown() override {
    idle_.reset();
    for (std::unique_ptr<ChildProcess>* process : {&mutter_, &bus_}) {
      if (*process) {
        (*process)->Signal(SIGTERM);
        (*process)->WaitOrKill(kPatience);
      }
    }
  }

  // The session's environment: its runtime folder and bus, no compositor.
  Environment Base() const {
    Environment env;
    env.Unset("DISPLAY")
        .Unset("WAYLAND_DISPLAY")
        .Unset("ZELVAR_BACKEND")
        .Set("XDG_RUNTIME_DIR", run_dir_)
        .Set("HOME", run_dir_)
        .Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + run_dir_ + "/bus");
    return env;
  }

  std::unique_ptr<ChildProcess> Run(const Environment& env, std::vector<std::string> argv) const {
    if (geteuid() == 0) {
      argv.insert(argv.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups"});
      return std::make_unique<ChildProcess>(xtest::FindOnPath("setpriv", env), argv, env);
    }
    const std::string program = xtest::FindOnPath(argv.front(), env);
    return std::make_unique<ChildProcess>(
        program, std::vector<std::string>(argv.begin() + 1, argv.end()), env);
  }

  // `zelvar --idle DURATION` in the GNOME session: mutter's Wayland display
  // and its Xwayland, as GNOME sets them.
  void StartIdle(const std::string& duration) {
    Environment env = Base();
    env.Set("WAYLAND_DISPLAY", "wayland-1").Set("DISPLAY", xwayland_display_);
    if (DIR* dir = opendir(run_dir_.c_str())) {
      while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(".mutter-Xwaylandauth.", 0) == 0)
          env.Set("XAUTHORITY", run_dir_ + "/" + name);
      }
      closedir(dir);
    }
    idle_ = Run(env, {ZELVAR_EXE, "--idle", duration});
  }

  bool SaverRunning() const { return !ChildrenOf(idle_->pid()).empty(); }

  // A hand on the mouse, inside mutter's window on the outer screen.
  void Nudge() {
    nudge_ = !nudge_;
    client_->MoveTo(nudge_ ? 300 : 340, 300);
  }

  xtest::XvfbServer outer_{1024, 768};
  xtest::TempDir root_;
  std::string run_dir_;
  std::string xwayland_display_;
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> mutter_;
  std::unique_ptr<ChildProcess> idle_;
  std::unique_ptr<xtest::XClient> client_;
  bool nudge_ = false;
};

TEST_F(MutterIdleTest, StartsTheSaverWhenIdleAndAgainAfterInputEndedIt) {
  StartIdle("3s");
  for (int period = 0; period < 2; ++period) {
    ASSERT_TRUE(WaitUntil([&] { return SaverRunning(); }, kMutterStart))
        << "period " << period << ": " << idle_->Stderr();
    // The saver waits out mutter's map animation before it takes input.
    std::this_thread::sleep_for(milliseconds(1500));
    // A click: a key alone does not reach the saver through Xwayland here
    // before mutter has given its window the focus.
    Nudge();
    client_->ClickButton(1);
    ASSERT_TRUE(WaitUntil([&] { return !SaverRunning(); })) << "period " << period;
  }
  idle_->Signal(SIGTERM);
  EXPECT_EQ(idle_->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
  EXPECT_EQ(idle_->Stderr(), "");
}

TEST_F(MutterIdleTest, InputEverySecondKeepsTheSaverFromStarting) {
  StartIdle("3s");
  const auto end = std::chrono::steady_clock::now() + milliseconds(10'000);
  bool started = false;
  while (std::chrono::steady_clock::now() < end && !started) {
    Nudge();
    std::this_thread::sleep_for(milliseconds(1000));
    started = SaverRunning();
  }
  EXPECT_FALSE(started);
  EXPECT_TRUE(idle_->Running()) << idle_->Stderr();
  // Left alone, the session is idle again.
  EXPECT_TRUE(WaitUntil([&] { return SaverRunning(); }, kMutterStart)) << idle_->Stderr();
  idle_->Signal(SIGTERM);
  EXPECT_EQ(idle_->WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
  EXPECT_FALSE(SaverRunning());
}

}  // namespace
}  // namespace zelvar::wtest
