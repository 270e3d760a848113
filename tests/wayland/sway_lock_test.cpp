// The lock lines README gives for sway (swayidle starting the rain unless
// swaylock runs, and `zelvar --stop; swaylock -f` for the lock), run for
// real on a headless sway 1.7 with swayidle and swaylock, PAM through
// pam_wrapper: the rain comes, the lock comes while it runs (swayidle -w
// waits for each command), the saver is gone by then, and the password
// typed right after the locker appears unlocks, its first key included; a
// lock taken by hand gets no rain over it.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/wayland/harness/sway_session.h"
#include "tests/x11/harness/pam_wrapper_turn.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using xtest::kPatience;

constexpr const char* kPamWrapper = "/usr/lib/x86_64-linux-gnu/libpam_wrapper.so";
constexpr const char* kPamMatrix = "/usr/lib/x86_64-linux-gnu/pam_wrapper/pam_matrix.so";
constexpr const char* kPassword = "rain4ever";
// README's lock command, for swayidle and for a key binding alike.
constexpr const char* kLockCommand = "zelvar --stop; swaylock -f";

// swaylock's default background: opaque white.
int CountWhitePixels(const platform::Image& image) {
  int white = 0;
  for (const platform::Rgb pixel : image.pixels) white += (pixel & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
  return white;
}

class SwayLockTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {kPamWrapper, kPamMatrix}) {
      if (access(file, R_OK) != 0) GTEST_SKIP() << file << " is missing (libpam-wrapper)";
    }
    for (const char* program : {"swayidle", "swaylock", "wtype", "grim", "pidof"}) {
      if (xtest::FindOnPath(program, here_).empty()) GTEST_SKIP() << program << " is not installed";
    }
    sway_ = std::make_unique<SwaySession>();
    if (!sway_->skip_reason().empty()) GTEST_SKIP() << sway_->skip_reason();
    outputs_ = sway_->Outputs();
    ASSERT_FALSE(outputs_.empty());
    // swaylock's PAM service, and `zelvar` on PATH as README's lines name it.
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const std::string passdb =
        dir_.WriteFile("passdb", std::string(user->pw_name) + ":" + kPassword + ":swaylock\n");
    const std::string rule = std::string(kPamMatrix) + " passdb=" + passdb + "\n";
    dir_.WriteFile("swaylock", "auth required " + rule + "account required " + rule);
    // README's lines run `zelvar` and `swaylock` from PATH: both are the
    // real programs. swaylock alone gets the PAM stand-in: preloaded into
    // every process of the session (swayidle, its shells, pidof), each would
    // set up pam_wrapper's folders in /tmp at once and trip over the others'.
    // The lock's --stop waits until the test opens the gate: on a busy
    // machine the lock's timeout could otherwise come, and end the rain,
    // before the test has looked.
    gate_ = dir_.path() + "/lock-gate";
    const std::string bin = dir_.path() + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    dir_.WriteFile("bin/zelvar",
                   "#!/bin/sh\nif [ \"$1\" = --stop ]; then\n  while [ ! -e '" + gate_ +
                       "' ] && [ -d '" + bin + "' ]; do sleep 0.05; done\nfi\nexec '" + ZELVAR_EXE +
                       "' \"$@\"\n",
                   true);
    const std::string swaylock = xtest::FindOnPath("swaylock", here_);
    dir_.WriteFile("bin/swaylock",
                   std::string("#!/bin/sh\nLD_PRELOAD='") + kPamWrapper +
                       "' PAM_WRAPPER=1 PAM_WRAPPER_SERVICE_DIR='" + dir_.path() + "' exec '" +
                       swaylock + "' \"$@\"\n",
                   true);
    env_ = sway_->ClientEnv();
    env_.Set("PATH", bin + ":" + here_.Get("PATH").value_or("/usr/bin:/bin"));
  }

  // README's lines, with seconds for minutes.
  std::unique_ptr<ChildProcess> StartReadmeLines() {
    return std::make_unique<ChildProcess>(
        "swayidle",
        std::vector<std::string>{"-w", "timeout", "2", "pidof swaylock || zelvar /s &", "timeout",
                                 "8", kLockCommand, "before-sleep", kLockCommand},
        env_);
  }
  // Every output shows the locker's white and no rain.
  bool Locked() {
    for (const std::string& output : outputs_) {
      const std::optional<platform::Image> shot = sway_->Screenshot(output);
      if (!shot || CountRainPixels(*shot) > 0 ||
          CountWhitePixels(*shot) < static_cast<int>(shot->pixels.size()) / 2) {
        return false;
      }
    }
    return true;
  }
  // Some output shows rain.
  bool Rain() {
    for (const std::string& output : outputs_) {
      const std::optional<platform::Image> shot = sway_->Screenshot(output);
      if (shot && CountRainPixels(*shot) > 0) return true;
    }
    return false;
  }
  // The locker has gone from every output.
  bool Unlocked() {
    for (const std::string& output : outputs_) {
      const std::optional<platform::Image> shot = sway_->Screenshot(output);
      if (!shot || CountWhitePixels(*shot) > static_cast<int>(shot->pixels.size()) / 10) {
        return false;
      }
    }
    return true;
  }

  // A lock command still waiting (a test that failed before it looked)
  // goes on and ends, and leaves nothing behind.
  void TearDown() override {
    if (!gate_.empty()) OpenLockGate();
  }

  // Lets the lock command's --stop go on.
  void OpenLockGate() { dir_.WriteFile("lock-gate", ""); }

  // Held until swaylock (under pam_wrapper) has gone: members end last first.
  xtest::PamWrapperTurn pam_turn_;
  const Environment here_;
  std::string gate_;
  std::unique_ptr<SwaySession> sway_;
  std::vector<std::string> outputs_;
  xtest::TempDir dir_;
  Environment env_;
};

TEST_F(SwayLockTest, TheReadmeLinesLockWhileTheRainRunsAndThePasswordUnlocks) {
  auto swayidle = StartReadmeLines();
  ASSERT_TRUE(sway_->WaitForRainEverywhere()) << swayidle->Stderr();
  OpenLockGate();
  ASSERT_TRUE(xtest::WaitUntil([&] { return Locked(); }, 3 * kPatience)) << swayidle->Stderr();
  // Typed at once: every key reaches the locker, which lets the user in.
  ASSERT_TRUE(sway_->Type({kPassword, "-k", "Return"}));
  EXPECT_TRUE(xtest::WaitUntil([&] { return Unlocked(); }, 2 * kPatience)) << swayidle->Stderr();
  EXPECT_TRUE(swayidle->Running()) << swayidle->Stderr();
}

// A lock taken by hand (a key binding running README's lock command) before
// the rain's idle time: the idle time passes under the locker, no rain comes
// over it or waits behind it, and the password unlocks. A second swayidle
// tells when the idle time has passed.
TEST_F(SwayLockTest, NoRainComesOverALockTakenByHand) {
  OpenLockGate();
  auto swayidle = StartReadmeLines();
  ChildProcess binding("sh", {"-c", kLockCommand}, env_);
  ASSERT_EQ(binding.WaitOrKill(kPatience).Describe(), "exit 0") << binding.Stderr();
  ASSERT_TRUE(xtest::WaitUntil([&] { return Locked(); }, 3 * kPatience));
  xtest::TempDir marks;
  const std::string mark = marks.path() + "/idle";
  ChildProcess clock("swayidle", {"timeout", "4", "touch " + mark}, env_);
  bool rain = false;
  ASSERT_TRUE(xtest::WaitUntil([&] {
    rain = rain || Rain();
    return rain || access(mark.c_str(), F_OK) == 0;
  })) << clock.Stderr();
  EXPECT_FALSE(rain) << "the rain came over the locker";
  ASSERT_TRUE(sway_->Type({kPassword, "-k", "Return"}));
  EXPECT_TRUE(xtest::WaitUntil([&] { return Unlocked(); }, 2 * kPatience)) << swayidle->Stderr();
  EXPECT_FALSE(Rain()) << "the rain waited behind the locker";
}

}  // namespace
}  // namespace zelvar::wtest
