/*
 * Sets up a private X server, a client on it and separate temporary folders, then hands them to
 * child processes through environments. The constructor records a failed X start in error_ and
 * leaves the other members empty, so error() has to be checked first. StartBus() fills
 * bus_address_, which CompositorEnv() puts into environments built afterwards, so a compositor
 * that needs the bus starts after it. WaitUntilUp() looks for the compositor's window through the
 * client that outer() returns.
 */
#include "tests/wayland/harness/nested_display.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

bool IsSocket(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

NestedDisplay::NestedDisplay() {
  try {
    xvfb_ = std::make_unique<xtest::XvfbServer>(1280, 800);
    outer_ = std::make_unique<xtest::XClient>(xvfb_->display_name());
  } catch (const std::runtime_error& failure) {
    error_ = std::string("no Xvfb to nest in: ") + failure.what();
    return;
  }
  root_ = std::make_unique<xtest::TempDir>();
  client_dir_ = std::make_unique<xtest::TempDir>();
  // The folder sits one level below root_, so HandRunDirTo() can give it away while the outer
  // folder keeps its owner.
  run_dir_ = root_->path() + "/run";
  mkdir(run_dir_.c_str(), 0700);
}

NestedDisplay::~NestedDisplay() {
  StopChild(bus_);
  // The client goes before the server, since Xlib by default ends the process when its connection
  // breaks.
  outer_.reset();
  xvfb_.reset();
}

const std::string& NestedDisplay::display_name() const {
  return xvfb_->display_name();
}

bool NestedDisplay::StartBus() {
  const std::string socket = run_dir_ + "/bus";
  // Set before the child is made, because CompositorEnv() reads it for the daemon's own
  // environment.
  bus_address_ = "unix:path=" + socket;
  bus_ = std::make_unique<xtest::ChildProcess>(
      "dbus-daemon", std::vector<std::string>{"--session", "--nofork", "--address=" + bus_address_},
      CompositorEnv());
  // An early death also ends the wait, which saves the full timeout; the second Running() tells
  // that case from success.
  if (!xtest::WaitUntil([&] { return !bus_->Running() || IsSocket(socket); }) || !bus_->Running()) {
    error_ = "no session bus: " + bus_->Stderr().substr(0, 2000);
    return false;
  }
  return true;
}

xtest::Environment NestedDisplay::CompositorEnv() const {
  xtest::Environment env;
  env.Unset("WAYLAND_DISPLAY")
      .Unset("WAYLAND_SOCKET")
      .Set("DISPLAY", xvfb_->display_name())
      .Set("XDG_RUNTIME_DIR", run_dir_)
      .Set("HOME", run_dir_);
  if (!bus_address_.empty()) env.Set("DBUS_SESSION_BUS_ADDRESS", bus_address_);
  return env;
}

xtest::Environment NestedDisplay::ClientEnv(const std::string& socket) const {
  xtest::Environment env;
  env.Unset("DISPLAY")
      .Unset("ZELVAR_BACKEND")
      .Unset("XSCREENSAVER_WINDOW")
      .Set("WAYLAND_DISPLAY", socket)
      .Set("XDG_RUNTIME_DIR", client_dir_ ? client_dir_->path() : "/nonexistent");
  return env;
}

bool NestedDisplay::WaitUntilUp(xtest::ChildProcess& compositor, const std::string& socket,
                                int width, int height) {
  const bool seen = xtest::WaitUntil([&] {
    // Returning true here only ends the wait; the check after it turns a dead compositor into
    // false.
    if (!compositor.Running()) return true;
    if (!socket.empty() && !IsSocket(socket)) return false;
    for (const Window window : outer_->AllWindows()) {
      const xtest::WindowGeometry g = outer_->Geometry(window);
      if (g.width == width && g.height == height && outer_->IsWindowViewable(window)) return true;
    }
    return false;
  });
  return seen && compositor.Running();
}

bool NestedDisplay::HandRunDirTo(const std::string& user) {
  const passwd* entry = getpwnam(user.c_str());
  // Mode 0711 lets the user pass through the outer folder to run_dir_ without listing it.
  return entry != nullptr && chown(run_dir_.c_str(), entry->pw_uid, entry->pw_gid) == 0 &&
         chmod(root_->path().c_str(), 0711) == 0;
}

void StopChild(std::unique_ptr<xtest::ChildProcess>& child) {
  // An empty pointer is fine, so the destructor can call this when StartBus() never ran.
  if (!child) return;
  child->Signal(SIGTERM);
  child->WaitOrKill(xtest::kPatience);
  child.reset();
}

}  // namespace zelvar::wtest
