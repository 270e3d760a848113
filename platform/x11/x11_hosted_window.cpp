#include "platform/x11/x11_hosted_window.h"

namespace zelvar::platform {

X11HostedWindow::X11HostedWindow(X11Platform& platform, FormEvents& events, const HostWindow& host,
                                 int timer_interval_ms)
    : platform_(platform),
      events_(events),
      interval_(std::chrono::milliseconds(timer_interval_ms)),
      root_(host.root) {
  Display* d = platform_.display();
  window_ = host.root ? RootWindow(d, platform_.screen()) : static_cast<Window>(host.id);
  XWindowAttributes attributes{};
  platform_.ClearXError();
  const Status status = window_ != None ? XGetWindowAttributes(d, window_, &attributes) : 0;
  if (status == 0 || platform_.LastXError() != Success) {
    throw HostWindowError(host.source + " names no window");
  }
  if (attributes.c_class != InputOutput) {
    throw HostWindowError(host.source + " names an input-only window, which cannot be drawn in");
  }
  // The host may destroy the window between the two requests; then it is
  // gone as far as this saver is concerned.
  XSelectInput(d, window_, StructureNotifyMask);
  if (platform_.LastXError() != Success) throw HostWindowError(host.source + " names no window");
  platform_.AddWindowHandler(window_, this);
  width_ = attributes.width;
  height_ = attributes.height;
  // A window without a colour map of its own (None) shows in the screen's.
  const Colormap colormap =
      attributes.colormap != None ? attributes.colormap : DefaultColormap(d, platform_.screen());
  surface_ = std::make_unique<X11DrawableDC>(platform_.connection(), window_, attributes.visual,
                                             attributes.depth, colormap);
  surface_->FillBlack(0, 0, width_, height_);
  XFlush(d);
  deadline_ = Clock::now() + interval_;
}

X11HostedWindow::~X11HostedWindow() {
  platform_.RemoveWindowHandler(window_);
  platform_.HostedWindowGone(this);
  surface_.reset();
  Display* d = display();
  // The selection is this client's own; it goes with the connection anyway,
  // but the root window outlives the saver.
  if (!gone_) XSelectInput(d, window_, NoEventMask);
  // The desktop gets its own background back; a host's window is the host's
  // to repaint or destroy.
  if (root_) XClearArea(d, window_, 0, 0, 0, 0, False);
  XFlush(d);
}

Display* X11HostedWindow::display() const {
  return platform_.display();
}

void X11HostedWindow::SetTimerEnabled(bool enabled) {
  if (enabled) {
    deadline_ = Clock::now() + interval_;
  } else {
    deadline_.reset();
  }
}

bool X11HostedWindow::TakeActivation() {
  const bool pending = activation_pending_;
  activation_pending_ = false;
  return pending;
}

void X11HostedWindow::FireTimer() {
  const Clock::time_point start = Clock::now();
  deadline_ = start + interval_;
  events_.Timer();
  if (tick_log_.enabled()) {
    const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    tick_log_.Append(static_cast<long long>(spent.count()));
  }
}

void X11HostedWindow::HandleEvent(const XEvent& event) {
  switch (event.type) {
    case ConfigureNotify: {
      const XConfigureEvent& configure = event.xconfigure;
      if (configure.window != window_) break;
      if (configure.width == width_ && configure.height == height_) break;
      // A new size: cleared, and the scene built for it before the next tick.
      width_ = configure.width;
      height_ = configure.height;
      surface_->FillBlack(0, 0, width_, height_);
      activation_pending_ = true;
      break;
    }
    case DestroyNotify:
      if (event.xdestroywindow.window != window_ || gone_) break;
      gone_ = true;
      events_.CloseRequest();
      break;
    default:
      break;
  }
}

}  // namespace zelvar::platform
