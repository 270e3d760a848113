/*
 * Leaves the list of descriptors to the kernel's epoll set, so setting and removing need only the
 * number.
 */
#include "platform/linux/wake_set.h"

#include <errno.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zelvar::platform {

WakeSet::WakeSet() : fd_(epoll_create1(EPOLL_CLOEXEC)) {
  if (fd_ < 0) throw std::runtime_error(std::string("cannot wait: ") + std::strerror(errno));
}

WakeSet::~WakeSet() {
  close(fd_);
}

void WakeSet::Set(int fd, short events) {
  // poll's POLLIN and POLLOUT are epoll's EPOLLIN and EPOLLOUT.
  epoll_event event{};
  // Unsigned first: a negative short would sign-extend into epoll's high flag bits.
  event.events = static_cast<std::uint16_t>(events);
  event.data.fd = fd;
  // ENOENT means `fd` is not in the set yet, so it is added.
  if (epoll_ctl(fd_, EPOLL_CTL_MOD, fd, &event) != 0 && errno == ENOENT) {
    epoll_ctl(fd_, EPOLL_CTL_ADD, fd, &event);
  }
}

void WakeSet::Remove(int fd) {
  epoll_ctl(fd_, EPOLL_CTL_DEL, fd, nullptr);
}

}  // namespace zelvar::platform
