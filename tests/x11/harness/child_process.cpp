/*
 * Captures a child's output in two unlinked temporary files, so it can be read during the run or
 * after it, and a child that writes a lot never blocks on a full pipe. Running() polls waitpid and
 * keeps the decoded result in status_, which WaitFor, Signal and the destructor rely on. Once
 * status_ is set the child is reaped, and its pid must not be signalled or waited for again.
 */
#include "tests/x11/harness/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace zelvar::xtest {
namespace {

// An anonymous file: written by the child, read back by the test.
int CaptureFile() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zelvar-capture-XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot make a capture file");
  // The file outlives its name until the last descriptor closes, so even a crashed test leaves
  // nothing behind.
  unlink(pattern.c_str());
  return fd;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  off_t offset = 0;
  while (true) {
    // pread leaves the file offset alone; a child writing through an inherited descriptor shares
    // that offset.
    const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  return text;
}

ExitStatus Decode(int raw) {
  ExitStatus status;
  if (WIFEXITED(raw)) {
    status.exited = true;
    status.code = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    status.signal = WTERMSIG(raw);
    status.core_dumped = WCOREDUMP(raw);
  }
  return status;
}

}  // namespace

std::string ExitStatus::Describe() const {
  if (exited) return "exit " + std::to_string(code);
  return "signal " + std::to_string(signal) + (core_dumped ? " (core dumped)" : "");
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const Environment& env) {
  out_fd_ = CaptureFile();
  err_fd_ = CaptureFile();
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  try {
    pid_ = Spawn(argv, env, SpawnStreams{-1, out_fd_, err_fd_, -1});
  } catch (...) {
    // A constructor that throws gets no destructor call.
    close(out_fd_);
    close(err_fd_);
    throw;
  }
}

ChildProcess::~ChildProcess() {
  if (Running()) {
    kill(pid_, SIGKILL);
    int raw = 0;
    waitpid(pid_, &raw, 0);
  }
  close(out_fd_);
  close(err_fd_);
}

bool ChildProcess::Running() {
  if (status_) return false;
  int raw = 0;
  // Returns 0 while the child runs, leaving status_ empty.
  const pid_t done = waitpid(pid_, &raw, WNOHANG);
  if (done == pid_) status_ = Decode(raw);
  return !status_;
}

std::optional<ExitStatus> ChildProcess::WaitFor(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    // Checked after a poll, so a zero timeout still notices a child that has ended.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

ExitStatus ChildProcess::WaitOrKill(std::chrono::milliseconds timeout) {
  if (auto status = WaitFor(timeout)) return *status;
  // A child that ended since the last poll is still unreaped, so the pid is still its own and its
  // real exit status is returned.
  kill(pid_, SIGKILL);
  int raw = 0;
  waitpid(pid_, &raw, 0);
  status_ = Decode(raw);
  return *status_;
}

void ChildProcess::Signal(int signal) {
  if (Running()) kill(pid_, signal);
}

std::string ChildProcess::Stdout() const {
  return ReadAll(out_fd_);
}

std::string ChildProcess::Stderr() const {
  return ReadAll(err_fd_);
}

}  // namespace zelvar::xtest
