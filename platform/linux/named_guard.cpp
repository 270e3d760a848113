#include "platform/linux/named_guard.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace zelvar::platform {
namespace {

bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

NamedGuard::~NamedGuard() {
  if (fd_ >= 0) close(fd_);
}

GuardResult NamedGuard::Acquire(const std::string& folder, const std::string& name) {
  if (fd_ >= 0 || !IsPlainName(name)) return GuardResult::Failed;
  const std::string path = folder + "/" + name + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return GuardResult::Failed;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    return GuardResult::Failed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return GuardResult::Created;
  }
  const int error = errno;
  close(fd);
  return error == EWOULDBLOCK ? GuardResult::AlreadyExists : GuardResult::Failed;
}

bool IsPrivateFolder(const std::string& path, bool create) {
  if (path.empty() || path.front() != '/') return false;
  if (create && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 07777) == 0700;
}

std::optional<std::string> GuardFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && IsPrivateFolder(runtime, false)) return std::string(runtime);
  const std::string fallback = "/tmp/zelvar-" + std::to_string(geteuid());
  if (IsPrivateFolder(fallback, true)) return fallback;
  return std::nullopt;
}

GuardResult HeldGuards::Create(const std::string& name) {
  const std::optional<std::string> folder = GuardFolder();
  if (!folder) return GuardResult::Failed;
  auto guard = std::make_unique<NamedGuard>();
  const GuardResult result = guard->Acquire(*folder, name);
  if (result == GuardResult::Created) guards_.push_back(std::move(guard));
  return result;
}

}  // namespace zelvar::platform
