#pragma once
// The desktop's opener replaced for a test: a folder to put alone on PATH
// whose xdg-open records each call, one line each: the argument count, then
// the first argument in <>.

#include <cstddef>
#include <string>
#include <vector>

#include "tests/x11/harness/temp_dir.h"

namespace zelvar::xtest {

class OpenerStandIn {
 public:
  OpenerStandIn();

  const std::string& folder() const { return dir_.path(); }
  // The calls so far.
  std::vector<std::string> Opened() const;
  // The calls once there are `count` of them, or when the patience ends.
  std::vector<std::string> WaitForOpens(std::size_t count) const;

 private:
  TempDir dir_;
  std::string record_;
};

// What `count` calls to open `address` leave in the record.
std::vector<std::string> OpenRequests(const std::string& address, std::size_t count);

}  // namespace zelvar::xtest
