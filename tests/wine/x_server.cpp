/*
 * Runs a private X server and drives it as a client: the server is spawned as a child process, and
 * the client takes screenshots, looks for windows by name and sends synthetic input through XTest.
 * The server object comes first, since its constructor returns only once a display name has been
 * read, and that name is what the client connects to. Input calls end with a sync, so the server
 * has processed the events when they return, though the program receiving them may not have
 * reacted yet.
 */
#include "x_server.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace zelvar::wine_test {
namespace {

// Windows come and go while the tree is walked; a request about one that has
// just gone fails harmlessly instead of ending the test program.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

// Counts the zero bits below the mask's lowest set bit: 0xff00 gives 8. A zero mask gives 0;
// without that test the loop would never end.
int ChannelShift(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1UL) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Depth first, a window before its children, with an exact match on the name. A window that fails
// the test is still descended into, and one that vanishes meanwhile counts as not found.
std::optional<WindowPlace> Search(Display* display, Window window, Window root,
                                  const std::string& name) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
    char* window_name = nullptr;
    const bool match =
        XFetchName(display, window, &window_name) && window_name != nullptr && name == window_name;
    if (window_name != nullptr) XFree(window_name);
    if (match) {
      WindowPlace place{0, 0, attributes.width, attributes.height};
      Window child = 0;
      // The attributes give a position relative to the parent, so the window's own origin is
      // translated to root coordinates.
      XTranslateCoordinates(display, window, root, 0, 0, &place.x, &place.y, &child);
      return place;
    }
  }
  Window root_return = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root_return, &parent, &children, &count)) return std::nullopt;
  std::optional<WindowPlace> found;
  // Top of the stacking order first: the last child is the topmost.
  for (unsigned int i = count; i > 0 && !found; --i) {
    found = Search(display, children[i - 1], root, name);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

Xvfb::Xvfb(int width, int height) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // The child inherits the pipe's write end under the same descriptor number, so the number can be
  // passed as an argument.
  const std::string fd = std::to_string(pipe_fds[1]);
  // A white root: any of it left showing stands out against the saver.
  std::vector<std::string> argv = {"Xvfb", "-displayfd", fd,    "-screen", "0",
                                   screen, "-nolisten",  "tcp", "-wr"};
  std::vector<char*> args;
  // These pointers refer into argv's strings, which must stay unchanged until the spawn.
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int error = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), ::environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy closed, a server that dies early gives end of file at once instead of a
  // wait for the timeout.
  close(pipe_fds[1]);
  if (error != 0) {
    close(pipe_fds[0]);
    pid_ = -1;
    throw std::runtime_error(std::string("cannot start Xvfb: ") + std::strerror(error));
  }

  // The server writes its display number and a newline once it is ready.
  std::string number;
  // The limit of 30 seconds applies to each byte, not to the whole number. Bytes '9', '9' and a
  // newline give display ":99".
  pollfd ready{pipe_fds[0], POLLIN, 0};
  char c = 0;
  while (poll(&ready, 1, 30000) > 0 && read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipe_fds[0]);
  if (number.empty()) {
    // A constructor that throws gets no destructor call, so the child is ended and reaped here.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    throw std::runtime_error("Xvfb did not report a display");
  }
  display_name_ = ":" + number;
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

XClient::XClient(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("cannot open display " + display_name);
  // The handler applies to the whole process, not just to this connection.
  XSetErrorHandler(&IgnoreXError);
}

XClient::~XClient() {
  XCloseDisplay(display_);
}

platform::Image XClient::Screenshot() {
  const Window root = DefaultRootWindow(display_);
  XWindowAttributes attributes;
  XGetWindowAttributes(display_, root, &attributes);
  XImage* image = XGetImage(display_, root, 0, 0, static_cast<unsigned int>(attributes.width),
                            static_cast<unsigned int>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) throw std::runtime_error("XGetImage of the root window failed");
  const int red_shift = ChannelShift(image->red_mask);
  const int green_shift = ChannelShift(image->green_mask);
  const int blue_shift = ChannelShift(image->blue_mask);
  platform::Image shot = platform::Image::Filled(attributes.width, attributes.height, 0);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // Masking, then shifting isolates a channel: with green mask 0xff00, pixel 0x123456 gives
      // 0x34.
      shot.At(x, y) =
          platform::MakeRgb(static_cast<int>((pixel & image->red_mask) >> red_shift),
                            static_cast<int>((pixel & image->green_mask) >> green_shift),
                            static_cast<int>((pixel & image->blue_mask) >> blue_shift));
    }
  }
  XDestroyImage(image);
  return shot;
}

std::optional<WindowPlace> XClient::FindWindow(const std::string& name) {
  const Window root = DefaultRootWindow(display_);
  return Search(display_, root, root, name);
}

void XClient::MoveTo(int x, int y) {
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XSync(display_, False);
}

void XClient::Click(int x, int y, unsigned int button) {
  // A button event carries no position; it lands where the pointer is.
  MoveTo(x, y);
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  XSync(display_, False);
}

void XClient::TapKey(KeySym keysym) {
  TapChord({keysym});
}

void XClient::TapChord(std::initializer_list<KeySym> keysyms) {
  std::vector<KeyCode> codes;
  for (const KeySym keysym : keysyms) codes.push_back(XKeysymToKeycode(display_, keysym));
  for (const KeyCode code : codes) XTestFakeKeyEvent(display_, code, True, CurrentTime);
  // Released in reverse, so a modifier listed first is held around the rest: Control down, A down,
  // A up, Control up.
  for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
    XTestFakeKeyEvent(display_, *code, False, CurrentTime);
  }
  XSync(display_, False);
}

}  // namespace zelvar::wine_test
