/*
 * Draws a message window with Xft and keeps the caller waiting until the user answers it.
 * ShowX11ErrorBox builds an ErrorBox and runs the platform's modal loop, which ends once
 * dismissed() is true. The constructor measures the text with the loaded font, sizes and creates
 * the window, registers itself for the window's events and maps it last. From then on HandleEvent
 * does the work: it paints on exposure and turns keys, clicks, a close request or the loss of the
 * window into dismissed_.
 */
#include "platform/x11/x11_error_box.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

#include "platform/error_box_layout.h"
#include "platform/x11/x11_platform.h"
#include "platform/x11/x11_text_font.h"
#include "platform/x11/x11_window_loss.h"
#include "platform/x11/x11_window_props.h"

namespace zelvar::platform {
namespace {

class ErrorBox final : public X11WindowHandler {
 public:
  ErrorBox(X11Platform& platform, const std::string& caption, const std::string& text);
  ~ErrorBox();
  // The platform is given `this` as the window's handler, so the object must stay at one address
  // while it is registered.
  ErrorBox(const ErrorBox&) = delete;
  ErrorBox& operator=(const ErrorBox&) = delete;

  void HandleEvent(const XEvent& event) override;
  bool dismissed() const { return dismissed_; }

 private:
  bool OverButton(int x, int y) const;
  void Paint();

  X11Platform& platform_;
  // Declared ahead of the font and the colours: members are initialised in declaration order, and
  // those are built from display_ and screen_.
  Display* display_;
  int screen_;
  X11TextFont font_;
  X11TextColour face_;
  X11TextColour ink_;
  X11TextColour edge_;
  std::vector<std::string> lines_;
  Window window_ = None;
  XftDraw* draw_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int button_x_ = 0;
  int button_y_ = 0;
  // Set by a left press on the button, cleared by the next release of any button.
  bool pressed_ = false;
  bool dismissed_ = false;
};

ErrorBox::ErrorBox(X11Platform& platform, const std::string& caption, const std::string& text)
    : platform_(platform),
      display_(platform.display()),
      screen_(platform.screen()),
      font_(display_, screen_, ErrorBoxFont()),
      face_(display_, DefaultVisual(display_, screen_), DefaultColormap(display_, screen_),
            kErrorBoxFace),
      ink_(display_, DefaultVisual(display_, screen_), DefaultColormap(display_, screen_),
           kErrorBoxInk),
      edge_(display_, DefaultVisual(display_, screen_), DefaultColormap(display_, screen_),
            kErrorBoxEdge) {
  const ErrorBoxLayout layout = LayOutErrorBox(
      text, [this](std::string_view part) { return font_.Measure(std::string(part)); },
      font_.LineHeight(), DisplayWidth(display_, screen_), DisplayHeight(display_, screen_));
  lines_ = layout.lines;
  width_ = layout.width;
  height_ = layout.height;
  button_x_ = layout.button_x;
  button_y_ = layout.button_y;
  const int x = layout.x;
  const int y = layout.y;
  const Window root = RootWindow(display_, screen_);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = WhitePixel(display_, screen_);
  attributes.event_mask =
      ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  window_ = XCreateWindow(display_, root, x, y, static_cast<unsigned>(width_),
                          static_cast<unsigned>(height_), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWBackPixel | CWEventMask, &attributes);

  XSizeHints* hints = XAllocSizeHints();
  // Equal minimum and maximum sizes ask the window manager for a fixed size; the layout is
  // computed once and does not follow a resize.
  hints->flags = PPosition | PSize | PMinSize | PMaxSize;
  hints->x = x;
  hints->y = y;
  hints->width = hints->min_width = hints->max_width = width_;
  hints->height = hints->min_height = hints->max_height = height_;
  XSetWMNormalHints(display_, window_, hints);
  XFree(hints);
  Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  // For format 32 Xlib expects an array of C longs, even where a long has 64 bits. An Atom is an
  // unsigned long, so its address can be passed as it is.
  XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                  32, PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
  SetWindowTitle(display_, window_, caption);
  AcceptDeleteWindow(display_, window_);

  draw_ = XftDrawCreate(display_, window_, DefaultVisual(display_, screen_),
                        DefaultColormap(display_, screen_));
  platform_.AddWindowHandler(window_, this);
  XMapRaised(display_, window_);
}

ErrorBox::~ErrorBox() {
  // The handler goes first, so that no event reaches an object being destroyed, and the draw goes
  // before the window it draws on. The flush sends these requests now instead of with some later
  // one.
  platform_.RemoveWindowHandler(window_);
  if (draw_ != nullptr) XftDrawDestroy(draw_);
  XDestroyWindow(display_, window_);
  XFlush(display_);
}

// The right and bottom limits are exclusive, which matches the frame: its last column and row lie
// at width - 1 and height - 1.
bool ErrorBox::OverButton(int x, int y) const {
  return x >= button_x_ && x < button_x_ + kErrorBoxButtonWidth && y >= button_y_ &&
         y < button_y_ + kErrorBoxButtonHeight;
}

void ErrorBox::Paint() {
  const XftColor* ink = ink_.get();
  const XftColor* edge = edge_.get();
  XftDrawRect(draw_, face_.get(), 0, 0, static_cast<unsigned>(width_),
              static_cast<unsigned>(height_));
  // Xft places text by its baseline, so the first line sits one ascent below the margin.
  int y = kErrorBoxMargin + font_.Ascent();
  for (const std::string& line : lines_) {
    XftDrawStringUtf8(draw_, ink, font_.get(), kErrorBoxMargin, y,
                      reinterpret_cast<const FcChar8*>(line.data()), static_cast<int>(line.size()));
    y += font_.LineHeight();
  }
  // The button: a one-pixel frame with its label centred.
  XftDrawRect(draw_, edge, button_x_, button_y_, kErrorBoxButtonWidth, 1);
  XftDrawRect(draw_, edge, button_x_, button_y_ + kErrorBoxButtonHeight - 1, kErrorBoxButtonWidth,
              1);
  XftDrawRect(draw_, edge, button_x_, button_y_, 1, kErrorBoxButtonHeight);
  XftDrawRect(draw_, edge, button_x_ + kErrorBoxButtonWidth - 1, button_y_, 1,
              kErrorBoxButtonHeight);
  const std::string label = "OK";
  const int label_x = button_x_ + (kErrorBoxButtonWidth - font_.Measure(label)) / 2;
  // Half the spare height plus the ascent, in one division. With a button 26 high, an ascent of 12
  // and a line height of 16, the baseline is (26 + 24 - 16) / 2 = 17 below the top: 5 of space,
  // then 12.
  const int label_y =
      button_y_ + (kErrorBoxButtonHeight + 2 * font_.Ascent() - font_.LineHeight()) / 2;
  XftDrawStringUtf8(draw_, ink, font_.get(), label_x, label_y,
                    reinterpret_cast<const FcChar8*>(label.data()), static_cast<int>(label.size()));
}

void ErrorBox::HandleEvent(const XEvent& event) {
  // Taken away by another client: nobody could dismiss it any more.
  if (IsWindowLost(display_, window_, event)) {
    dismissed_ = true;
    return;
  }
  switch (event.type) {
    case Expose:
      // The count tells how many Expose events still follow in the series; Paint redraws the whole
      // box, so once at the last is enough.
      if (event.xexpose.count == 0) Paint();
      break;
    // The server refuses the focus to a window that is not viewable, so the request waits for the
    // mapping.
    case MapNotify:
      // Without a window manager nobody else gives the box the keyboard.
      XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
      break;
    case KeyPress: {
      // XLookupKeysym takes a non-const event, hence the copy. Index 0 is the key's unshifted
      // symbol, so Shift+Return works like Return.
      XKeyEvent key = event.xkey;
      const KeySym keysym = XLookupKeysym(&key, 0);
      if (keysym == XK_Return || keysym == XK_KP_Enter || keysym == XK_Escape) dismissed_ = true;
      break;
    }
    case ButtonPress:
      if (event.xbutton.button == Button1) {
        // A press elsewhere stores false, so dragging onto the button and releasing there does not
        // dismiss the box.
        pressed_ = OverButton(event.xbutton.x, event.xbutton.y);
      }
      break;
    case ButtonRelease:
      if (event.xbutton.button == Button1 && pressed_ &&
          OverButton(event.xbutton.x, event.xbutton.y)) {
        dismissed_ = true;
      }
      pressed_ = false;
      break;
    case ClientMessage:
      if (IsDeleteWindowRequest(display_, event)) dismissed_ = true;
      break;
    default:
      break;
  }
}

}  // namespace

void ShowX11ErrorBox(X11Platform& platform, const std::string& caption, const std::string& text) {
  // The box outlives the loop that refers to it, and its destructor takes the window down on
  // return.
  ErrorBox box(platform, caption, text);
  platform.RunModal([&box] { return box.dismissed(); });
}

}  // namespace zelvar::platform
