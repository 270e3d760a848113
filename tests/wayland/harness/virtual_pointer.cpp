/*
 * Drives a helper process over two pipes, with one line of text per request and one line per
 * answer. The constructor waits for "ready"; after that each move or button call goes through
 * Command(), which blocks until the answer arrives. Requests and answers stay paired because the
 * next request is written only after the last wait is over.
 */
#include "tests/wayland/harness/virtual_pointer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {

VirtualPointer::VirtualPointer(const std::string& program, const xtest::Environment& env) {
  // A helper that died must fail the test's command, not end the test.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  // Close-on-exec keeps these ends out of other programs started later; a stray copy of the write
  // end would hide the end of input from the helper.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  xtest::SpawnStreams streams;
  streams.in = in[0];
  streams.out = out[1];
  pid_ = xtest::Spawn({program}, env, streams);
  close(in[0]);
  // If this copy stayed open, reading from_ would not report an end of file when the helper dies.
  close(out[1]);
  to_ = in[1];
  from_ = out[0];
  std::string line;
  if (!ReadLine(line) || line != "ready") {
    throw std::runtime_error("the virtual pointer helper did not start");
  }
}

VirtualPointer::~VirtualPointer() {
  // End of input ends the helper, which removes its pointer.
  close(to_);
  int status = 0;
  bool ended = xtest::WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
  if (!ended) {
    kill(pid_, SIGKILL);
    // After SIGKILL this wait may block; it collects the child so that no zombie remains.
    waitpid(pid_, &status, 0);
  }
  close(from_);
}

bool VirtualPointer::ReadLine(std::string& line) {
  // One deadline covers the whole line, so output that trickles in does not extend the wait.
  const auto deadline = std::chrono::steady_clock::now() + xtest::kPatience;
  while (true) {
    const std::size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      line = buffered_.substr(0, end);
      // Bytes after the newline are kept for the next call: "ok\nre" yields "ok" and leaves "re".
      buffered_.erase(0, end + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{from_, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, and the deadline check above decides
    // whether to give up.
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[256];
    const ssize_t got = read(from_, chunk, sizeof chunk);
    if (got <= 0) return false;
    buffered_.append(chunk, static_cast<std::size_t>(got));
  }
}

bool VirtualPointer::Command(const std::string& text) {
  const std::string line = text + "\n";
  if (write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
  std::string answer;
  return ReadLine(answer) && answer == "ok";
}

bool VirtualPointer::MoveTo(int x, int y, int layout_width, int layout_height) {
  // MoveTo(10, 20, 1280, 720) sends "move 10 20 1280 720".
  return Command("move " + std::to_string(x) + " " + std::to_string(y) + " " +
                 std::to_string(layout_width) + " " + std::to_string(layout_height));
}

bool VirtualPointer::Press(int button) {
  return Command("button " + std::to_string(button) + " 1");
}

bool VirtualPointer::Release(int button) {
  return Command("button " + std::to_string(button) + " 0");
}

}  // namespace zelvar::wtest
