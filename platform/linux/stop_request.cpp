#include "platform/linux/stop_request.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/named_guard.h"
#include "platform/linux/signals.h"
#include "platform/linux/time_left.h"
#include "platform/linux/wake_set.h"
#include "platform/platform.h"

namespace zelvar::platform {
namespace {

constexpr std::size_t kRequestLength = sizeof kStopRequest - 1;

bool PeerIsThisUser(int fd, ucred* peer) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  if (peer != nullptr) *peer = credentials;
  return credentials.uid == geteuid();
}

int Fail(const std::string& message) {
  WriteErrorLine(message);
  return 1;
}

// Waits until the saver's end closes `fd`, `patience` passes or a
// termination signal comes; true once it has closed.
bool WaitForEnd(int fd, std::chrono::milliseconds patience, TerminationSignals& signals) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (true) {
    const int left = MillisecondsLeft(deadline);
    if (left == 0 || TerminationSignals::Came()) return false;
    pollfd wait[2] = {{fd, POLLIN, 0}, {signals.fd(), POLLIN, 0}};
    const int ready = poll(wait, 2, left);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0 || wait[0].revents == 0) continue;
    char buffer[64];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // The saver never writes: anything but data means the connection ended.
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) return true;
  }
}

}  // namespace

StopRequests::StopRequests(int listen_fd, WakeSet& wake) : listen_fd_(listen_fd), wake_(wake) {
  fcntl(listen_fd_, F_SETFL, fcntl(listen_fd_, F_GETFL) | O_NONBLOCK);
  wake_.Set(listen_fd_, POLLIN);
}

StopRequests::~StopRequests() {
  wake_.Remove(listen_fd_);
  while (!connections_.empty()) Drop(connections_.size() - 1);
}

void StopRequests::Drop(std::size_t index) {
  wake_.Remove(connections_[index].fd);
  close(connections_[index].fd);
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool StopRequests::Process() {
  while (true) {
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    // Another user's connection is never read. (A saver starting elsewhere
    // also connects, only to learn who holds the name, and closes again.)
    if (!PeerIsThisUser(fd, nullptr)) {
      close(fd);
      continue;
    }
    connections_.push_back({fd, {}});
    wake_.Set(fd, POLLIN);
  }
  bool stop = false;
  for (std::size_t i = connections_.size(); i-- > 0;) {
    Connection& connection = connections_[i];
    // Everything readable is taken, so that nothing is left to wake the
    // loop again and again.
    char buffer[sizeof kStopRequest];
    const ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got > 0) connection.received.append(buffer, static_cast<std::size_t>(got));
    const std::string_view request(kStopRequest, kRequestLength);
    if (got > 0 && connection.received == request) {
      // Left open on purpose: the kernel closes it as the process ends,
      // which is what the stopper waits for.
      wake_.Remove(connection.fd);
      connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
      stop = true;
      continue;
    }
    // Still a beginning of the request: wait for the rest.
    if (got > 0 && request.substr(0, connection.received.size()) == connection.received) continue;
    Drop(i);
  }
  return stop;
}

bool IsStopRequest(const std::vector<std::string>& args) {
  return !args.empty() && args[0] == kStopSwitch;
}

int RunStop(const std::vector<std::string>& args, const std::string& guard_name,
            std::chrono::milliseconds patience) {
  if (args.size() != 1) return Fail("--stop takes no arguments");
  const std::optional<std::string> name = GuardSocketName(guard_name);
  if (!name) return 0;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name->data(), name->size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name->size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Fail(std::string("cannot stop the saver: ") + std::strerror(errno));
  // No listener: no saver of this user runs.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    close(fd);
    return 0;
  }
  ucred saver{};
  if (!PeerIsThisUser(fd, &saver)) {
    close(fd);
    return Fail(
        "cannot stop the saver: its guard's name is held by another user, so a saver of "
        "yours cannot be reached");
  }
  if (send(fd, kStopRequest, kRequestLength, MSG_NOSIGNAL) !=
      static_cast<ssize_t>(kRequestLength)) {
    // It ended between the connection and the request.
    close(fd);
    return 0;
  }
  // A signal (Ctrl+C) ends the wait; the caller then ends by it.
  const std::shared_ptr<TerminationSignals> signals = HoldTerminationSignals();
  bool gone = WaitForEnd(fd, patience, *signals);
  if (!gone && TerminationSignals::Came()) {
    close(fd);
    return 1;
  }
  if (!gone) {
    // The connection is still open, so the process that listened on it
    // (SO_PEERCRED's pid, this user's) still runs and is not another.
    WriteErrorLine("the saver did not end within " + std::to_string(patience.count()) +
                   " ms; killing it");
    kill(saver.pid, SIGKILL);
    gone = WaitForEnd(fd, patience, *signals);
  }
  close(fd);
  return gone ? 0 : Fail("the saver did not end");
}

}  // namespace zelvar::platform
