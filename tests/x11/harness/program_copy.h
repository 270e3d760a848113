#pragma once
// A copy of the program under a path of its own, for tests whose program is
// started by a screen-saver host: the processes started from the copy are
// found by that path, and so told from any other test's.

#include <sys/types.h>

#include <set>
#include <string>

namespace zelvar::xtest {

// Copies `program` into `folder` (which must exist) under its own name, mode
// 0755; returns the copy's path. Throws std::filesystem::filesystem_error when
// it cannot.
std::string CopyProgram(const std::string& program, const std::string& folder);

// The running processes whose first argument is `program` (a process that
// has ended but is not yet reaped has none, and is not among them).
std::set<pid_t> ProcessesOf(const std::string& program);

}  // namespace zelvar::xtest
