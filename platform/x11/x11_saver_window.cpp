#include "platform/x11/x11_saver_window.h"

#include <X11/Xutil.h>

#include <cstdint>

#include "platform/x11/x11_icon.h"
#include "platform/x11/x11_saver_input.h"
#include "platform/x11/x11_window_loss.h"
#include "platform/x11/x11_window_props.h"

namespace zelvar::platform {
namespace {

constexpr unsigned int kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

::Cursor MakeBlankCursor(Display* display, Window window) {
  static const char kEmpty[1] = {0};
  Pixmap empty = XCreateBitmapFromData(display, window, kEmpty, 1, 1);
  XColor black{};
  ::Cursor cursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
  XFreePixmap(display, empty);
  return cursor;
}

long EventMaskOf(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 ? attributes.your_event_mask
                                                                 : NoEventMask;
}

}  // namespace

X11SaverWindow::X11SaverWindow(X11Platform& platform, FormEvents& events,
                               const std::string& caption, int timer_interval_ms,
                               const std::optional<HostWindow>& host)
    : FormLoopSaver(events, timer_interval_ms),
      platform_(platform),
      events_(events),
      hosted_(host.has_value()) {
  Display* d = platform_.display();
  root_ = RootWindow(d, platform_.screen());
  monitor_source_ = ProbeMonitorSource(d);
  if (host) {
    OpenHostWindow(*host);
  } else {
    CreateOwnWindow(caption);
  }
  monitors_.Start(ReadMonitors());
  XFlush(d);
  Start();
}

void X11SaverWindow::CreateOwnWindow(const std::string& caption) {
  Display* d = platform_.display();
  const int screen = platform_.screen();
  width_ = DisplayWidth(d, screen);
  height_ = DisplayHeight(d, screen);
  // Before the hold adds its own selection on the root, which it takes back
  // to this one when it goes.
  // The root's own ConfigureNotify tells of a monitor set with `xrandr
  // --setmonitor`, which makes no RandR event.
  root_mask_before_ = EventMaskOf(d, root_);
  XSelectInput(d, root_, root_mask_before_ | StructureNotifyMask | PropertyChangeMask);
  SelectMonitorChanges(d, screen, monitor_source_);

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(d, screen);
  attributes.event_mask =
      KeyPressMask | kPointerEvents | StructureNotifyMask | VisibilityChangeMask;
  window_ =
      XCreateWindow(d, root_, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_),
                    0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  blank_cursor_ = MakeBlankCursor(d, window_);
  SetWindowTitle(d, window_, caption.c_str());
  AcceptDeleteWindow(d, window_);
  SetProgramIcon(d, window_);
  surface_ =
      std::make_unique<X11DrawableDC>(platform_.connection(), window_, DefaultVisual(d, screen),
                                      DefaultDepth(d, screen), DefaultColormap(d, screen));
  platform_.AddWindowHandler(window_, this);
  platform_.AddWindowHandler(root_, this);

  XMapRaised(d, window_);
  // An override-redirect window is viewable as soon as the server has taken
  // the map request, and only a viewable window can be grabbed for.
  XSync(d, False);
  hold_.emplace(d, window_, kPointerEvents);
  TakeGrabs();
}

void X11SaverWindow::OpenHostWindow(const HostWindow& host) {
  Display* d = platform_.display();
  host_is_root_ = host.root || static_cast<Window>(host.id) == root_;
  window_ = host.root ? root_ : static_cast<Window>(host.id);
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
  root_mask_before_ = EventMaskOf(d, root_);
  if (host_is_root_) {
    XSelectInput(d, root_, root_mask_before_ | StructureNotifyMask | PropertyChangeMask);
    SelectMonitorChanges(d, platform_.screen(), monitor_source_);
  } else {
    XSelectInput(d, window_, StructureNotifyMask);
  }
  if (platform_.LastXError() != Success) throw HostWindowError(host.source + " names no window");
  if (!host_is_root_) XSelectInput(d, root_, root_mask_before_ | PropertyChangeMask);
  platform_.AddWindowHandler(window_, this);
  platform_.AddWindowHandler(root_, this);
  width_ = attributes.width;
  height_ = attributes.height;
  // A window without a colour map of its own (None) shows in the screen's.
  const Colormap colormap =
      attributes.colormap != None ? attributes.colormap : DefaultColormap(d, platform_.screen());
  surface_ = std::make_unique<X11DrawableDC>(platform_.connection(), window_, attributes.visual,
                                             attributes.depth, colormap);
  surface_->FillBlack(0, 0, width_, height_);
}

X11SaverWindow::~X11SaverWindow() {
  Display* d = display();
  hold_.reset();
  platform_.RemoveWindowHandler(root_);
  platform_.RemoveWindowHandler(window_);
  platform_.SaverWindowGone(this);
  surface_.reset();
  // Selections are this client's own; they go with the connection anyway,
  // but the root window outlives the saver.
  if (!hosted_ || host_is_root_) StopMonitorChanges(d, platform_.screen(), monitor_source_);
  XSelectInput(d, root_, root_mask_before_);
  if (hosted_) {
    if (!host_is_root_ && !gone_) XSelectInput(d, window_, NoEventMask);
    // The desktop gets its own background back; a host's window is the
    // host's to repaint or destroy.
    if (host_is_root_) XClearArea(d, window_, 0, 0, 0, 0, False);
  } else {
    XDestroyWindow(d, window_);
    XFreeCursor(d, blank_cursor_);
  }
  XFlush(d);
}

Display* X11SaverWindow::display() const {
  return platform_.display();
}

std::vector<Monitor> X11SaverWindow::ReadMonitors() {
  Display* d = display();
  const int scale = ScaleForDpi(ReadXftDpi(d, platform_.screen()));
  // The saver's own window and the root cover the screen from its origin:
  // root coordinates are the window's.
  if (!hosted_ || host_is_root_) {
    return ReadScreenMonitors(d, platform_.screen(), monitor_source_, scale);
  }
  return {Monitor{{0, 0, width_, height_}, scale}};
}

void X11SaverWindow::FollowMonitors(bool resized) {
  Display* d = display();
  if (!hosted_ || host_is_root_) {
    const int width = DisplayWidth(d, platform_.screen());
    const int height = DisplayHeight(d, platform_.screen());
    if (!hosted_ && (width != width_ || height != height_)) {
      XResizeWindow(d, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    }
    resized = resized || width != width_ || height != height_;
    width_ = width;
    height_ = height;
  }
  monitors_.Follow(ReadMonitors(), resized, activated(),
                   [this] { surface_->FillBlack(0, 0, width_, height_); });
}

void X11SaverWindow::TakeGrabs() {
  if (hold_) hold_->TakeGrabs(GrabCursor());
}

void X11SaverWindow::ReleaseGrabs() {
  if (hold_) hold_->ReleaseGrabs();
}

void X11SaverWindow::PointerHiddenChanged(bool hidden) {
  // The host owns the pointer.
  if (hosted_) return;
  Display* d = display();
  const ::Cursor cursor = hidden ? blank_cursor_ : None;
  XDefineCursor(d, window_, cursor);
  if (hold_ && hold_->pointer_grabbed()) {
    XChangeActivePointerGrab(d, kPointerEvents, cursor, CurrentTime);
  }
}

void X11SaverWindow::BeforeTick() {
  if (hold_) hold_->Tick(GrabCursor());
}

void X11SaverWindow::HandleEvent(const XEvent& event) {
  if (event.xany.window == root_) {
    XEvent copy = event;
    if (IsMonitorChange(monitor_source_, copy)) {
      FollowMonitors(false);
      return;
    }
  }
  if (hosted_) {
    switch (event.type) {
      case ConfigureNotify: {
        const XConfigureEvent& configure = event.xconfigure;
        if (configure.window != window_ || host_is_root_) break;
        // Cleared, and the scene built for the new size before the next tick.
        const bool resized = configure.width != width_ || configure.height != height_;
        width_ = configure.width;
        height_ = configure.height;
        FollowMonitors(resized);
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
    return;
  }
  if (event.xany.window == root_) {
    hold_->HandleRootEvent(event);
    return;
  }
  HandleInput(event);
}

void X11SaverWindow::HandleInput(const XEvent& event) {
  KeySym keysym = NoSymbol;
  if (event.type == KeyPress) {
    XKeyEvent key = event.xkey;
    char text[8];
    // Only the keysym is used: what Xlib would type is not what Windows types.
    XLookupString(&key, text, sizeof text, &keysym, nullptr);
  }
  if (DeliverX11Input(event, keysym, width_, height_, events_)) return;
  switch (event.type) {
    case ClientMessage:
      if (IsDeleteWindowRequest(display(), event)) events_.CloseRequest();
      break;
    case VisibilityNotify:
      hold_->HandleVisibility(event.xvisibility);
      break;
    case UnmapNotify:
    case DestroyNotify:
      // Taken away by another client: nothing would show the rain any more.
      if (IsWindowLost(display(), window_, event)) events_.CloseRequest();
      break;
    default:
      break;
  }
}

}  // namespace zelvar::platform
