/*
 * Lets one process at a time hold a name, through a bound abstract Unix socket and an flock() on a
 * file. Both holds live in an open descriptor kept in fd_, so closing it, or the end of the
 * process, gives the name up. HeldGuards::Create runs the sequence: it derives the socket name
 * from GuardScope(), tries the socket, then tries the lock file in GuardFolder(). A hold found
 * taken ends the sequence at once, and whatever was gained before it is released as the local
 * guard objects go.
 */
#include "platform/linux/named_guard.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace zelvar::platform {
namespace {

// The name becomes part of a path, so '/' and '.' are refused: it cannot leave its folder. At 200
// characters it still fits a 255-byte file name with ".lock" added.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// FNV-1a, 64 bits: the same path gives the same name in every build.
std::string PathHash(const std::string& path) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : path) {
    // Through unsigned char, since a byte above 0x7F would sign-extend where char is signed and
    // give another hash there.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(16, '0');
  // Filled from the right, lowest four bits last; leading zeros stay, so the text has 16 digits
  // for any hash.
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = kHex[hash & 0xF];
  return text;
}

// A holder of this program listens right after it binds, and a name whose
// holder has just ended can be bound again: a refused connection is tried
// again for about this long before the name counts as a stranger's.
constexpr int kRefusedTries = 20;
// 20 tries with 5 ms after each come to about 100 ms.
constexpr std::chrono::milliseconds kRefusedPause{5};

}  // namespace

NamedGuard::~NamedGuard() {
  // The lock file stays on disk. Were it unlinked, one process could hold the old inode while
  // another creates and locks a new one.
  if (fd_ >= 0) close(fd_);
}

GuardResult NamedGuard::Acquire(const std::string& folder, const std::string& name) {
  if (fd_ >= 0 || !IsPlainName(name)) return GuardResult::Failed;
  const std::string path = folder + "/" + name + ".lock";
  // O_CLOEXEC keeps a program started from here from inheriting the lock and holding it after this
  // process ends. O_NOFOLLOW refuses a link in the file's place.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return GuardResult::Failed;
  struct stat info {};
  // Checked on the descriptor, not the path, so what is checked is what gets locked.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    return GuardResult::Failed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return GuardResult::Created;
  }
  // Saved first, because close() may change errno.
  const int error = errno;
  close(fd);
  return error == EWOULDBLOCK ? GuardResult::AlreadyExists : GuardResult::Failed;
}

SocketGuard::~SocketGuard() {
  if (fd_ >= 0) close(fd_);
}

GuardResult SocketGuard::Acquire(const std::string& socket_name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The extra byte is the leading NUL: of the 108 bytes of sun_path, 107 are left for the name.
  if (fd_ >= 0 || socket_name.empty() || socket_name.size() + 1 > sizeof address.sun_path) {
    return GuardResult::Failed;
  }
  // Abstract: a NUL first, and the length says where the name ends.
  std::memcpy(address.sun_path + 1, socket_name.data(), socket_name.size());
  // A 10-byte name gives 2 + 1 + 10 = 13. Passing the whole structure's size would make the
  // trailing zeros part of the name.
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socket_name.size());
  const auto* any = reinterpret_cast<const sockaddr*>(&address);
  for (int attempt = 0; attempt < kRefusedTries; ++attempt) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return GuardResult::Failed;
    if (bind(fd, any, length) == 0) {
      // A connection asks who holds the name (SO_PEERCRED), or carries a
      // stop request (platform/linux/stop_request.h).
      if (listen(fd, SOMAXCONN) != 0) {
        close(fd);
        return GuardResult::Failed;
      }
      fd_ = fd;
      return GuardResult::Created;
    }
    const int bind_error = errno;
    close(fd);
    // Only a name in use is worth a probe; any other error would come again.
    if (bind_error != EADDRINUSE) return GuardResult::Failed;

    // Non-blocking, so that a holder whose queue is full cannot stall this.
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0) return GuardResult::Failed;
    if (connect(probe, any, length) == 0) {
      ucred holder{};
      socklen_t size = sizeof holder;
      const bool known = getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &holder, &size) == 0;
      close(probe);
      // These are the credentials of the process that called listen(). Another user's hold is
      // Failed, not AlreadyExists, which sends Create on to the lock file.
      return known && holder.uid == geteuid() ? GuardResult::AlreadyExists : GuardResult::Failed;
    }
    const int connect_error = errno;
    close(probe);
    if (connect_error != ECONNREFUSED) return GuardResult::Failed;
    std::this_thread::sleep_for(kRefusedPause);
  }
  return GuardResult::Failed;
}

bool IsPrivateFolder(const std::string& path, bool create) {
  if (path.empty() || path.front() != '/') return false;
  // Something already there is no error yet: the checks below judge it.
  if (create && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  // The mask takes in the setuid, setgid and sticky bits too, so a folder with mode 01700 is
  // refused.
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 07777) == 0700;
}

namespace {

std::string TemporaryGuardFolder() {
  const char* temporary = std::getenv("TMPDIR");
  const std::string base = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
  return base + "/zelvar-" + std::to_string(geteuid());
}

}  // namespace

std::string GuardScope() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Not checked for privacy, as GuardFolder does: here the path is only hashed into a name.
  if (runtime != nullptr && *runtime != '\0') return runtime;
  return TemporaryGuardFolder();
}

std::optional<std::string> GuardFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && IsPrivateFolder(runtime, false)) return std::string(runtime);
  const std::string fallback = TemporaryGuardFolder();
  if (IsPrivateFolder(fallback, true)) return fallback;
  return std::nullopt;
}

std::optional<std::string> GuardSocketName(const std::string& name) {
  std::string socket_name =
      "zelvar-" + std::to_string(geteuid()) + "-" + PathHash(GuardScope()) + "-" + name;
  // With uid 1000 the prefix takes 29 bytes, so names up to 78 characters fit; a longer one leaves
  // Create with the lock file alone.
  if (socket_name.size() + 1 > sizeof(sockaddr_un::sun_path)) return std::nullopt;
  return socket_name;
}

GuardResult HeldGuards::Create(const std::string& name) {
  if (!IsPlainName(name)) return GuardResult::Failed;
  auto socket = std::make_unique<SocketGuard>();
  const std::optional<std::string> socket_name = GuardSocketName(name);
  const GuardResult by_socket = socket_name ? socket->Acquire(*socket_name) : GuardResult::Failed;
  if (by_socket == GuardResult::AlreadyExists) return by_socket;
  // Taken even with the socket held: a saver that started while another user
  // had the name holds only this, and must still turn the next one away.
  auto file = std::make_unique<NamedGuard>();
  const std::optional<std::string> folder = GuardFolder();
  const GuardResult by_file = folder ? file->Acquire(*folder, name) : GuardResult::Failed;
  // Returning destroys `socket`, which frees the name if it was just bound.
  if (by_file == GuardResult::AlreadyExists) return by_file;
  if (by_socket == GuardResult::Failed && by_file == GuardResult::Failed) {
    WriteErrorLine(
        "no single-instance guard (its socket name is held by another user or cannot "
        "be bound, and no private folder can hold its lock file): another saver may "
        "run beside this one");
    return GuardResult::Failed;
  }
  if (by_socket == GuardResult::Created) sockets_.push_back(std::move(socket));
  if (by_file == GuardResult::Created) files_.push_back(std::move(file));
  return GuardResult::Created;
}

}  // namespace zelvar::platform
