#pragma once
// The About window's picture and label controls on X11, each a child window
// of the form: the server clips it to the client area, paints its
// background and shows its pointer shape. The form lays its controls out in
// client coordinates at scale 1; on the screen each is `scale` times as
// large (the desktop's Xft.dpi), pictures enlarged by whole pixels and text
// drawn with its font at `scale` times the height.

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/form_window.h"
#include "platform/image.h"
#include "platform/x11/x11_platform.h"
#include "platform/x11/x11_text_font.h"

namespace zelvar::platform {

// What every control takes from its form window.
struct X11FormContext {
  X11Platform* platform = nullptr;
  Display* display = nullptr;
  int screen = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;
  ::Window parent = 0;
  unsigned long background = 0;  // pixel value of the form's colour
  ::Cursor hand = 0;             // the pointing hand (XC_hand2)
  int scale = 1;                 // screen pixels per client pixel, >= 1
};

// The child window, pointer and click of one control. Base is Control or
// Label. A click is a press of the left button in the control and its
// release inside the control: the press grabs the pointer implicitly, so the
// release comes here even when it happens over something else.
template <class Base>
class X11ControlOf : public Base, public X11WindowHandler {
 public:
  X11ControlOf(const X11FormContext& context, int left, int top, int width, int height)
      : context_(context), left_(left), top_(top), width_(width), height_(height) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = context_.background;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
    const int s = context_.scale;
    shown_ = PixelRect{left_ * s, top_ * s, width_ * s, height_ * s};
    window_ = XCreateWindow(context_.display, context_.parent, shown_.left, shown_.top,
                            WindowSide(shown_.width), WindowSide(shown_.height), 0, context_.depth,
                            InputOutput, context_.visual, CWBackPixel | CWEventMask, &attributes);
    context_.platform->AddWindowHandler(window_, this);
    XMapWindow(context_.display, window_);
  }
  ~X11ControlOf() override {
    context_.platform->RemoveWindowHandler(window_);
    XDestroyWindow(context_.display, window_);
  }
  X11ControlOf(const X11ControlOf&) = delete;
  X11ControlOf& operator=(const X11ControlOf&) = delete;

  int Left() override { return left_; }
  int Top() override { return top_; }
  int Width() override { return width_; }
  int Height() override { return height_; }
  void SetLeft(int left) override {
    left_ = left;
    Place();
  }
  void SetCursor(PointerShape cursor) override {
    XDefineCursor(context_.display, window_,
                  cursor == PointerShape::HandPoint ? context_.hand : None);
  }
  void SetOnClick(std::function<void()> handler) override { on_click_ = std::move(handler); }

  void HandleEvent(const XEvent& event) override {
    switch (event.type) {
      case ButtonPress:
        if (event.xbutton.button == Button1) pressed_ = true;
        break;
      case ButtonRelease:
        if (event.xbutton.button == Button1 && pressed_) {
          pressed_ = false;
          const bool inside = event.xbutton.x >= 0 && event.xbutton.x < shown_.width &&
                              event.xbutton.y >= 0 && event.xbutton.y < shown_.height;
          if (inside && on_click_) on_click_();
        }
        break;
      case Expose:
        if (event.xexpose.count == 0) Paint();
        break;
      default:
        break;
    }
  }

 protected:
  // The server cleared the window to the form's colour before asking.
  virtual void Paint() {}
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
    Place();
  }
  // Where the control shows, in the form's window: its client box times the
  // scale, unless the control needs another box there.
  virtual PixelRect Shown() {
    const int s = context_.scale;
    return PixelRect{left_ * s, top_ * s, width_ * s, height_ * s};
  }
  // Moves and sizes the window to Shown().
  void Place() {
    shown_ = Shown();
    XMoveResizeWindow(context_.display, window_, shown_.left, shown_.top, WindowSide(shown_.width),
                      WindowSide(shown_.height));
  }
  ::Window window() const { return window_; }
  const X11FormContext& context() const { return context_; }

 private:
  // X has no empty windows; an empty control keeps one pixel of background.
  static unsigned WindowSide(int length) { return length > 0 ? static_cast<unsigned>(length) : 1; }

  X11FormContext context_;
  int left_;
  int top_;
  int width_;
  int height_;
  PixelRect shown_;  // the window's place and size
  ::Window window_ = 0;
  bool pressed_ = false;
  std::function<void()> on_click_;
};

// A picture at its own size; the server paints it as the window's
// background.
class X11ImageControl final : public X11ControlOf<Control> {
 public:
  X11ImageControl(const X11FormContext& context, const Image& picture, int left, int top);
  ~X11ImageControl() override;

 private:
  Pixmap pixmap_ = 0;
};

// One line of text, as wide as its advance and as high as the font's line.
// Scaled, it is as wide and high as the enlarged font measures it (hinting
// makes that more or less than `scale` times the size at scale 1), centred
// on its scaled box.
class X11Label final : public X11ControlOf<Label> {
 public:
  X11Label(const X11FormContext& context, const std::string& caption, const FontSpec& font,
           int left, int top);
  ~X11Label() override;

  std::string Caption() override { return caption_; }
  void SetCaption(const std::string& caption) override;

 private:
  void Paint() override;
  PixelRect Shown() override;

  std::string caption_;
  X11TextFont font_;        // at scale 1: the label's size for the layout
  X11TextFont shown_font_;  // at the context's scale: what is drawn
  X11TextColour colour_;
  XftDraw* draw_ = nullptr;
};

}  // namespace zelvar::platform
