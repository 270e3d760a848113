/*
 * Listens on a Unix socket and accepts connections on a background thread, reading and writing
 * nothing on them. Accepted descriptors stay open until the destructor, so a peer sees a live
 * connection instead of an end of file. The destructor touches clients_ only after joining the
 * thread, while accepted_ is atomic because it can be read meanwhile.
 */
#include "tests/wayland/harness/silent_compositor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace zelvar::wtest {

SilentCompositor::SilentCompositor() : path_(dir_.path() + "/silent-0") {
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (listener_ < 0 || path_.size() >= sizeof address.sun_path || pipe2(stop_, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make a socket for the silent compositor");
  }
  // The extra byte is the terminating zero, for which the length check above left room.
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 8) != 0) {
    throw std::runtime_error("cannot listen on " + path_ + ": " + std::strerror(errno));
  }
  thread_ = std::thread([this] {
    while (true) {
      pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 || fds[1].revents != 0) return;
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        clients_.push_back(client);
        ++accepted_;
      }
    }
  });
}

SilentCompositor::~SilentCompositor() {
  if (thread_.joinable()) {
    (void)!write(stop_[1], "x", 1);
    thread_.join();
  }
  for (int client : clients_) close(client);
  for (int fd : {listener_, stop_[0], stop_[1]}) {
    if (fd >= 0) close(fd);
  }
}

}  // namespace zelvar::wtest
