/*
 * Starts a compositor as a child process and keeps it, its optional bus and its folders alive as
 * long as the object. The constructor does the whole start in one pass: find the programs, make
 * the folders, copy the binary if asked, hand the run folder to nobody under root, start the bus,
 * then the compositor. A step that fails fills skip_reason_ and returns, which leaves the later
 * members null or empty. ClientEnv() builds on the socket path, which is set last.
 */
#include "tests/wayland/harness/compositor_process.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

bool IsSocket(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

CompositorProcess::CompositorProcess(CompositorLaunch launch) {
  const xtest::Environment here;
  std::string program = xtest::FindOnPath(launch.program, here);
  if (program.empty()) {
    skip_reason_ = launch.program + " is not installed";
    return;
  }
  if (launch.session_bus && xtest::FindOnPath("dbus-daemon", here).empty()) {
    skip_reason_ = "dbus-daemon is not installed";
    return;
  }
  root_ = std::make_unique<xtest::TempDir>();
  client_dir_ = std::make_unique<xtest::TempDir>();
  run_dir_ = root_->path() + "/run";
  mkdir(run_dir_.c_str(), 0700);
  if (launch.copy_program) {
    const std::string copy = root_->path() + "/" + launch.program;
    std::ifstream in(program, std::ios::binary);
    std::ofstream out(copy, std::ios::binary);
    out << in.rdbuf();
    // Closing first flushes the buffer, so a full disk shows up in the check below. It also ends
    // the write access, since Linux refuses to execute a file that is still open for writing.
    out.close();
    if (!in || !out || chmod(copy.c_str(), 0755) != 0) {
      skip_reason_ = "cannot copy " + program;
      return;
    }
    program = copy;
  }
  const bool as_root = geteuid() == 0;
  // Under root, nobody must own the run folder to create sockets in it. Mode 0711 on the parent
  // lets that user pass through to the run folder and the copy without listing the parent.
  if (as_root) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || chown(run_dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
        chmod(root_->path().c_str(), 0711) != 0) {
      skip_reason_ = "cannot prepare a folder for " + launch.program + " as nobody";
      return;
    }
  }
  // Runs `argv` as the compositor's user with `env`.
  const auto start = [&](std::string file, std::vector<std::string> args,
                         const xtest::Environment& env) {
    if (as_root) {
      // The real program becomes an argument before `file` is replaced by setpriv. setpriv then
      // executes it in the same process, so signals to the child reach the program itself.
      args.insert(args.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", file});
      file = xtest::FindOnPath("setpriv", here);
    }
    return std::make_unique<xtest::ChildProcess>(file, args, env);
  };

  xtest::Environment env = launch.env;
  // These calls come after the copy of launch.env, so they win over values a caller set there.
  env.Unset("WAYLAND_DISPLAY")
      .Unset("WAYLAND_SOCKET")
      .Unset("DBUS_SESSION_BUS_ADDRESS")
      .Set("XDG_RUNTIME_DIR", run_dir_)
      .Set("HOME", run_dir_);
  if (launch.display) {
    env.Set("DISPLAY", *launch.display);
  } else {
    env.Unset("DISPLAY");
  }
  if (launch.session_bus) {
    const std::string bus = run_dir_ + "/bus";
    bus_ = start(xtest::FindOnPath("dbus-daemon", here),
                 {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus}, env);
    // A bus that dies ends the wait early, so Running() is asked again to tell that from success.
    if (!xtest::WaitUntil([&] { return !bus_->Running() || IsSocket(bus); }) || !bus_->Running()) {
      skip_reason_ = "the session bus cannot start here: " + bus_->Stderr().substr(0, 2000);
      return;
    }
    env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus);
  }
  process_ = start(program, launch.args, env);
  const std::string socket = run_dir_ + "/" + launch.socket;
  // Mutter and KWin take long to start on a small machine: twice the patience.
  const bool up = xtest::WaitUntil(
      [&] {
        // An empty ready_line is found at position 0, so without one the socket alone decides.
        return !process_->Running() ||
               (IsSocket(socket) &&
                process_->Stderr().find(launch.ready_line) != std::string::npos);
      },
      2 * xtest::kPatience);
  if (!up || !process_->Running()) {
    skip_reason_ = launch.program + " cannot start here: " + process_->Stderr().substr(0, 2000);
    return;
  }
  socket_path_ = socket;
}

CompositorProcess::~CompositorProcess() {
  // The compositor goes before the bus it is connected to. This also cleans up after a constructor
  // that gave up halfway.
  if (process_) {
    process_->Signal(SIGTERM);
    process_->WaitOrKill(xtest::kPatience);
  }
  if (bus_) {
    bus_->Signal(SIGTERM);
    bus_->WaitOrKill(xtest::kPatience);
  }
}

xtest::Environment CompositorProcess::ClientEnv() const {
  xtest::Environment env;
  env.Unset("DISPLAY")
      .Unset("ZELVAR_BACKEND")
      .Unset("XSCREENSAVER_WINDOW")
      .Set("WAYLAND_DISPLAY", socket_path_)
      .Set("XDG_RUNTIME_DIR", client_dir_ ? client_dir_->path() : "/nonexistent");
  return env;
}

}  // namespace zelvar::wtest
