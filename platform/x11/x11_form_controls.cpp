/*
 * Puts a picture and a line of text on child windows that the base class creates. The picture is
 * scaled and uploaded once, then left to the server as the window's background, so it needs no
 * Paint. The label measures with font_ for the layout and draws with shown_font_. SetCaption
 * drives it: Resize stores the unscaled size and places the window by Shown, then the clear raises
 * the Expose that ends in Paint.
 */
#include "platform/x11/x11_form_controls.h"

#include "platform/x11/x11_picture.h"

namespace zelvar::platform {
namespace {

FontSpec Enlarged(FontSpec font, int scale) {
  font.height_px *= scale;
  return font;
}

}  // namespace

X11ImageControl::X11ImageControl(const X11FormContext& context, const Image& picture, int left,
                                 int top)
    : X11ControlOf(context, left, top, picture.width, picture.height) {
  const Image shown = context.scale > 1 ? ScaleNearest(picture, picture.width * context.scale,
                                                       picture.height * context.scale)
                                        : picture;
  pixmap_ = UploadPicture(context.display, window(), context.visual, context.depth, shown);
  XSetWindowBackgroundPixmap(context.display, window(), pixmap_);
}

X11ImageControl::~X11ImageControl() {
  XFreePixmap(context().display, pixmap_);
}

X11Label::X11Label(const X11FormContext& context, const std::string& caption, const FontSpec& font,
                   int left, int top)
    : X11ControlOf(context, left, top, 0, 0),
      font_(context.display, context.screen, font),
      shown_font_(context.display, context.screen, Enlarged(font, context.scale)),
      colour_(context.display, context.visual, context.colormap, ResolveColour(font.colour)),
      draw_(XftDrawCreate(context.display, window(), context.visual, context.colormap)) {
  // The base made the window with an empty box, before the fonts existed; this gives it its real
  // size.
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

PixelRect X11Label::Shown() {
  const int s = context().scale;
  const int width = shown_font_.Measure(caption_);
  // Centres the text on the scaled box. Left 10, width 50 and scale 2 span 20 to 120; text 104
  // wide starts at (40 + 100 - 104) / 2 = 18 and ends at 122.
  return PixelRect{(2 * Left() * s + Width() * s - width) / 2, Top() * s, width,
                   shown_font_.LineHeight()};
}

void X11Label::Paint() {
  XftDrawStringUtf8(draw_, colour_.get(), shown_font_.get(), 0, shown_font_.Ascent(),
                    reinterpret_cast<const FcChar8*>(caption_.data()),
                    static_cast<int>(caption_.size()));
}

}  // namespace zelvar::platform
