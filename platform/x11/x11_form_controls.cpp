#include "platform/x11/x11_form_controls.h"

#include "platform/x11/x11_picture.h"

namespace zelvar::platform {

X11ImageControl::X11ImageControl(const X11FormContext& context, const Image& picture, int left,
                                 int top)
    : X11ControlOf(context, left, top, picture.width, picture.height) {
  pixmap_ = UploadPicture(context.display, window(), context.visual, context.depth, picture);
  XSetWindowBackgroundPixmap(context.display, window(), pixmap_);
}

X11ImageControl::~X11ImageControl() {
  XFreePixmap(context().display, pixmap_);
}

X11Label::X11Label(const X11FormContext& context, const std::string& caption, const FontSpec& font,
                   int left, int top)
    : X11ControlOf(context, left, top, 0, 0),
      font_(context.display, context.screen, font),
      colour_(context.display, context.visual, context.colormap, ResolveColour(font.colour)),
      draw_(XftDrawCreate(context.display, window(), context.visual, context.colormap)) {
  SetCaption(caption);
}

X11Label::~X11Label() {
  XftDrawDestroy(draw_);
}

void X11Label::SetCaption(const std::string& caption) {
  caption_ = caption;
  Resize(font_.Measure(caption_), font_.LineHeight());
  // Repaint through an Expose, like any other damage.
  XClearArea(context().display, window(), 0, 0, 0, 0, True);
}

void X11Label::Paint() {
  XftDrawStringUtf8(draw_, colour_.get(), font_.get(), 0, font_.Ascent(),
                    reinterpret_cast<const FcChar8*>(caption_.data()),
                    static_cast<int>(caption_.size()));
}

}  // namespace zelvar::platform
