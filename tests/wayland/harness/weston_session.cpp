#include "tests/wayland/harness/weston_session.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {

WestonSession::WestonSession() {
  xtest::Environment env;
  if (xtest::FindOnPath("weston", env).empty()) {
    skip_reason_ = "weston is not installed";
    return;
  }
  root_ = std::make_unique<xtest::TempDir>();
  client_dir_ = std::make_unique<xtest::TempDir>();
  const std::string run_dir = root_->path() + "/run";
  mkdir(run_dir.c_str(), 0700);
  std::string program = xtest::FindOnPath("weston", env);
  std::vector<std::string> args = {"--backend=headless-backend.so", "--socket=zelvar-test",
                                   "--idle-time=0"};
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || chown(run_dir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
        chmod(root_->path().c_str(), 0711) != 0) {
      skip_reason_ = "cannot prepare a folder for weston as nobody";
      return;
    }
    args.insert(args.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", program});
    program = xtest::FindOnPath("setpriv", env);
  }
  xtest::Environment weston_env;
  weston_env.Unset("DISPLAY")
      .Unset("WAYLAND_DISPLAY")
      .Unset("WAYLAND_SOCKET")
      .Set("XDG_RUNTIME_DIR", run_dir)
      .Set("HOME", run_dir);
  weston_ = std::make_unique<xtest::ChildProcess>(program, args, weston_env);
  const std::string socket = run_dir + "/zelvar-test";
  const bool up = xtest::WaitUntil([&] {
    struct stat info {};
    return !weston_->Running() || (stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode));
  });
  if (!up || !weston_->Running()) {
    skip_reason_ = "weston cannot start here: " + weston_->Stderr().substr(0, 2000);
    weston_.reset();
    return;
  }
  wayland_socket_ = socket;
}

WestonSession::~WestonSession() {
  if (!weston_) return;
  weston_->Signal(SIGTERM);
  weston_->WaitOrKill(xtest::kPatience);
}

xtest::Environment WestonSession::ClientEnv() const {
  xtest::Environment env;
  env.Unset("DISPLAY")
      .Unset("ZELVAR_BACKEND")
      .Unset("XSCREENSAVER_WINDOW")
      .Set("WAYLAND_DISPLAY", wayland_socket_)
      .Set("XDG_RUNTIME_DIR", client_dir_ ? client_dir_->path() : "/nonexistent");
  return env;
}

}  // namespace zelvar::wtest
