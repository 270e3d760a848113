#include "tests/wayland/harness/cage_session.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

// The Wayland socket cage made in `folder` (it takes the first free
// wayland-N); empty while there is none.
std::string FindSocket(const std::string& folder) {
  std::string found;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      const std::string path = folder + "/" + name;
      struct stat info {};
      if (name.rfind("wayland-", 0) == 0 && stat(path.c_str(), &info) == 0 &&
          S_ISSOCK(info.st_mode)) {
        found = path;
      }
    }
    closedir(dir);
  }
  return found;
}

}  // namespace

CageSession::CageSession() {
  const xtest::Environment here;
  for (const char* program : {"cage", "setpriv"}) {
    if (xtest::FindOnPath(program, here).empty()) {
      skip_reason_ = std::string(program) + " is not installed";
      return;
    }
  }
  if (!nested_.error().empty()) {
    skip_reason_ = nested_.error();
    return;
  }
  std::string program = "cage";
  // The first client keeps cage running; the program under test comes as
  // another.
  std::vector<std::string> args = {"--", "sleep", "3600"};
  if (geteuid() == 0) {
    if (!nested_.HandRunDirTo("nobody")) {
      skip_reason_ = "cannot prepare a folder for cage as nobody";
      return;
    }
    args.insert(args.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "cage"});
    program = "setpriv";
  }
  xtest::Environment env = nested_.CompositorEnv();
  env.Set("WLR_BACKENDS", "x11").Set("WLR_RENDERER", "pixman").Set("WLR_X11_OUTPUTS", "1");
  cage_ = std::make_unique<xtest::ChildProcess>(program, args, env);
  xtest::WaitUntil([&] {
    socket_ = FindSocket(nested_.run_dir());
    return !socket_.empty() || !cage_->Running();
  });
  if (socket_.empty() || !nested_.WaitUntilUp(*cage_, socket_, kOutputWidth, kOutputHeight)) {
    skip_reason_ = "cage cannot start here: " + cage_->Stderr().substr(0, 2000);
    Stop();
  }
}

CageSession::~CageSession() {
  Stop();
}

void CageSession::Stop() {
  if (!cage_) return;
  // cage leaves its first client behind: end it too, by its id.
  std::ifstream children("/proc/" + std::to_string(cage_->pid()) + "/task/" +
                         std::to_string(cage_->pid()) + "/children");
  for (pid_t child = 0; children >> child;) kill(child, SIGTERM);
  StopChild(cage_);
}

}  // namespace zelvar::wtest
