#include "platform/x11/x11_foreign_window.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <optional>

#include "platform/linux/signals.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_picture.h"
#include "platform/x11/x11_platform.h"

namespace zelvar::platform {
namespace {

class X11ForeignWindow final : public ForeignWindow {
 public:
  X11ForeignWindow(X11Platform& platform, ::Window window)
      : platform_(platform), connection_(platform.connection()), window_(window) {
    if (window_ == None) {
      gone_ = true;
      return;
    }
    // An id that names no window fails here already; the first visibility
    // test would find it too, but this keeps the selection off a stranger's
    // window that might take the id later.
    platform_.ClearXError();
    XSelectInput(display(), window_, StructureNotifyMask | ExposureMask);
    if (platform_.LastXError() != Success) gone_ = true;
    // A window this painter cannot draw into counts as none at all.
    XWindowAttributes attributes;
    if (!Query(attributes)) return;
    if (!CanPaint(attributes)) {
      gone_ = true;
      return;
    }
    // A window never changes screens.
    root_ = attributes.root;
    screen_width_ = WidthOfScreen(attributes.screen);
    screen_height_ = HeightOfScreen(attributes.screen);
  }

  ~X11ForeignWindow() override {
    if (gc_ != nullptr) XFreeGC(display(), gc_);
    if (picture_ != None) XFreePixmap(display(), picture_);
    XFlush(display());
  }

  X11ForeignWindow(const X11ForeignWindow&) = delete;
  X11ForeignWindow& operator=(const X11ForeignWindow&) = delete;

  // A process asked to end (SIGTERM, SIGINT, SIGHUP) sees the window gone,
  // so that the painter stops and the program ends by the signal.
  bool IsVisible() override {
    XWindowAttributes attributes;
    return !TerminationSignals::Came() && Query(attributes) && attributes.map_state == IsViewable;
  }

  bool Exists() override {
    XWindowAttributes attributes;
    return !TerminationSignals::Came() && Query(attributes);
  }

  int Width() override {
    XWindowAttributes attributes;
    return Query(attributes) ? attributes.width : 0;
  }

  int Height() override {
    XWindowAttributes attributes;
    return Query(attributes) ? attributes.height : 0;
  }

  void StretchDraw(const Image& picture, int width, int height) override {
    if (gone_ || width <= 0 || height <= 0) return;
    const std::optional<PixelRect> shown = OnScreen(width, height);
    if (!shown) return;  // nothing of it on the screen now
    if (picture_ == None || width != width_ || height != height_ || !prepared_.Contains(*shown)) {
      if (!Prepare(picture, width, height, *shown)) return;
    }
    XCopyArea(display(), picture_, window_, gc_, shown->left - prepared_.left,
              shown->top - prepared_.top, static_cast<unsigned>(shown->width),
              static_cast<unsigned>(shown->height), shown->left, shown->top);
    XFlush(display());
  }

  void WaitForChange(int timeout_ms) override {
    // Events may already sit in Xlib's queue (read during a round trip), where
    // poll() cannot see them.
    if (XPending(display()) == 0) {
      pollfd connection{ConnectionNumber(display()), POLLIN, 0};
      // A signal or an error only cuts the wait short (poll() is never
      // restarted after a handler); the caller tests again.
      poll(&connection, 1, timeout_ms);
    }
    while (XPending(display()) > 0) {
      XEvent event;
      XNextEvent(display(), &event);
      if (event.type == DestroyNotify && event.xdestroywindow.window == window_) gone_ = true;
      // Map, unmap, configure and expose need nothing here: returning is the
      // point, and the caller asks the server for the window's state anew.
    }
  }

 private:
  Display* display() const { return connection_->display(); }

  // XGetWindowAttributes; false once the window is gone.
  bool Query(XWindowAttributes& attributes) {
    if (gone_) return false;
    platform_.ClearXError();
    const Status status = XGetWindowAttributes(display(), window_, &attributes);
    if (status == 0 || platform_.LastXError() != Success) gone_ = true;
    return !gone_;
  }

  // Windows that take input only have no pixels; other visuals than
  // TrueColor would need their colormaps worked out.
  static bool CanPaint(const XWindowAttributes& attributes) {
    return attributes.c_class == InputOutput && attributes.visual != nullptr &&
           attributes.visual->c_class == TrueColor && attributes.depth > 0 &&
           attributes.depth <= 32;
  }

  // The part of the window's (0, 0, width, height) that lies on the screen
  // now, in the window's coordinates; nothing when none does. No picture is
  // ever prepared larger than this, however large the host makes its window.
  std::optional<PixelRect> OnScreen(int width, int height) {
    int x = 0;
    int y = 0;
    ::Window child = None;
    // False also when the window has gone; the next visibility test tells.
    if (!XTranslateCoordinates(display(), window_, root_, 0, 0, &x, &y, &child)) {
      return std::nullopt;
    }
    const long left = std::max(0L, -static_cast<long>(x));
    const long top = std::max(0L, -static_cast<long>(y));
    const long right = std::min<long>(width, static_cast<long>(screen_width_) - x);
    const long bottom = std::min<long>(height, static_cast<long>(screen_height_) - y);
    if (right <= left || bottom <= top) return std::nullopt;
    return PixelRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                     static_cast<int>(bottom - top)};
  }

  // Scales the part `shown` of the picture at width x height and uploads it
  // in the window's own visual and depth, which a host may pick apart from
  // the screen's default. An X error on the way means the window is gone.
  bool Prepare(const Image& picture, int width, int height, const PixelRect& shown) {
    XWindowAttributes attributes;
    if (!Query(attributes)) return false;
    if (gc_ != nullptr) XFreeGC(display(), gc_);
    if (picture_ != None) XFreePixmap(display(), picture_);
    gc_ = nullptr;
    platform_.ClearXError();
    picture_ = UploadPicture(display(), attributes.root, attributes.visual, attributes.depth,
                             ScaleNearestPart(picture, width, height, shown));
    if (picture_ != None) {
      // The GC is made on the pixmap, not on the host's window, which may go
      // away at any moment; one of the same screen and depth serves both.
      XGCValues values{};
      values.graphics_exposures = False;  // no NoExpose event per copy
      gc_ = XCreateGC(display(), picture_, GCGraphicsExposures, &values);
    }
    if (picture_ == None || platform_.LastXError() != Success) {
      gone_ = true;
      return false;
    }
    width_ = width;
    height_ = height;
    prepared_ = shown;
    return true;
  }

  X11Platform& platform_;
  std::shared_ptr<X11Connection> connection_;
  const ::Window window_;
  bool gone_ = false;
  // The prepared part `prepared_` of the picture scaled to width_ x height_.
  Pixmap picture_ = None;
  PixelRect prepared_;
  ::Window root_ = None;  // of the window's screen, with that screen's size
  int screen_width_ = 0;
  int screen_height_ = 0;
  GC gc_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

std::unique_ptr<ForeignWindow> OpenX11ForeignWindow(X11Platform& platform, std::uint32_t handle) {
  if (!platform.has_display()) return std::make_unique<NoForeignWindow>();
  return std::make_unique<X11ForeignWindow>(platform, static_cast<::Window>(handle));
}

}  // namespace zelvar::platform
