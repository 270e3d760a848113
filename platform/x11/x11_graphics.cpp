#include "platform/x11/x11_graphics.h"

#include <X11/Xutil.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_picture.h"

namespace zelvar::platform {

X11DrawableDC::X11DrawableDC(std::shared_ptr<X11Connection> connection, Drawable target)
    : connection_(std::move(connection)), target_(target) {
  if (!connection_) return;
  Display* display = connection_->display();
  XGCValues values{};
  // No NoExpose event per copy, and copies onto the root land over its
  // children as GetDC(0)'s do.
  values.graphics_exposures = False;
  values.subwindow_mode = IncludeInferiors;
  gc_ = XCreateGC(display, RootWindow(display, connection_->screen()),
                  GCGraphicsExposures | GCSubwindowMode, &values);
}

X11DrawableDC::~X11DrawableDC() {
  if (gc_ != nullptr) XFreeGC(connection_->display(), gc_);
}

void X11DrawableDC::CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                             int src_y) {
  auto* from = dynamic_cast<X11DrawableDC*>(&source);
  if (gc_ == nullptr || from == nullptr || from->target_ == None || target_ == None) return;
  if (width <= 0 || height <= 0) return;
  XCopyArea(connection_->display(), from->target_, target_, gc_, src_x, src_y,
            static_cast<unsigned>(width), static_cast<unsigned>(height), x, y);
}

X11ScreenDC::X11ScreenDC(std::shared_ptr<X11Connection> connection)
    : X11DrawableDC(connection,
                    connection ? RootWindow(connection->display(), connection->screen()) : None) {
  root_ = target();
}

void X11ScreenDC::DrawInto(Window window) {
  set_target(window != None ? window : root_);
}

X11Bitmap::X11Bitmap(std::shared_ptr<X11Connection> connection, const Image& image)
    : connection_(std::move(connection)), width_(image.width), height_(image.height) {
  Display* display = connection_->display();
  const int screen = connection_->screen();
  if (width_ > 0 && height_ > 0) {
    Visual* visual = DefaultVisual(display, screen);
    if (visual->c_class != TrueColor) {
      throw std::runtime_error("the X screen's default visual is not TrueColor");
    }
    pixmap_ = UploadPicture(display, RootWindow(display, screen), visual,
                            DefaultDepth(display, screen), image);
  }
  dc_ = std::make_unique<X11DrawableDC>(connection_, pixmap_);
}

X11Bitmap::~X11Bitmap() {
  dc_.reset();
  if (pixmap_ != None) XFreePixmap(connection_->display(), pixmap_);
}

}  // namespace zelvar::platform
