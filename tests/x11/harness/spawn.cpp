/*
 * Starts a child by fork and exec, with an environment held as a map from name to value. Spawn
 * looks the program up on the PATH in that map, not on this process's own, and builds the argument
 * and environment arrays before it forks, so that the child has only descriptors to arrange before
 * execve. The caller gets the pid and has to reap the child.
 */
#include "tests/x11/harness/spawn.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace zelvar::xtest {

Environment::Environment() {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t eq = text.find('=');
    // The cut is at the first '=', so a value may hold more of them: "A=b=c" gives A the value
    // "b=c".
    if (eq != std::string::npos) values_[text.substr(0, eq)] = text.substr(eq + 1);
  }
}

Environment& Environment::Set(const std::string& name, const std::string& value) {
  values_[name] = value;
  return *this;
}

Environment& Environment::Unset(const std::string& name) {
  values_.erase(name);
  return *this;
}

std::optional<std::string> Environment::Get(const std::string& name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> Environment::Entries() const {
  std::vector<std::string> entries;
  for (const auto& [name, value] : values_) entries.push_back(name + "=" + value);
  return entries;
}

std::string FindOnPath(const std::string& program, const Environment& env) {
  if (program.find('/') != std::string::npos) {
    return access(program.c_str(), X_OK) == 0 ? program : std::string();
  }
  const std::string path = env.Get("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  std::size_t start = 0;
  // With <=, a colon at the end counts as one more empty entry, which stands for the current
  // folder: "/bin:" tries /bin, then ".".
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string folder = end > start ? path.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

namespace {

// The pointers lead into `strings`, which must outlive them and stay unchanged. execve finds the
// end of the array by the null.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void ExecChild(const char* path, char* const* argv, char* const* envp,
                            const SpawnStreams& streams, int null_fd) {
  const int targets[3] = {streams.in, streams.out, streams.err};
  for (int fd = 0; fd < 3; ++fd) {
    const int from = targets[fd] >= 0 ? targets[fd] : null_fd;
    if (dup2(from, fd) < 0) _exit(127);
  }
  if (streams.keep_fd >= 0) {
    const int flags = fcntl(streams.keep_fd, F_GETFD);
    // The flag is cleared after the fork, so the parent's own descriptor stays close-on-exec.
    if (flags < 0 || fcntl(streams.keep_fd, F_SETFD, flags & ~FD_CLOEXEC) < 0) _exit(127);
  }
  execve(path, argv, envp);
  // Reached only when execve fails. The parent already has a pid by then, so it sees this as exit
  // status 127, not as an exception.
  _exit(127);
}

}  // namespace

pid_t Spawn(const std::vector<std::string>& argv, const Environment& env,
            const SpawnStreams& streams) {
  if (argv.empty()) throw std::invalid_argument("Spawn: no program");
  const std::string path = FindOnPath(argv[0], env);
  if (path.empty()) throw std::runtime_error("cannot find program " + argv[0]);
  std::vector<std::string> args = argv;
  std::vector<std::string> entries = env.Entries();
  std::vector<char*> arg_pointers = Pointers(args);
  std::vector<char*> env_pointers = Pointers(entries);
  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) throw std::runtime_error("cannot open /dev/null");
  const pid_t pid = fork();
  if (pid == 0) ExecChild(path.c_str(), arg_pointers.data(), env_pointers.data(), streams, null_fd);
  // Saved first, because close may overwrite errno.
  const int fork_error = errno;
  close(null_fd);
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(fork_error));
  return pid;
}

}  // namespace zelvar::xtest
