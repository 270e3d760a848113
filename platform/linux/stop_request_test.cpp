#include "platform/linux/stop_request.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/linux/wake_set.h"

namespace zelvar::platform {
namespace {

// A listening socket of its own and the saver's side on it.
class StopRequestsTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string name = "zelvar-stop-test-" + std::to_string(getpid());
    address_.sun_family = AF_UNIX;
    std::memcpy(address_.sun_path + 1, name.data(), name.size());
    length_ = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    listen_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(bind(listen_fd_, reinterpret_cast<const sockaddr*>(&address_), length_), 0);
    ASSERT_EQ(listen(listen_fd_, 8), 0);
    requests_ = std::make_unique<StopRequests>(listen_fd_, wake_);
  }
  void TearDown() override {
    requests_.reset();
    for (const int fd : clients_) close(fd);
    close(listen_fd_);
  }
  int Connect() {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address_), length_), 0);
    clients_.push_back(fd);
    return fd;
  }
  bool WakeReady() {
    pollfd wait{wake_.fd(), POLLIN, 0};
    return poll(&wait, 1, 0) > 0;
  }
  // Whether the saver closed the connection (without a stop).
  static bool Closed(int fd) {
    pollfd wait{fd, POLLIN, 0};
    char byte = 0;
    return poll(&wait, 1, 0) > 0 && recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
  }

  sockaddr_un address_{};
  socklen_t length_ = 0;
  int listen_fd_ = -1;
  WakeSet wake_;
  std::unique_ptr<StopRequests> requests_;
  std::vector<int> clients_;
};

TEST_F(StopRequestsTest, OnlyTheWholeRequestStops) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;  // each one send()
    bool stops;
  };
  const Case cases[] = {
      {"whole", {"stop\n"}, true},
      {"in pieces", {"st", "op", "\n"}, true},
      {"more after it", {"stop\nx"}, false},
      {"something else", {"hello"}, false},
      {"no newline, then end", {"stop"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd = Connect();
    bool stopped = false;
    for (const std::string& piece : c.writes) {
      ASSERT_EQ(send(fd, piece.data(), piece.size(), MSG_NOSIGNAL),
                static_cast<ssize_t>(piece.size()));
      stopped = requests_->Process() || stopped;
      // What came was taken: nothing wakes the loop again until more comes.
      EXPECT_FALSE(WakeReady());
    }
    if (!c.stops && std::string(c.name) == "no newline, then end") {
      shutdown(fd, SHUT_WR);
      stopped = requests_->Process() || stopped;
    }
    EXPECT_EQ(stopped, c.stops);
    // A stopper's connection stays open until the process ends; any other
    // is closed once it can no longer become the request.
    EXPECT_EQ(Closed(fd), !c.stops);
  }
}

TEST_F(StopRequestsTest, AProbeThatOnlyConnectsIsClosedAndStopsNothing) {
  const int fd = Connect();
  shutdown(fd, SHUT_WR);
  EXPECT_FALSE(requests_->Process());
  EXPECT_TRUE(Closed(fd));
  EXPECT_FALSE(WakeReady());
}

}  // namespace
}  // namespace zelvar::platform
