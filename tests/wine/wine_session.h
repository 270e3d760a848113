#pragma once
// One Wine installation for the whole test program: a private Xvfb, a fresh
// WINEPREFIX in a temporary folder with a wineserver kept running, and the
// registry settings that make Wine behave well on a bare X server. Booting a
// prefix takes tens of seconds, so every test shares this one.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "x_server.h"

namespace zelvar::wine_test {

inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 768;

class WineSession {
 public:
  // Boots everything; throws std::runtime_error on failure.
  WineSession();
  ~WineSession();
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  // Why the Wine tests cannot run on this machine at all (no .scr built, no
  // wine); empty when they can.
  static std::string MissingPrerequisite();

  XClient& x() { return *x_client_; }
  // Starts a Windows program under Wine. `prefix` comes before "wine" on the
  // command line (e.g. {"unshare", "-n"}). Output goes to files named after
  // `label` in the session's folder.
  std::unique_ptr<ChildProcess> Start(const std::string& label, const std::string& program,
                                      const std::vector<std::string>& args,
                                      const std::vector<std::string>& prefix = {});
  // Every address the shell was asked to open, in order.
  std::vector<std::string> OpenedAddresses() const;

 private:
  std::vector<std::string> Environment() const;
  void Boot();

  std::string folder_;
  std::string prefix_;
  std::string open_log_;
  std::unique_ptr<Xvfb> xvfb_;
  std::unique_ptr<XClient> x_client_;
  int started_ = 0;
};

}  // namespace zelvar::wine_test
