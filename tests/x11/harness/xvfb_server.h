#pragma once
// A private X server for one test: Xvfb on a display number it picks itself
// (-displayfd), reachable only through its local socket.

#include <sys/types.h>

#include <memory>
#include <string>

namespace zelvar::xtest {

class TempDir;

class XvfbServer {
 public:
  // Starts Xvfb with one screen of width x height at `depth` bits and waits
  // until it accepts clients. Throws std::runtime_error when it does not start.
  // With `refuse_clients`, the server wants a cookie that no client has, so
  // it turns every client away: a display that is there but out of reach.
  explicit XvfbServer(int width = 1024, int height = 768, int depth = 24,
                      bool refuse_clients = false);
  // Stops it if it still runs.
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":N", for DISPLAY.
  const std::string& display_name() const { return display_name_; }
  pid_t pid() const { return pid_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Ends the server now (as a crash or a logout would) and reaps it.
  void Kill(int signal = 9);

 private:
  pid_t pid_ = -1;
  std::string display_name_;
  std::unique_ptr<TempDir> auth_dir_;  // the cookie of a refusing server
  int width_;
  int height_;
};

}  // namespace zelvar::xtest
