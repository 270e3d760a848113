#include "tests/x11/harness/silent_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace zelvar::xtest {
namespace {

// Binds and listens on `path`, in the abstract namespace when `abstract`;
// -1 when that name is taken.
int Listen(const std::string& path, bool abstract) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             path.size() + (abstract ? 0 : 1));
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

SilentXServer::SilentXServer() {
  if (pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  // High numbers, spread by process, to stay clear of the servers that
  // other tests start at the same time (Xvfb -displayfd starts low).
  for (int i = 0; i < 400 && display_name_.empty(); ++i) {
    const int number = 600 + (static_cast<int>(getpid()) + i * 7) % 400;
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    const int lock_fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (lock_fd < 0) continue;
    char pid_text[16];
    const int length =
        std::snprintf(pid_text, sizeof pid_text, "%10d\n", static_cast<int>(getpid()));
    [[maybe_unused]] const ssize_t written =
        write(lock_fd, pid_text, static_cast<std::size_t>(length));
    close(lock_fd);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    const int abstract = Listen(socket, true);
    const int file = abstract >= 0 ? Listen(socket, false) : -1;
    if (file < 0) {
      if (abstract >= 0) close(abstract);
      unlink(lock.c_str());
      continue;
    }
    listeners_[0] = abstract;
    listeners_[1] = file;
    lock_path_ = lock;
    socket_path_ = socket;
    display_name_ = std::string(":").append(std::to_string(number));
  }
  if (display_name_.empty())
    throw std::runtime_error("no free display number for a silent X server");
  thread_ = std::thread([this] { Serve(); });
}

SilentXServer::~SilentXServer() {
  if (thread_.joinable()) {
    (void)!write(stop_[1], "x", 1);
    thread_.join();
  }
  for (const int client : clients_) close(client);
  for (const int fd : {listeners_[0], listeners_[1], stop_[0], stop_[1]}) {
    if (fd >= 0) close(fd);
  }
  if (!socket_path_.empty()) unlink(socket_path_.c_str());
  if (!lock_path_.empty()) unlink(lock_path_.c_str());
}

void SilentXServer::Serve() {
  while (true) {
    std::vector<pollfd> fds = {
        {stop_[0], POLLIN, 0}, {listeners_[0], POLLIN, 0}, {listeners_[1], POLLIN, 0}};
    for (const int client : clients_) fds.push_back({client, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0 || fds[0].revents != 0) return;
    for (std::size_t i = 1; i < 3; ++i) {
      if (fds[i].revents == 0) continue;
      const int client = accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      clients_.push_back(client);
      ++accepted_;
    }
    // What clients send is read and dropped, so that no client is held up
    // writing; a client that has gone leaves its descriptor at end of file,
    // which is read as nothing again: it is closed then.
    for (std::size_t i = 3; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      if (read(fds[i].fd, buffer, sizeof buffer) <= 0) {
        close(fds[i].fd);
        std::erase(clients_, fds[i].fd);
      }
    }
  }
}

}  // namespace zelvar::xtest
