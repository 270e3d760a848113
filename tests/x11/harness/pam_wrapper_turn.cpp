#include "tests/x11/harness/pam_wrapper_turn.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zelvar::xtest {

PamWrapperTurn::PamWrapperTurn() {
  // Mode 0666 and no O_EXCL: whichever user the test runs as can share the
  // file; only the lock on it matters, never its content.
  fd_ = open("/tmp/zelvar-test-pam-wrapper.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return;  // no turn to take: run anyway, as before
  while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

PamWrapperTurn::~PamWrapperTurn() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace zelvar::xtest
