#include "platform/linux/tick_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace zelvar::platform {
namespace {

// Opens `path` for appending if it is, or can be made, a regular file; -1
// otherwise. Never waits: a FIFO or a device named there (which could block
// the open or the writes, or do something on open) is not opened at all, and
// the check is repeated on the opened file in case the name changed between.
int OpenRegularFile(const char* path) {
  struct stat before {};
  if (stat(path, &before) == 0 && !S_ISREG(before.st_mode)) return -1;
  const int fd =
      open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TickLog::TickLog() {
  const char* path = std::getenv("ZELVAR_TICK_LOG");
  if (path == nullptr || *path == '\0') return;
  const int fd = OpenRegularFile(path);
  if (fd < 0) return;
  file_ = fdopen(fd, "a");
  if (file_ == nullptr) {
    close(fd);
    return;
  }
  // One line per tick reaches the file at once, so a benchmark may stop the
  // process at any time.
  std::setvbuf(file_, nullptr, _IOLBF, 0);
}

TickLog::~TickLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void TickLog::Append(long long microseconds) {
  if (file_ != nullptr) std::fprintf(file_, "%lld\n", microseconds);
}

}  // namespace zelvar::platform
