#pragma once
// An X display that takes connections, reads what clients send and never
// answers, as a stopped or hung X server does. It holds a free display
// number the way an X server does (the lock file /tmp/.XN-lock, the
// abstract and the file socket /tmp/.X11-unix/XN), so that no Xvfb of
// another test takes it meanwhile.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace zelvar::xtest {

class SilentXServer {
 public:
  // Throws std::runtime_error when no display number can be had.
  SilentXServer();
  ~SilentXServer();
  SilentXServer(const SilentXServer&) = delete;
  SilentXServer& operator=(const SilentXServer&) = delete;

  // ":N", for DISPLAY.
  const std::string& display_name() const { return display_name_; }
  // Connections taken so far, on either socket.
  int accepted() const { return accepted_.load(); }

 private:
  void Serve();

  std::string display_name_;
  std::string lock_path_;
  std::string socket_path_;
  int listeners_[2] = {-1, -1};  // abstract, file
  int stop_[2] = {-1, -1};       // a pipe that wakes the thread to end
  std::atomic<int> accepted_{0};
  std::vector<int> clients_;  // held open, read and never answered
  std::thread thread_;
};

}  // namespace zelvar::xtest
