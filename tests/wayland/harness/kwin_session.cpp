#include "tests/wayland/harness/kwin_session.h"

#include <X11/keysym.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace zelvar::wtest {
namespace {

// kscreenlocker's settings in the session's HOME (`dir`): the idle minutes
// before it locks, and no grace period in which input unlocks again.
constexpr const char* kPamWrapper = "/usr/lib/x86_64-linux-gnu/libpam_wrapper.so";
constexpr const char* kPamMatrix = "/usr/lib/x86_64-linux-gnu/pam_wrapper/pam_matrix.so";

void WriteLockerSettings(const std::string& dir, int minutes) {
  const std::string config = dir + "/.config";
  mkdir(config.c_str(), 0755);
  std::ofstream out(config + "/kscreenlockerrc");
  out << "[Daemon]\nAutolock=true\nTimeout=" << minutes << "\nLockGrace=0\nLockOnResume=true\n";
  // A plain black lock screen, on which the greeter's light password field
  // is the only near-white below the clock.
  out << "\n[Greeter]\nWallpaperPlugin=org.kde.color\n"
         "\n[Greeter][Wallpaper][org.kde.color][General]\nColor=0,0,0\n";
}

}  // namespace

KWinSession::KWinSession(const KWinOptions& options)
    : NestedCompositor(
          xtest::ScreenSize{options.outputs * options.output_width, options.output_height}),
      options_(options) {
  if (!skip_reason().empty()) return;
  CompositorLaunch launch;
  launch.program = "kwin_wayland";
  launch.args = {"--x11-display",  outer_display(),
                 "--width",        std::to_string(options.output_width),
                 "--height",       std::to_string(options.output_height),
                 "--output-count", std::to_string(options.outputs),
                 "--socket",       "zelvar-test"};
  if (!options.lock_screen) {
    launch.args.push_back("--no-lockscreen");
  } else {
    // Without them the locker's own defaults hold (5 minutes).
    WriteLockerSettings(run_dir(), options.lock_minutes);
  }
  launch.env.Set("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
  if (!options.password.empty()) {
    for (const char* file : {kPamWrapper, kPamMatrix}) {
      if (access(file, R_OK) != 0) {
        Fail(std::string(file) + " is missing (libpam-wrapper)");
        return;
      }
    }
    // Only KWin and what it starts (the greeter) get the wrapper: the
    // session's other programs keep the system's PAM.
    pam_dir_ = run_dir() + "/pam";
    launch.env.Set("LD_PRELOAD", kPamWrapper)
        .Set("PAM_WRAPPER", "1")
        .Set("PAM_WRAPPER_SERVICE_DIR", pam_dir_);
    launch.before_compositor = [this, password = options.password] {
      return WritePamService(password);
    };
  }
  launch.socket = "zelvar-test";
  launch.output = {options.output_width, options.output_height};
  launch.session_bus = true;
  launch.copy_program = true;
  Start(launch);
}

}  // namespace zelvar::wtest

namespace zelvar::wtest {

bool KWinSession::Call(const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> full = {"call",          "--session",
                                   "--dest",        "org.freedesktop.ScreenSaver",
                                   "--object-path", "/ScreenSaver"};
  full.insert(full.end(), args.begin(), args.end());
  auto call = StartAsSessionUser("gdbus", full, SessionEnv());
  const bool ok = call->WaitOrKill(xtest::kPatience).Describe() == "exit 0";
  if (out != nullptr) *out = call->Stdout();
  return ok;
}

bool KWinSession::LockActive() {
  std::string out;
  return Call({"--method", "org.freedesktop.ScreenSaver.GetActive"}, &out) &&
         out.find("true") != std::string::npos;
}

std::string KWinSession::WritePamService(const std::string& password) {
  // pam_matrix's lines are user:password:service.
  const std::string passdb = pam_dir_ + "/passdb";
  const std::string rule = std::string(kPamMatrix) + " passdb=" + passdb + "\n";
  if (!MakeSessionFolder(pam_dir_) ||
      !WriteSessionFile(passdb, SessionUserName() + ":" + password + ":kde\n") ||
      !WriteSessionFile(pam_dir_ + "/kde", "auth required " + rule + "account required " + rule +
                                               "password required " + rule)) {
    return "cannot write the greeter's PAM service";
  }
  return "";
}

bool KWinSession::PromptShown() {
  // The password field: a light box in the lower middle of the first
  // output, where neither the clock nor the wallpaper is near white.
  const int width = options_.output_width;
  const int height = options_.output_height;
  const platform::Image shot = outer().GrabArea(width / 4, height / 2, width / 2, height / 4);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const platform::Rgb pixel = shot.At(x, y);
      if (platform::RedOf(pixel) >= 230 && platform::GreenOf(pixel) >= 230 &&
          platform::BlueOf(pixel) >= 230) {
        return true;
      }
    }
  }
  return false;
}

bool KWinSession::UnlockWith(const std::string& password,
                             const std::function<void()>& before_typing) {
  xtest::XClient& input = outer();
  // Each look moves the pointer a little inside the first output (with no
  // window manager on the outer server the keyboard follows the pointer):
  // the greeter shows its prompt on input and hides it after a while
  // without.
  int step = 0;
  const bool shown = xtest::WaitUntil(
      [&] {
        input.MoveTo(options_.output_width / 3 + (step++ % 2) * 20, options_.output_height / 3);
        return PromptShown();
      },
      2 * xtest::kPatience);
  if (!shown) return false;
  if (before_typing) before_typing();
  for (const char ch : password) {
    // Latin-1 keysyms are the characters themselves.
    input.TapKey(static_cast<KeySym>(ch));
  }
  input.TapKey(XK_Return);
  return xtest::WaitUntil([&] { return !LockActive(); }, 2 * xtest::kPatience);
}

bool KWinSession::Lock() {
  // The locker's service comes a moment after KWin serves clients.
  if (!xtest::WaitUntil([&] { return Call({"--method", "org.freedesktop.ScreenSaver.Lock"}); })) {
    return false;
  }
  return xtest::WaitUntil([&] { return LockActive(); }, 2 * xtest::kPatience);
}

}  // namespace zelvar::wtest
