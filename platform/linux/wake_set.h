#pragma once
// Several descriptors waited on as one (an epoll set): for a loop whose
// backend's wait takes a single descriptor beside its own connection.

namespace zelvar::platform {

class WakeSet {
 public:
  // Throws std::runtime_error when no set can be made.
  WakeSet();
  ~WakeSet();
  WakeSet(const WakeSet&) = delete;
  WakeSet& operator=(const WakeSet&) = delete;

  // Readable (POLLIN) while any descriptor in the set is ready.
  int fd() const { return fd_; }
  // Adds `fd`, waited on for `events` (poll's POLLIN, POLLOUT), or changes
  // what it is waited on for.
  void Set(int fd, short events);
  // Takes `fd` out of the set; call before closing it.
  void Remove(int fd);

 private:
  int fd_ = -1;
};

}  // namespace zelvar::platform
