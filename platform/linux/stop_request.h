#pragma once
// `zelvar --stop`: ends the running full-screen saver of this user and waits
// until it is gone, for lock scripts that must start their locker only once
// the saver can no longer take a key from it.
//
// The request goes through the saver's single-instance guard socket
// (platform/linux/named_guard.h): the stopper connects, checks that the
// listener is this user's (SO_PEERCRED), and writes kStopRequest; the saver
// accepts only connections whose peer is this user, closes as on a close
// command, and keeps the connection open until the process ends, so the
// stopper's read ends exactly when the saver is gone.

#include <chrono>
#include <string>
#include <vector>

namespace zelvar::platform {

class WakeSet;

inline constexpr char kStopRequest[] = "stop\n";
inline constexpr const char* kStopSwitch = "--stop";

// The saver's side, on its guard's listening socket.
class StopRequests {
 public:
  // `listen_fd` stays the guard's; it is made non-blocking and put in `wake`.
  StopRequests(int listen_fd, WakeSet& wake);
  // Closes the connections still being read; a stopper's is left open.
  ~StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

  // Accepts what is waiting and reads everything that came on the
  // connections; true when one of them asked this user's saver to stop.
  bool Process();

 private:
  void Drop(std::size_t index);

  struct Connection {
    int fd;
    std::string received;  // what came so far, a beginning of kStopRequest
  };

  int listen_fd_;
  WakeSet& wake_;
  std::vector<Connection> connections_;
};

bool IsStopRequest(const std::vector<std::string>& args);

// Stops the saver holding the guard `guard_name`: 0 once it is gone or when
// none runs; 1 (after one line on standard error) when it cannot be reached
// or did not end, and 1 when a termination signal ended the wait (then end
// by it: EndByTakenSignal). A saver that takes the request but has not ended after
// `patience` is killed, so that a lock script's locker always comes.
int RunStop(const std::vector<std::string>& args, const std::string& guard_name,
            std::chrono::milliseconds patience = std::chrono::seconds(5));

}  // namespace zelvar::platform
