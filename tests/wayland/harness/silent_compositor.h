#pragma once
// A Wayland socket that takes connections and never says a word, as a
// stopped or hung compositor does. It lives in a private folder; the test
// hands its path to the program as WAYLAND_DISPLAY.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/x11/harness/temp_dir.h"

namespace zelvar::wtest {

class SilentCompositor {
 public:
  // Throws std::runtime_error when the socket cannot be made.
  SilentCompositor();
  ~SilentCompositor();
  SilentCompositor(const SilentCompositor&) = delete;
  SilentCompositor& operator=(const SilentCompositor&) = delete;

  const std::string& socket_path() const { return path_; }
  // Connections taken so far.
  int accepted() const { return accepted_.load(); }

 private:
  xtest::TempDir dir_;
  std::string path_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};  // a pipe that wakes the thread to end
  std::atomic<int> accepted_{0};
  std::vector<int> clients_;  // held open, never read
  std::thread thread_;
};

}  // namespace zelvar::wtest
