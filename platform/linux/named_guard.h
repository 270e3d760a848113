#pragma once
// The single-instance guard on POSIX: an exclusive flock() on a file in a
// folder that only the user can write. The kernel drops the lock when the
// process ends, however it ends, and another user's processes neither see
// nor hold it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zelvar::platform {

// Holds the lock until destroyed (the platform keeps it until the process ends).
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

// True when `path` is a real folder (not a link) owned by this user with mode
// 0700; with `create`, makes it (0700) first when it is missing.
bool IsPrivateFolder(const std::string& path, bool create);

// Where guards live: $XDG_RUNTIME_DIR when it is a private folder, else
// /tmp/zelvar-<uid>, made if missing. Nothing when neither is private.
std::optional<std::string> GuardFolder();

// The guards a platform has created, in GuardFolder(): what both Linux
// backends' CreateNamedGuard() does. Each is held until the process ends;
// the kernel drops it however the process ends.
class HeldGuards {
 public:
  GuardResult Create(const std::string& name);

 private:
  std::vector<std::unique_ptr<NamedGuard>> guards_;
};

}  // namespace zelvar::platform
