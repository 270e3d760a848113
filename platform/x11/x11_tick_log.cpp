#include "platform/x11/x11_tick_log.h"

#include <cstdlib>

namespace zelvar::platform {

X11TickLog::X11TickLog() {
  const char* path = std::getenv("ZELVAR_TICK_LOG");
  if (path == nullptr || *path == '\0') return;
  file_ = std::fopen(path, "ae");  // append, close on exec
  // One line per tick reaches the file at once, so a benchmark may stop the
  // process at any time.
  if (file_ != nullptr) std::setvbuf(file_, nullptr, _IOLBF, 0);
}

X11TickLog::~X11TickLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void X11TickLog::Append(long long microseconds) {
  if (file_ != nullptr) std::fprintf(file_, "%lld\n", microseconds);
}

}  // namespace zelvar::platform
