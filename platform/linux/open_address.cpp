#include "platform/linux/open_address.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace zelvar::platform {

void OpenWithDesktop(const std::string& address) {
  // Everything the child needs is made before the fork, so the child only
  // spawns and exits. posix_spawnp writes to none of argv.
  std::string opener = "xdg-open";
  std::string argument = address;
  char* argv[] = {opener.data(), argument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  // The opener, and the browser it may start, get standard input and output
  // only: not the display connection or any other descriptor of ours.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  // The opener runs as a grandchild: its parent exits as soon as the spawn
  // is done and is reaped here straight away; init adopts the opener and
  // reaps it in turn. So the loop keeps no list of children and needs no
  // signal handler that could interrupt it.
  const pid_t middle = fork();
  if (middle == 0) {
    pid_t opener_pid = 0;
    const int failed = posix_spawnp(&opener_pid, argv[0], &actions, nullptr, argv, environ);
    _exit(failed == 0 ? 0 : 1);
  }
  if (middle > 0) {
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace zelvar::platform
