#pragma once
// Opt-in record of each tick's work time, for benchmarks: with
// ZELVAR_TICK_LOG=<path> set, one line per tick with the microseconds the
// form's timer handler took is appended to that file. Only a regular file
// (or a new one) is ever opened; any other name leaves the log off.

#include <cstdio>

namespace zelvar::platform {

class X11TickLog {
 public:
  X11TickLog();  // reads ZELVAR_TICK_LOG
  ~X11TickLog();
  X11TickLog(const X11TickLog&) = delete;
  X11TickLog& operator=(const X11TickLog&) = delete;

  bool enabled() const { return file_ != nullptr; }
  void Append(long long microseconds);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace zelvar::platform
