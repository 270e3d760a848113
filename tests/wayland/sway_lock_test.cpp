// The lock lines README gives for sway (swayidle starting the rain, then
// `zelvar --stop; swaylock -f`), run for real on a headless sway 1.7 with
// swayidle and swaylock, PAM through pam_wrapper: the rain comes, the lock
// comes while it runs (swayidle -w waits for each command), the saver is
// gone by then, and the password typed right after the locker appears
// unlocks, its first key included.

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/wayland/harness/sway_session.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using xtest::kPatience;

constexpr const char* kPamWrapper = "/usr/lib/x86_64-linux-gnu/libpam_wrapper.so";
constexpr const char* kPamMatrix = "/usr/lib/x86_64-linux-gnu/pam_wrapper/pam_matrix.so";
constexpr const char* kPassword = "rain4ever";

// swaylock's default background: opaque white.
int CountWhitePixels(const platform::Image& image) {
  int white = 0;
  for (const platform::Rgb pixel : image.pixels) white += (pixel & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
  return white;
}

TEST(SwayLockTest, TheReadmeLinesLockWhileTheRainRunsAndThePasswordUnlocks) {
  for (const char* file : {kPamWrapper, kPamMatrix}) {
    if (access(file, R_OK) != 0) GTEST_SKIP() << file << " is missing (libpam-wrapper)";
  }
  const Environment here;
  for (const char* program : {"swayidle", "swaylock", "wtype", "grim"}) {
    if (xtest::FindOnPath(program, here).empty()) GTEST_SKIP() << program << " is not installed";
  }
  SwaySession sway;
  if (!sway.skip_reason().empty()) GTEST_SKIP() << sway.skip_reason();
  const std::vector<std::string> outputs = sway.Outputs();
  ASSERT_FALSE(outputs.empty());

  // swaylock's PAM service, and `zelvar` on PATH as README's lines name it.
  xtest::TempDir dir;
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  const std::string passdb =
      dir.WriteFile("passdb", std::string(user->pw_name) + ":" + kPassword + ":swaylock\n");
  const std::string rule = std::string(kPamMatrix) + " passdb=" + passdb + "\n";
  dir.WriteFile("swaylock", "auth required " + rule + "account required " + rule);
  ASSERT_EQ(symlink(ZELVAR_EXE, (dir.path() + "/zelvar").c_str()), 0);
  Environment env = sway.ClientEnv();
  env.Set("PATH", dir.path() + ":" + here.Get("PATH").value_or("/usr/bin:/bin"))
      .Set("LD_PRELOAD", kPamWrapper)
      .Set("PAM_WRAPPER", "1")
      .Set("PAM_WRAPPER_SERVICE_DIR", dir.path());

  // README's lines, with seconds for minutes.
  auto swayidle = std::make_unique<ChildProcess>(
      "swayidle",
      std::vector<std::string>{"-w", "timeout", "2", "zelvar /s &", "timeout", "6",
                               "zelvar --stop; swaylock -f", "before-sleep",
                               "zelvar --stop; swaylock -f"},
      env);
  ASSERT_TRUE(sway.WaitForRainEverywhere()) << swayidle->Stderr();

  // The lock: the locker's white, and no rain left anywhere.
  const auto locked = [&] {
    for (const std::string& output : outputs) {
      const std::optional<platform::Image> shot = sway.Screenshot(output);
      if (!shot || CountRainPixels(*shot) > 0 ||
          CountWhitePixels(*shot) < static_cast<int>(shot->pixels.size()) / 2) {
        return false;
      }
    }
    return true;
  };
  ASSERT_TRUE(xtest::WaitUntil(locked, 3 * kPatience)) << swayidle->Stderr();

  // Typed at once: every key reaches the locker, which lets the user in.
  ASSERT_TRUE(sway.Type({kPassword, "-k", "Return"}));
  const auto unlocked = [&] {
    for (const std::string& output : outputs) {
      const std::optional<platform::Image> shot = sway.Screenshot(output);
      if (!shot || CountWhitePixels(*shot) > static_cast<int>(shot->pixels.size()) / 10) {
        return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(xtest::WaitUntil(unlocked, 2 * kPatience)) << swayidle->Stderr();
  EXPECT_TRUE(swayidle->Running()) << swayidle->Stderr();
}

}  // namespace
}  // namespace zelvar::wtest
