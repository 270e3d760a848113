#pragma once
// A private X server for one test: Xvfb on a display number it picks itself
// (-displayfd), reachable only through its local socket.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace zelvar::xtest {

class TempDir;

struct ScreenSize {
  int width = 0;
  int height = 0;
};

class XvfbServer {
 public:
  // Starts Xvfb with one screen of width x height at `depth` bits and waits
  // until it accepts clients. Throws std::runtime_error when it does not start.
  // With `refuse_clients`, the server wants a cookie that no client has, so
  // it turns every client away: a display that is there but out of reach.
  explicit XvfbServer(int width = 1024, int height = 768, int depth = 24,
                      bool refuse_clients = false);
  // Starts Xvfb with one 24-bit screen per entry, joined by Xinerama into a
  // single X screen as big as the largest, without RandR, so that clients
  // see one monitor per entry. Xvfb puts every screen at the origin, so the
  // monitors overlap from the top-left corner; the first is the primary one.
  explicit XvfbServer(const std::vector<ScreenSize>& xinerama_screens);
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
  // Starts Xvfb with `options` after its display and screen 0 arguments.
  void Start(const std::string& screen0, const std::vector<std::string>& options);

  pid_t pid_ = -1;
  std::string display_name_;
  std::unique_ptr<TempDir> auth_dir_;  // the cookie of a refusing server
  int width_ = 0;
  int height_ = 0;
};

}  // namespace zelvar::xtest
