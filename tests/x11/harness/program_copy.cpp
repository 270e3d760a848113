/*
 * Puts a program under a path of its own, then finds its processes by comparing that path with the
 * start of each process's command line in /proc.
 */
#include "tests/x11/harness/program_copy.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zelvar::xtest {

std::string CopyProgram(const std::string& program, const std::string& folder) {
  const std::string copy = folder + "/" + std::filesystem::path(program).filename().string();
  std::filesystem::copy_file(program, copy);
  chmod(copy.c_str(), 0755);
  return copy;
}

std::set<pid_t> ProcessesOf(const std::string& program) {
  std::set<pid_t> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    // atoi gives 0 for names such as "self" or "meminfo", so only the numbered process folders
    // pass.
    if (pid <= 0) continue;
    std::ifstream cmdline("/proc/" + std::string(entry->d_name) + "/cmdline");
    std::string first;
    // A NUL byte ends each argument, so this reads argv[0] alone.
    std::getline(cmdline, first, '\0');
    if (first == program) found.insert(pid);
  }
  closedir(proc);
  return found;
}

}  // namespace zelvar::xtest
