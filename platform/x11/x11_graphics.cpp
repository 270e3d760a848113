/*
 * Copies pictures and fills rectangles on X drawables through a GC made once per surface. A copy
 * starts at the destination: CopyFrom hands its own visual, depth and colour map to the source's
 * SourceFor, which returns a drawable to copy from. A plain surface returns its target, while a
 * bitmap's surface uploads its picture for a new combination and keeps the pixmap for later
 * copies. A surface without a GC or a target ignores drawing calls.
 */
#include "platform/x11/x11_graphics.h"

#include <X11/Xutil.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/x11/x11_colour_map.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_picture.h"

namespace zelvar::platform {

X11DrawableDC::X11DrawableDC(std::shared_ptr<X11Connection> connection, Drawable target)
    : connection_(std::move(connection)), target_(target) {
  // Leaves gc_ null, which the drawing calls and the destructor test before they touch the
  // connection. The other constructor has no such test and needs a connection.
  if (!connection_) return;
  Display* display = connection_->display();
  visual_ = DefaultVisual(display, connection_->screen());
  depth_ = DefaultDepth(display, connection_->screen());
  colormap_ = DefaultColormap(display, connection_->screen());
  MakeGC();
}

X11DrawableDC::X11DrawableDC(std::shared_ptr<X11Connection> connection, Drawable target,
                             Visual* visual, int depth, Colormap colormap)
    : connection_(std::move(connection)),
      target_(target),
      visual_(visual),
      depth_(depth),
      colormap_(colormap) {
  MakeGC();
}

void X11DrawableDC::MakeGC() {
  Display* display = connection_->display();
  const Window root = RootWindow(display, connection_->screen());
  XGCValues values{};
  values.graphics_exposures = False;  // no NoExpose event per copy
  values.subwindow_mode = ClipByChildren;
  // A GC serves drawables of the depth it was made for. It is made on a
  // pixmap of that depth, not on a host's window, which may be gone already.
  const Pixmap probe = XCreatePixmap(display, root, 1, 1, static_cast<unsigned>(depth_));
  // Only the fields named in the mask are read from `values`; the rest of the GC keeps the X
  // defaults.
  gc_ = XCreateGC(display, probe, GCGraphicsExposures | GCSubwindowMode, &values);
  XFreePixmap(display, probe);
}

X11DrawableDC::~X11DrawableDC() {
  if (gc_ != nullptr) XFreeGC(connection_->display(), gc_);
}

// The request is ignored, as there is just one drawable to offer; its depth must match the
// destination's, or XCopyArea fails with BadMatch.
Drawable X11DrawableDC::SourceFor(Visual*, int, Colormap) {
  return target_;
}

void X11DrawableDC::CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                             int src_y) {
  auto* from = dynamic_cast<X11DrawableDC*>(&source);
  if (gc_ == nullptr || from == nullptr || target_ == None) return;
  if (width <= 0 || height <= 0) return;
  // This may upload the picture first, so the first copy into a new kind of window costs more than
  // later ones.
  const Drawable source_drawable = from->SourceFor(visual_, depth_, colormap_);
  if (source_drawable == None) return;
  XCopyArea(connection_->display(), source_drawable, target_, gc_, src_x, src_y,
            static_cast<unsigned>(width), static_cast<unsigned>(height), x, y);
}

void X11DrawableDC::FillBlack(int x, int y, int width, int height) {
  if (gc_ == nullptr || target_ == None || width <= 0 || height <= 0) return;
  Display* display = connection_->display();
  // The foreground stays set in the GC afterwards; copies are unaffected, since XCopyArea does not
  // use it.
  XSetForeground(display, gc_, X11ColourMap(display, visual_, depth_, colormap_).PixelOf(0));
  XFillRectangle(display, target_, gc_, x, y, static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
}

// The picture's pixels, kept to upload them again for another visual.
class X11Bitmap::PictureDC final : public X11DrawableDC {
 public:
  // The base is initialised first and gets a copy of the pointer; moving it there would leave
  // connection_ null. The new object takes over `default_pixmap`.
  PictureDC(std::shared_ptr<X11Connection> connection, const Image& image, Pixmap default_pixmap)
      : X11DrawableDC(connection, default_pixmap),
        connection_(std::move(connection)),
        image_(image) {}
  // Frees the target too, which the base class never does. The base destructor then frees the GC
  // over its own reference to the connection.
  ~PictureDC() override {
    Display* display = connection_->display();
    if (target() != None) XFreePixmap(display, target());
    for (const Upload& upload : uploads_) XFreePixmap(display, upload.pixmap);
  }
  PictureDC(const PictureDC&) = delete;
  PictureDC& operator=(const PictureDC&) = delete;

 protected:
  Drawable SourceFor(Visual* visual, int depth, Colormap colormap) override {
    Display* display = connection_->display();
    const int screen = connection_->screen();
    // All three must match: a pixmap of the same depth can still hold pixel values meant for
    // another colour map.
    if (visual == DefaultVisual(display, screen) && depth == DefaultDepth(display, screen) &&
        colormap == DefaultColormap(display, screen)) {
      return target();
    }
    for (const Upload& upload : uploads_) {
      if (upload.visual == visual && upload.depth == depth && upload.colormap == colormap) {
        return upload.pixmap;
      }
    }
    // An empty picture yields None, on which CopyFrom returns without drawing.
    if (image_.width <= 0 || image_.height <= 0) return None;
    const Pixmap pixmap =
        UploadPictureFor(display, RootWindow(display, screen), visual, depth, colormap, image_);
    // Entries stay until destruction, so the list grows by one pixmap per distinct combination,
    // not per copy.
    uploads_.push_back({visual, depth, colormap, pixmap});
    return pixmap;
  }

 private:
  struct Upload {
    Visual* visual;
    int depth;
    Colormap colormap;
    Pixmap pixmap;
  };
  std::shared_ptr<X11Connection> connection_;
  Image image_;
  std::vector<Upload> uploads_;
};

X11Bitmap::X11Bitmap(std::shared_ptr<X11Connection> connection, const Image& image)
    : connection_(std::move(connection)), width_(image.width), height_(image.height) {
  Display* display = connection_->display();
  const int screen = connection_->screen();
  Pixmap pixmap = None;
  // An empty image gets no pixmap but still a PictureDC, so CanvasHandle has a surface to return.
  if (width_ > 0 && height_ > 0) {
    pixmap =
        UploadPictureFor(display, RootWindow(display, screen), DefaultVisual(display, screen),
                         DefaultDepth(display, screen), DefaultColormap(display, screen), image);
  }
  dc_ = std::make_unique<PictureDC>(connection_, image, pixmap);
}

// Defined here because unique_ptr needs the complete PictureDC to delete it, and the header only
// declares that class.
X11Bitmap::~X11Bitmap() = default;

DeviceContext* X11Bitmap::CanvasHandle() {
  return dc_.get();
}

}  // namespace zelvar::platform
