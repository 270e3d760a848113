/*
 * Writes a shell script that appends one line per run to a record file, and reads that file back
 * as the list of calls, polling it when a given number is awaited.
 */
#include "tests/x11/harness/opener_stand_in.h"

#include <fstream>

#include "tests/x11/harness/wait.h"

namespace zelvar::xtest {

OpenerStandIn::OpenerStandIn() : record_(dir_.path() + "/opened") {
  dir_.WriteFile("xdg-open",
                 "#!/bin/sh\n"
                 "line=\"$# <$1>\"\n"
                 "echo \"$line\" >> '" +
                     record_ + "'\n",
                 /*executable=*/true);
}

std::vector<std::string> OpenerStandIn::Opened() const {
  std::vector<std::string> lines;
  // Before the first call there is no file: the stream does not open and the list comes back
  // empty.
  std::ifstream in(record_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> OpenerStandIn::WaitForOpens(std::size_t count) const {
  WaitUntil([&] { return Opened().size() >= count; });
  return Opened();
}

std::vector<std::string> OpenRequests(const std::string& address, std::size_t count) {
  return std::vector<std::string>(count, "1 <" + address + ">");
}

}  // namespace zelvar::xtest
