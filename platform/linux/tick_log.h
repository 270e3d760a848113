#pragma once
// Opt-in record of each tick's work time, for benchmarks: with
// ZELVAR_TICK_LOG=<path> set, one line per tick with the microseconds the
// form's timer handler took is appended to that file. Only a regular file
// (or a new one) is ever opened; any other name leaves the log off.

#include <cstdio>

namespace zelvar::platform {

class TickLog {
 public:
  TickLog();  // reads ZELVAR_TICK_LOG
  ~TickLog();
  TickLog(const TickLog&) = delete;
  TickLog& operator=(const TickLog&) = delete;

  bool enabled() const { return file_ != nullptr; }
  void Append(long long microseconds);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace zelvar::platform
