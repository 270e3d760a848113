/*
 * Runs an Xvfb process for as long as an object lives. Both constructors turn their arguments into
 * options for Start, which gives the server the write end of a pipe and blocks until a display
 * number comes back through it. pid_ is positive while there is a process to stop; Kill and the
 * destructor both reap it, so no zombie stays behind.
 */
#include "tests/x11/harness/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/x11/harness/spawn.h"
#include "tests/x11/harness/temp_dir.h"

namespace zelvar::xtest {
namespace {

constexpr int kStartTimeoutMs = 30'000;

// Reads the display number Xvfb writes (a line) once it is ready.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  // A read may bring only part of the line, so the bytes are gathered up to the newline: "9" and
  // then "9\n" give "99".
  while (number.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd wait{fd, POLLIN, 0};
    // A timeout or an interrupting signal leads back to the deadline check, which works out the
    // time left afresh.
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return {};  // it ended before it was ready
    number.append(buffer, static_cast<std::size_t>(n));
  }
  return number.substr(0, number.find('\n'));
}

// An Xauthority file with one MIT-MAGIC-COOKIE-1 entry (big-endian counted
// strings: family, address, display number, name, data).
std::string AuthorityEntry() {
  std::string entry;
  auto counted = [&entry](const std::string& text) {
    // The length takes two bytes, high byte first: "localhost" follows the bytes 0 and 9.
    entry += static_cast<char>(text.size() >> 8);
    entry += static_cast<char>(text.size() & 0xFF);
    entry += text;
  };
  entry += '\x01';  // FamilyLocal (256)
  entry += '\x00';
  counted("localhost");
  counted("0");
  counted("MIT-MAGIC-COOKIE-1");
  std::string cookie(16, '\0');
  for (char& c : cookie) c = static_cast<char>(std::rand());
  counted(cookie);
  return entry;
}

// Blocks until the process has ended, so `signal` has to be one that ends it.
void Reap(pid_t pid, int signal) {
  kill(pid, signal);
  int raw = 0;
  waitpid(pid, &raw, 0);
}

}  // namespace

XvfbServer::XvfbServer(int width, int height, int depth, bool refuse_clients)
    : width_(width), height_(height) {
  std::vector<std::string> options;
  if (refuse_clients) {
    auth_dir_ = std::make_unique<TempDir>();
    options.push_back("-auth");
    options.push_back(auth_dir_->WriteFile("Xauthority", AuthorityEntry()));
  }
  Start(std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth),
        options);
}

XvfbServer::XvfbServer(const std::vector<ScreenSize>& xinerama_screens) {
  if (xinerama_screens.empty()) throw std::runtime_error("Xvfb needs a screen");
  auto size = [](const ScreenSize& screen) {
    return std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24";
  };
  std::vector<std::string> options;
  width_ = 0;
  height_ = 0;
  for (std::size_t i = 0; i < xinerama_screens.size(); ++i) {
    // Width and height are maximised separately: 800x600 and 640x900 give 800x900.
    width_ = std::max(width_, xinerama_screens[i].width);
    height_ = std::max(height_, xinerama_screens[i].height);
    // Start passes screen 0 itself; here it counts only towards the size.
    if (i == 0) continue;
    options.insert(options.end(), {"-screen", std::to_string(i), size(xinerama_screens[i])});
  }
  options.insert(options.end(), {"+xinerama", "-extension", "RANDR"});
  Start(size(xinerama_screens.front()), options);
}

void XvfbServer::Start(const std::string& screen0, const std::vector<std::string>& options) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv{
      "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen0, "-nolisten", "tcp"};
  argv.insert(argv.end(), options.begin(), options.end());
  try {
    pid_ = Spawn(argv, Environment(), SpawnStreams{-1, -1, -1, fds[1]});
  } catch (...) {
    close(fds[0]);
    close(fds[1]);
    throw;
  }
  // This has to come before the read: while a write end is open here, the pipe reports no end of
  // file, and a server that died early would be noticed only after the full 30 seconds.
  close(fds[1]);
  const std::string number = ReadDisplayNumber(fds[0]);
  close(fds[0]);
  if (number.empty()) {
    // No destructor runs after the throw below, so the child is ended and reaped here.
    Reap(pid_, SIGKILL);
    pid_ = -1;
    throw std::runtime_error("Xvfb did not start");
  }
  display_name_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // A server that does not go within a few seconds is killed.
  for (int i = 0; i < 500; ++i) {
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) return;
    // 500 rounds of 10 ms make about five seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Reap(pid_, SIGKILL);
}

void XvfbServer::Kill(int signal) {
  // Given a pid of -1, kill would signal every process this one is allowed to, so a second call
  // has to stop here.
  if (pid_ <= 0) return;
  Reap(pid_, signal);
  // The system may reuse a reaped pid; this keeps the destructor from signalling whatever process
  // has it next.
  pid_ = -1;
}

}  // namespace zelvar::xtest
