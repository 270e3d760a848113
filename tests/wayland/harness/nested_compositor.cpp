/*
 * Runs one compositor with its private buses and puts what hinders it into skip_reason_ as a text
 * tests can read. The constructor prepares the X server and the folders; Start then brings up the
 * buses, the hook and the compositor in that order and polls until clients can connect.
 * CompositorEnv reads the bus addresses and session variables as they stand at the call, so what a
 * program is told depends on when it is started. Stop ends the processes, both after a failed wait
 * and from the destructor.
 */
#include "tests/wayland/harness/nested_compositor.h"

#include <dirent.h>
#include <errno.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace zelvar::wtest {
namespace {

bool IsSocket(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// A Wayland socket named wayland-N in `folder`; empty while there is none.
std::string FindWaylandSocket(const std::string& folder) {
  std::string found;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // The socket test skips wayland-0.lock, the plain file libwayland puts beside its socket;
      // with several sockets the last one readdir gives wins.
      if (name.rfind("wayland-", 0) == 0 && IsSocket(folder + "/" + name)) {
        found = folder + "/" + name;
      }
    }
    closedir(dir);
  }
  return found;
}

// Leaves the pointer null, so a second Stop, from the destructor after a failed wait, finds
// nothing to do.
void StopChild(std::unique_ptr<xtest::ChildProcess>& child) {
  if (!child) return;
  child->Signal(SIGTERM);
  child->WaitOrKill(xtest::kPatience);
  child.reset();
}

}  // namespace

NestedCompositor::NestedCompositor(std::optional<xtest::ScreenSize> outer) {
  if (outer) {
    try {
      xvfb_ = std::make_unique<xtest::XvfbServer>(outer->width, outer->height);
      outer_ = std::make_unique<xtest::XClient>(xvfb_->display_name());
    } catch (const std::runtime_error& failure) {
      skip_reason_ = std::string("no Xvfb to nest in: ") + failure.what();
      return;
    }
  }
  root_ = std::make_unique<xtest::TempDir>();
  client_dir_ = std::make_unique<xtest::TempDir>();
  run_dir_ = root_->path() + "/run";
  mkdir(run_dir_.c_str(), 0700);
}

NestedCompositor::~NestedCompositor() {
  Stop();
  // The compositor is gone by now; the test's own client closes before the server it is connected
  // to.
  outer_.reset();
  xvfb_.reset();
}

void NestedCompositor::Start(CompositorLaunch launch) {
  if (!skip_reason_.empty()) return;
  const xtest::Environment here;
  std::string program = xtest::FindOnPath(launch.program, here);
  if (program.empty()) {
    skip_reason_ = launch.program + " is not installed";
    return;
  }
  if (launch.copy_program) {
    const std::string copy = root_->path() + "/" + launch.program;
    std::ifstream in(program, std::ios::binary);
    std::ofstream out(copy, std::ios::binary);
    out << in.rdbuf();
    // Closing flushes, so a failed write shows in the check below, and Linux refuses to execute a
    // file still open for writing.
    out.close();
    if (!in || !out || chmod(copy.c_str(), 0755) != 0) {
      skip_reason_ = "cannot copy " + program;
      return;
    }
    program = copy;
  }
  as_nobody_ = geteuid() == 0;
  if (as_nobody_) {
    const passwd* nobody = getpwnam("nobody");
    // 0711 on the parent lets nobody pass through to run_dir_ without listing the parent; run_dir_
    // itself keeps mode 0700 under its new owner.
    if (xtest::FindOnPath("setpriv", here).empty() || nobody == nullptr ||
        chown(run_dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
        chmod(root_->path().c_str(), 0711) != 0) {
      skip_reason_ = "cannot prepare a folder for " + launch.program + " as nobody";
      return;
    }
  }
  session_vars_ = launch.session_vars;
  if ((launch.session_bus || launch.system_bus) && xtest::FindOnPath("dbus-daemon", here).empty()) {
    skip_reason_ = "dbus-daemon is not installed";
    return;
  }
  if (launch.session_bus) {
    bus_address_ = StartBus(bus_, run_dir_ + "/bus", "the session bus");
    if (bus_address_.empty()) return;
  }
  if (launch.system_bus) {
    // A session bus's rules: the session's user may own any name on it, as
    // the system services it stands in for do on theirs.
    system_bus_address_ = StartBus(system_bus_, run_dir_ + "/system_bus", "the system bus");
    if (system_bus_address_.empty()) return;
  }
  // The hook can already use the bus addresses, but socket_path_ is still empty, so SessionEnv
  // cannot name the compositor yet.
  if (launch.before_compositor) {
    skip_reason_ = launch.before_compositor();
    if (!skip_reason_.empty()) return;
  }

  const xtest::Environment env = CompositorEnv(launch.env);
  end_children_ = launch.end_children;
  process_ = StartAsSessionUser(program, launch.args, env);
  const auto output_shown = [&] {
    if (!outer_ || launch.output.width == 0) return true;
    for (const Window window : outer_->AllWindows()) {
      const xtest::WindowGeometry g = outer_->Geometry(window);
      if (g.width == launch.output.width && g.height == launch.output.height &&
          outer_->IsWindowViewable(window)) {
        return true;
      }
    }
    return false;
  };
  std::string socket;
  // The wait also ends when the process has died, so `up` alone does not mean success and
  // Running() is asked again below.
  const bool up = xtest::WaitUntil(
      [&] {
        if (!process_->Running()) return true;
        socket =
            launch.socket.empty() ? FindWaylandSocket(run_dir_) : run_dir_ + "/" + launch.socket;
        // An empty ready_line is found at position 0 and so adds no wait.
        return IsSocket(socket) &&
               process_->Stderr().find(launch.ready_line) != std::string::npos && output_shown();
      },
      launch.patience);
  if (!up || !process_->Running()) {
    // The error text is read before Stop, which lets go of process_ and its captured output.
    skip_reason_ = launch.program + " cannot start here: " + process_->Stderr().substr(0, 2000);
    Stop();
    return;
  }
  socket_path_ = socket;
}

void NestedCompositor::Stop() {
  // The children are listed while their parent lives: once it ends they get another parent and its
  // /proc entry goes.
  if (process_ && end_children_) {
    std::ifstream children("/proc/" + std::to_string(process_->pid()) + "/task/" +
                           std::to_string(process_->pid()) + "/children");
    for (pid_t child = 0; children >> child;) kill(child, SIGTERM);
  }
  StopChild(process_);
  StopChild(bus_);
  StopChild(system_bus_);
}

std::string NestedCompositor::StartBus(std::unique_ptr<xtest::ChildProcess>& bus,
                                       const std::string& socket, const std::string& what) {
  // --nofork keeps the daemon as this very child, so Running() and the SIGTERM of StopChild
  // concern the bus itself and not a parent that has exited.
  bus = StartAsSessionUser(
      "dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket},
      CompositorEnv());
  if (!xtest::WaitUntil([&] { return !bus->Running() || IsSocket(socket); }) || !bus->Running()) {
    skip_reason_ = what + " cannot start here: " + bus->Stderr().substr(0, 2000);
    return "";
  }
  return "unix:path=" + socket;
}

bool NestedCompositor::MakeSessionFolder(const std::string& path) const {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  if (!as_nobody_) return true;
  const passwd* nobody = getpwnam("nobody");
  return nobody != nullptr && chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
}

bool NestedCompositor::WriteSessionFile(const std::string& path, const std::string& text) const {
  std::ofstream out(path);
  out << text;
  out.close();
  if (!out) return false;
  if (!as_nobody_) return true;
  const passwd* nobody = getpwnam("nobody");
  return nobody != nullptr && chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
}

std::unique_ptr<xtest::ChildProcess> NestedCompositor::StartAsSessionUser(
    const std::string& program, std::vector<std::string> args,
    const xtest::Environment& env) const {
  const xtest::Environment here;
  std::string file =
      program.find('/') == std::string::npos ? xtest::FindOnPath(program, here) : program;
  if (as_nobody_) {
    // setpriv takes its options first, then the program: {"--session"} becomes the three options,
    // the path of dbus-daemon, "--session". The path goes in before `file` is replaced by
    // setpriv's own, and setpriv execs it, so the child's pid is the program's.
    args.insert(args.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", file});
    file = xtest::FindOnPath("setpriv", here);
  }
  return std::make_unique<xtest::ChildProcess>(file, args, env);
}

std::string NestedCompositor::SessionUserName() const {
  const passwd* user = as_nobody_ ? getpwnam("nobody") : getpwuid(getuid());
  return user != nullptr ? user->pw_name : "";
}

xtest::Environment NestedCompositor::CompositorEnv(xtest::Environment env) const {
  env.Unset("WAYLAND_DISPLAY")
      .Unset("WAYLAND_SOCKET")
      .Unset("DBUS_SESSION_BUS_ADDRESS")
      .Unset("ZELVAR_BACKEND")
      .Set("XDG_RUNTIME_DIR", run_dir_)
      .Set("HOME", run_dir_);
  if (xvfb_) {
    env.Set("DISPLAY", xvfb_->display_name());
  } else {
    env.Unset("DISPLAY");
  }
  if (!bus_address_.empty()) env.Set("DBUS_SESSION_BUS_ADDRESS", bus_address_);
  if (!system_bus_address_.empty()) env.Set("DBUS_SYSTEM_BUS_ADDRESS", system_bus_address_);
  // These come last, so a session variable overrides what was set above, DISPLAY and HOME
  // included.
  for (const auto& [name, value] : session_vars_) env.Set(name, value);
  return env;
}

// libwayland takes an absolute WAYLAND_DISPLAY as it is, so the client finds the socket though
// XDG_RUNTIME_DIR points elsewhere.
xtest::Environment NestedCompositor::ClientEnv() const {
  xtest::Environment env;
  env.Unset("DISPLAY")
      .Unset("ZELVAR_BACKEND")
      .Unset("XSCREENSAVER_WINDOW")
      .Set("WAYLAND_DISPLAY", socket_path_)
      .Set("XDG_RUNTIME_DIR", client_dir_ ? client_dir_->path() : "/nonexistent");
  return env;
}

xtest::Environment NestedCompositor::SessionEnv() const {
  xtest::Environment env = CompositorEnv();
  // CompositorEnv sets DISPLAY when nested, so it can be removed only after that call.
  env.Unset("DISPLAY").Unset("XSCREENSAVER_WINDOW").Set("WAYLAND_DISPLAY", socket_path_);
  return env;
}

}  // namespace zelvar::wtest
