#pragma once
// The live child processes of a process, read from /proc: how a test sees
// the saver that `zelvar --idle` starts.

#include <sys/types.h>

#include <vector>

namespace zelvar::wtest {

// The processes whose parent is `parent`, zombies left out.
std::vector<pid_t> ChildrenOf(pid_t parent);

}  // namespace zelvar::wtest
