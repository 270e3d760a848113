#pragma once
// Starting another program from a test: fork and exec with a chosen
// environment and chosen standard streams.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zelvar::xtest {

// A copy of this process's environment with changes; unset names stay out.
class Environment {
 public:
  Environment();  // the current environment
  Environment& Set(const std::string& name, const std::string& value);
  Environment& Unset(const std::string& name);
  std::optional<std::string> Get(const std::string& name) const;
  std::vector<std::string> Entries() const;  // "NAME=value"

 private:
  std::map<std::string, std::string> values_;
};

// Descriptors the child gets as its standard input, output and error; -1
// means /dev/null. `keep_fd`, when not -1, stays open in the child under the
// same number (for Xvfb's -displayfd).
struct SpawnStreams {
  int in = -1;
  int out = -1;
  int err = -1;
  int keep_fd = -1;
};

// Starts `argv[0]` (looked up on PATH when it has no slash). Throws
// std::runtime_error when the program cannot be found or started.
pid_t Spawn(const std::vector<std::string>& argv, const Environment& env,
            const SpawnStreams& streams);

// The full path of `program` on the PATH of `env`; empty when not found.
std::string FindOnPath(const std::string& program, const Environment& env);

}  // namespace zelvar::xtest
