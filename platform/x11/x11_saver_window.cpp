#include "platform/x11/x11_saver_window.h"

#include <X11/Xutil.h>

#include <cstdint>

#include "platform/posix/key_table.h"
#include "platform/x11/x11_icon.h"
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

// FormEvents::KeyPress shares its name with X.h's KeyPress macro.
void DeliverCharacter(FormEvents& events, char ch) {
#pragma push_macro("KeyPress")
#undef KeyPress
  events.KeyPress(ch);
#pragma pop_macro("KeyPress")
}

}  // namespace

X11SaverWindow::X11SaverWindow(X11Platform& platform, FormEvents& events,
                               const std::string& caption, int timer_interval_ms,
                               bool cursor_hidden)
    : platform_(platform),
      events_(events),
      interval_(std::chrono::milliseconds(timer_interval_ms)),
      cursor_hidden_(cursor_hidden) {
  Display* d = platform_.display();
  const int screen = platform_.screen();
  width_ = DisplayWidth(d, screen);
  height_ = DisplayHeight(d, screen);

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(d, screen);
  attributes.event_mask =
      KeyPressMask | kPointerEvents | StructureNotifyMask | VisibilityChangeMask;
  window_ =
      XCreateWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(width_),
                    static_cast<unsigned>(height_), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  blank_cursor_ = MakeBlankCursor(d, window_);
  if (cursor_hidden_) XDefineCursor(d, window_, blank_cursor_);
  SetWindowTitle(d, window_, caption.c_str());
  AcceptDeleteWindow(d, window_);
  SetProgramIcon(d, window_);
  platform_.AddWindowHandler(window_, this);

  XMapRaised(d, window_);
  // An override-redirect window is viewable as soon as the server has taken
  // the map request, and only a viewable window can be grabbed for.
  XSync(d, False);
  hold_.emplace(d, window_, kPointerEvents);
  platform_.AddWindowHandler(hold_->root(), this);
  TakeGrabs();
  deadline_ = Clock::now() + interval_;
}

X11SaverWindow::~X11SaverWindow() {
  Display* d = display();
  platform_.RemoveWindowHandler(hold_->root());
  hold_.reset();
  platform_.RemoveWindowHandler(window_);
  platform_.SaverWindowGone(this);
  XDestroyWindow(d, window_);
  XFreeCursor(d, blank_cursor_);
  XFlush(d);
}

Display* X11SaverWindow::display() const {
  return platform_.display();
}

void X11SaverWindow::TakeGrabs() {
  hold_->TakeGrabs(GrabCursor());
}

void X11SaverWindow::ReleaseGrabs() {
  hold_->ReleaseGrabs();
}

void X11SaverWindow::SetCursorHidden(bool hidden) {
  if (hidden == cursor_hidden_) return;
  cursor_hidden_ = hidden;
  Display* d = display();
  const ::Cursor cursor = hidden ? blank_cursor_ : None;
  XDefineCursor(d, window_, cursor);
  if (hold_->pointer_grabbed()) XChangeActivePointerGrab(d, kPointerEvents, cursor, CurrentTime);
}

void X11SaverWindow::SetTimerEnabled(bool enabled) {
  if (enabled) {
    deadline_ = Clock::now() + interval_;
  } else {
    deadline_.reset();
  }
}

bool X11SaverWindow::TakeActivation() {
  const bool pending = activation_pending_;
  activation_pending_ = false;
  return pending;
}

void X11SaverWindow::FireTimer() {
  hold_->Tick(GrabCursor());
  const Clock::time_point start = Clock::now();
  deadline_ = start + interval_;
  struct Measure {
    X11TickLog& log;
    Clock::time_point start;
    ~Measure() {
      if (!log.enabled()) return;
      const auto spent =
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
      log.Append(static_cast<long long>(spent.count()));
    }
  } measure{tick_log_, start};
  events_.Timer();
}

void X11SaverWindow::HandleEvent(const XEvent& event) {
  if (event.xany.window == hold_->root() && event.xany.window != window_) {
    hold_->HandleRootEvent(event);
    return;
  }
  switch (event.type) {
    case KeyPress: {
      XKeyEvent key = event.xkey;
      KeySym keysym = NoSymbol;
      char text[8];
      // Only the keysym is used: what Xlib would type is not what Windows types.
      XLookupString(&key, text, sizeof text, &keysym, nullptr);
      const KeyModifiers modifiers{.control = (key.state & ControlMask) != 0,
                                   .alt = (key.state & Mod1Mask) != 0};
      const SaverKey result = SaverKeyFor(static_cast<std::uint32_t>(keysym), modifiers);
      if (result.kind == SaverKey::Kind::Character) DeliverCharacter(events_, result.character);
      if (result.kind == SaverKey::Kind::Close) events_.CloseRequest();
      break;
    }
    case ButtonPress: {
      const XButtonEvent& b = event.xbutton;
      if (b.button == Button1) left_pressed_ = true;
      if (b.button == Button1) events_.MouseDown(MouseButton::Left, b.x, b.y);
      if (b.button == Button2) events_.MouseDown(MouseButton::Middle, b.x, b.y);
      if (b.button == Button3) events_.MouseDown(MouseButton::Right, b.x, b.y);
      break;
    }
    case ButtonRelease: {
      const XButtonEvent& b = event.xbutton;
      if (b.button != Button1 || !left_pressed_) break;
      left_pressed_ = false;
      // With the pointer grabbed, the release is reported here wherever it is.
      if (b.x >= 0 && b.y >= 0 && b.x < width_ && b.y < height_) events_.Click();
      break;
    }
    case MotionNotify:
      events_.MouseMove(event.xmotion.x, event.xmotion.y);
      break;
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
