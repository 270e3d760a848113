// The wallpaper in KDE's own lock screen: kscreenlocker_greet in its testing
// mode on a private Xvfb, with the lock screen's wallpaper set to the rain
// in a private home and the plugin found in the build tree. Passwords go
// through pam_wrapper's pam_matrix, so the greeter's real PAM conversation
// decides the unlock.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/wine/rain_cells.h"
#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/pam_wrapper_turn.h"
#include "tests/x11/harness/temp_dir.h"
#include "tests/x11/harness/wait.h"
#include "tests/x11/harness/x_client.h"
#include "tests/x11/harness/xvfb_server.h"

namespace zelvar::plasma_test {
namespace {

using xtest::WaitUntil;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The lower half of the screen, clear of the greeter's clock, on the rain's
// cell grid (the wallpaper fills the screen from its top-left corner).
constexpr int kClearTop = 360;
constexpr const char* kPassword = "rain-on-glass";

std::string UserName() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr ? entry->pw_name : "";
}

// Whether some pixel of the rectangle is close to white: the password field.
bool AnyWhite(const platform::Image& shot, int left, int top, int width, int height) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      const platform::Rgb pixel = shot.At(x, y);
      if (platform::RedOf(pixel) >= 230 && platform::GreenOf(pixel) >= 230 &&
          platform::BlueOf(pixel) >= 230) {
        return true;
      }
    }
  }
  return false;
}

// The lower half green on the whole: the rain, though the greeter blurs and
// darkens it behind the prompt.
bool GreenBelow(const platform::Image& shot) {
  long long red = 0, green = 0, blue = 0;
  for (int y = kClearTop; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      red += platform::RedOf(shot.At(x, y));
      green += platform::GreenOf(shot.At(x, y));
      blue += platform::BlueOf(shot.At(x, y));
    }
  }
  return green * 10 > red * 13 && green * 10 > blue * 13;
}

bool SameBelow(const platform::Image& a, const platform::Image& b) {
  for (int y = kClearTop; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.At(x, y) != b.At(x, y)) return false;
    }
  }
  return true;
}

class GreeterTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string config = home_.path() + "/.config";
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    home_.WriteFile(".config/kscreenlockerrc", "[Greeter]\nWallpaperPlugin=org.zelvar.rain\n");
    const std::string runtime = home_.path() + "/run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    const std::string pam = home_.path() + "/pam";
    ASSERT_EQ(mkdir(pam.c_str(), 0700), 0);
    const std::string passdb = home_.WriteFile("passdb", UserName() + ":" + kPassword + ":kde\n");
    // The greeter's PAM service is "kde".
    const std::string matrix = std::string(ZELVAR_PAM_MATRIX) + " passdb=" + passdb;
    home_.WriteFile("pam/kde", "auth required " + matrix + "\naccount required " + matrix +
                                   "\npassword required " + matrix + "\n");

    const std::string bus = "unix:path=" + runtime + "/bus";
    bus_ = std::make_unique<xtest::ChildProcess>(
        "dbus-daemon", std::vector<std::string>{"--session", "--nofork", "--address=" + bus},
        xtest::Environment());
    ASSERT_TRUE(WaitUntil([&] { return access((runtime + "/bus").c_str(), F_OK) == 0; }));

    xtest::Environment env;
    env.Set("DISPLAY", server_.display_name())
        .Set("HOME", home_.path())
        .Set("XDG_CONFIG_HOME", config)
        .Set("XDG_RUNTIME_DIR", runtime)
        .Set("XDG_DATA_DIRS", std::string(ZELVAR_BUILD_DATA_DIR) + ":/usr/local/share:/usr/share")
        .Set("QML2_IMPORT_PATH", ZELVAR_QML_BUILD_DIR)
        .Set("DBUS_SESSION_BUS_ADDRESS", bus)
        .Set("QT_QPA_PLATFORM", "xcb")
        .Set("LD_PRELOAD", std::string(ZELVAR_GREETER_PRELOAD) + "libpam_wrapper.so")
        // Memory errors in the plugin end the greeter; what KDE's and Qt's
        // own code leave allocated at exit is theirs.
        .Set("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
        .Set("PAM_WRAPPER", "1")
        .Set("PAM_WRAPPER_SERVICE_DIR", pam)
        .Set("PAM_WRAPPER_DEBUGLEVEL", "3")
        .Unset("WAYLAND_DISPLAY");
    greeter_ = std::make_unique<xtest::ChildProcess>(ZELVAR_KSCREENLOCKER_GREET,
                                                     std::vector<std::string>{"--testing"}, env);
  }

  std::string Log() const { return greeter_->Stderr(); }

  // PAM conversations the greeter has begun (pam_wrapper's trace): it begins
  // one at start and another once an attempt has failed.
  int Conversations() const {
    const std::string log = Log();
    int count = 0;
    for (std::size_t at = log.find(kAuthenticate); at != std::string::npos;
         at = log.find(kAuthenticate, at + 1)) {
      ++count;
    }
    return count;
  }
  static constexpr const char* kAuthenticate = "pwrap_pam_authenticate flags=";

  void Type(const std::string& text) {
    for (const char ch : text) {
      // Latin-1 keysyms are the characters themselves.
      client_.TapKey(ch == '-' ? XK_minus : static_cast<KeySym>(ch));
    }
    client_.TapKey(XK_Return);
  }

  // Held until the greeter (under pam_wrapper) has gone: members end last first.
  xtest::PamWrapperTurn pam_turn_;
  xtest::TempDir home_;
  xtest::XvfbServer server_{kWidth, kHeight};
  xtest::XClient client_{server_.display_name()};
  std::unique_ptr<xtest::ChildProcess> bus_;
  std::unique_ptr<xtest::ChildProcess> greeter_;
};

TEST_F(GreeterTest, RainBehindThePasswordPromptAndTheGreeterStillUnlocks) {
  // The idle lock screen: the clock over the rain, whose cells are exact
  // wherever the clock is not.
  wine_test::CellCount cells;
  ASSERT_TRUE(WaitUntil([&] {
    cells =
        wine_test::CountCells(client_.GrabScreen(), 0, kClearTop, kWidth, kHeight - kClearTop, 1);
    return cells.glyphs > 20 && cells.strays == 0;
  })) << cells.glyphs
      << " glyphs, " << cells.strays << " strays: " << cells.first_stray << "\n"
      << Log();

  // A pointer move brings up the prompt, the rain still falling behind it.
  client_.MoveTo(kWidth / 2, kHeight / 2);
  client_.MoveTo(kWidth / 2 + 40, kHeight / 2 + 20);
  ASSERT_TRUE(WaitUntil([&] {
    return AnyWhite(client_.GrabScreen(), kWidth / 2 - 240, kHeight / 2, 480, 140);
  })) << Log();
  // Two pictures in a row green below and not the same: the rain goes on
  // behind the prompt (which fades the background in, blurred).
  platform::Image before = client_.GrabScreen();
  ASSERT_TRUE(WaitUntil([&] {
    platform::Image now = client_.GrabScreen();
    const bool falling = GreenBelow(before) && GreenBelow(now) && !SameBelow(before, now);
    before = std::move(now);
    return falling;
  })) << "no rain behind the prompt";

  // A wrong password is refused; the right one unlocks.
  const int conversations = Conversations();
  ASSERT_GE(conversations, 1) << Log();
  Type("wrong");
  ASSERT_TRUE(WaitUntil([&] { return Conversations() > conversations; })) << Log();
  EXPECT_TRUE(greeter_->Running());
  Type(kPassword);
  const std::optional<xtest::ExitStatus> status = greeter_->WaitFor(xtest::kPatience);
  ASSERT_TRUE(status.has_value()) << "the greeter did not unlock\n" << Log();
  EXPECT_EQ(*status, (xtest::ExitStatus{true, 0})) << status->Describe() << "\n" << Log();
}

}  // namespace
}  // namespace zelvar::plasma_test
