#include "platform/x11/x11_foreign_window.h"

#include <X11/Xlib.h>
#include <poll.h>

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
  }

  ~X11ForeignWindow() override {
    if (gc_ != nullptr) XFreeGC(display(), gc_);
    if (picture_ != None) XFreePixmap(display(), picture_);
    XFlush(display());
  }

  X11ForeignWindow(const X11ForeignWindow&) = delete;
  X11ForeignWindow& operator=(const X11ForeignWindow&) = delete;

  bool IsVisible() override {
    XWindowAttributes attributes;
    return Query(attributes) && attributes.map_state == IsViewable;
  }

  bool Exists() override {
    XWindowAttributes attributes;
    return Query(attributes);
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
    if (picture_ == None || width != width_ || height != height_) {
      if (!Prepare(picture, width, height)) return;
    }
    XCopyArea(display(), picture_, window_, gc_, 0, 0, static_cast<unsigned>(width),
              static_cast<unsigned>(height), 0, 0);
    XFlush(display());
  }

  void WaitForChange(int timeout_ms) override {
    // Events may already sit in Xlib's queue (read during a round trip), where
    // poll() cannot see them.
    if (XPending(display()) == 0) {
      pollfd connection{ConnectionNumber(display()), POLLIN, 0};
      // A signal or an error only cuts the wait short; the caller tests again.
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

  // Scales the picture and uploads it in the window's own visual and depth,
  // which a host may pick apart from the screen's default.
  bool Prepare(const Image& picture, int width, int height) {
    XWindowAttributes attributes;
    if (!Query(attributes)) return false;
    if (gc_ != nullptr) XFreeGC(display(), gc_);
    if (picture_ != None) XFreePixmap(display(), picture_);
    picture_ = UploadPicture(display(), attributes.root, attributes.visual, attributes.depth,
                             ScaleNearest(picture, width, height));
    // The GC is made on the pixmap, not on the host's window, which may go
    // away at any moment; one of the same screen and depth serves both.
    XGCValues values{};
    values.graphics_exposures = False;  // no NoExpose event per copy
    gc_ = XCreateGC(display(), picture_, GCGraphicsExposures, &values);
    width_ = width;
    height_ = height;
    return true;
  }

  X11Platform& platform_;
  std::shared_ptr<X11Connection> connection_;
  const ::Window window_;
  bool gone_ = false;
  // The prepared picture, scaled to width_ x height_.
  Pixmap picture_ = None;
  GC gc_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

std::unique_ptr<ForeignWindow> OpenX11ForeignWindow(X11Platform& platform, std::uint32_t handle) {
  platform.display();  // throws when there is no server
  return std::make_unique<X11ForeignWindow>(platform, static_cast<::Window>(handle));
}

}  // namespace zelvar::platform
