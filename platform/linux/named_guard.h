#pragma once
// The single-instance guard on Linux, per user and runtime folder. Two
// holds, taken in this order:
// - an abstract-namespace Unix socket whose name carries the user id and a
//   hash of the runtime folder's path. It needs no folder at all, and the
//   kernel drops it when the process ends, however it ends. Anyone may bind
//   such a name, so a name already bound counts only when its holder is this
//   user (SO_PEERCRED);
// - an exclusive flock() on a file in a folder that only the user can write,
//   for when another user has taken the socket's name first.
// The guard is held by another saver when either hold is; it is this
// process's when it got at least one of them. Only when neither can be had
// is there no guard: one line on standard error says so, and the saver runs.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zelvar::platform {

// The flock() hold. Holds the lock until destroyed.
class NamedGuard {
 public:
  NamedGuard() = default;
  ~NamedGuard();
  NamedGuard(const NamedGuard&) = delete;
  NamedGuard& operator=(const NamedGuard&) = delete;

  // Locks `folder`/`name`.lock. `name` must be a plain file name of letters,
  // digits, '-' and '_' (anything else is Failed). Created when this process
  // now holds it, AlreadyExists when another process (or another guard of
  // this one) does.
  GuardResult Acquire(const std::string& folder, const std::string& name);

 private:
  int fd_ = -1;
};

// The socket hold. Holds the name until destroyed.
class SocketGuard {
 public:
  SocketGuard() = default;
  ~SocketGuard();
  SocketGuard(const SocketGuard&) = delete;
  SocketGuard& operator=(const SocketGuard&) = delete;

  // Binds the abstract name `socket_name` (without its leading NUL).
  // Created when this process now holds it; AlreadyExists when a process of
  // this user does; Failed when it cannot be bound and its holder is not
  // this user or cannot be told.
  GuardResult Acquire(const std::string& socket_name);
  // The listening socket while held, else -1.
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// True when `path` is a real folder (not a link) owned by this user with mode
// 0700; with `create`, makes it (0700) first when it is missing.
bool IsPrivateFolder(const std::string& path, bool create);

// The folder whose guards are one: $XDG_RUNTIME_DIR when set, else
// ${TMPDIR:-/tmp}/zelvar-<uid>.
std::string GuardScope();

// Where lock files live: the scope when it is a private folder (the one
// under TMPDIR is made if missing). Nothing when it is not private.
std::optional<std::string> GuardFolder();

// The abstract socket name of the guard `name` in GuardScope(); nothing when
// it would be too long.
std::optional<std::string> GuardSocketName(const std::string& name);

// The guards a platform has created: what both Linux backends'
// CreateNamedGuard() does. Each is held until the process ends; the kernel
// drops it however the process ends.
class HeldGuards {
 public:
  // `name` is a plain file name (see NamedGuard::Acquire). Failed, with one
  // line on standard error, when no hold at all could be had.
  GuardResult Create(const std::string& name);
  // The listening socket of the last guard whose socket hold this process
  // has, else -1: where a stopper reaches it (platform/linux/stop_request.h).
  int listening_fd() const { return sockets_.empty() ? -1 : sockets_.back()->fd(); }

 private:
  std::vector<std::unique_ptr<NamedGuard>> files_;
  std::vector<std::unique_ptr<SocketGuard>> sockets_;
};

}  // namespace zelvar::platform
