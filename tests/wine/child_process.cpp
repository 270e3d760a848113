/*
 * Starts a program with its output going to files, and lets a test wait for it, stop it and read
 * what it wrote. Waiting goes through WaitUntil, which polls and stores the decoded exit status.
 * That stored status is shared with Kill: once it is set, neither touches the process id again.
 * Output is read afresh from the files at each call, so it can be followed while the program runs.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zelvar::wine_test {
namespace {

constexpr std::chrono::milliseconds kPoll{50};

// An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
int DecodeStatus(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

// The pointers borrow the strings' storage, so `strings` must outlive the result; the closing null
// ends the list for posix_spawnp.
std::vector<char*> CStrings(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment,
                           const std::string& stdout_path, const std::string& stderr_path)
    : stdout_path_(stdout_path), stderr_path_(stderr_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Its own process group, so that a kill reaches what it started as well.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose id is the child's own pid, which lets Kill address it as
  // -pid_.
  posix_spawnattr_setpgroup(&attributes, 0);

  std::vector<char*> args = CStrings(argv);
  std::vector<char*> env = CStrings(environment);
  const int error = posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), env.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number instead of setting errno.
  if (error != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
}

ChildProcess::~ChildProcess() {
  Kill();
}

std::optional<int> ChildProcess::WaitUntil(Clock::time_point deadline) {
  while (!status_) {
    int raw = 0;
    // The process is asked before the clock, so a deadline already reached still gets one look;
    // Running relies on this.
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      status_ = DecodeStatus(raw);
    } else if (done < 0 && errno != EINTR) {
      // No status can be collected any more; -1 ends the loop at once.
      status_ = -1;
    } else if (Clock::now() >= deadline) {
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(kPoll);
    }
  }
  return status_;
}

bool ChildProcess::Running() {
  return !WaitUntil(Clock::now()).has_value();
}

void ChildProcess::Kill() {
  // A reaped pid may be given to another process, so it must not be signalled.
  if (pid_ <= 0 || status_) return;
  kill(-pid_, SIGKILL);
  int raw = 0;
  while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
  }
  status_ = DecodeStatus(raw);
}

std::string ChildProcess::Stdout() const {
  return ReadFile(stdout_path_);
}

std::string ChildProcess::Stderr() const {
  return ReadFile(stderr_path_);
}

std::optional<std::string> ChildProcess::FirstLine(Clock::time_point deadline) const {
  for (;;) {
    // A line counts only once its newline is there, so a half-written one is not returned;
    // "123\r\n" gives "123".
    const std::string text = Stdout();
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) {
      std::string line = text.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPoll);
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<int> RunToEnd(const std::vector<std::string>& argv,
                            const std::vector<std::string>& environment,
                            const std::string& log_path, std::chrono::milliseconds limit) {
  // When the limit passes, Wait returns nothing and the destructor kills the process on the way
  // out.
  ChildProcess process(argv, environment, log_path, log_path + ".err");
  return process.Wait(limit);
}

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty entry, as in "/usr/bin::/bin", means the current directory.
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace zelvar::wine_test
