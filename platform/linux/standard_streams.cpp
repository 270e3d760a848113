#include "platform/linux/standard_streams.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace zelvar::platform {

void OpenClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number, which is `fd`: the lower ones are
    // open by now. Should it fail, nothing better can be done.
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

}  // namespace zelvar::platform
