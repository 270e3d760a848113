#include "platform/x11/x11_form_window.h"

#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <vector>

#include "platform/linux/open_address.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_form_controls.h"
#include "platform/x11/x11_icon.h"
#include "platform/x11/x11_monitors.h"
#include "platform/x11/x11_picture.h"
#include "platform/x11/x11_platform.h"
#include "platform/x11/x11_window_loss.h"
#include "platform/x11/x11_window_props.h"

namespace zelvar::platform {
namespace {

// The window manager draws the frame and does not say how wide it is before
// the window is shown, so the outer width assumes the classic dialog frame.
constexpr int kAssumedFrameSide = 3;

// _MOTIF_WM_HINTS: five longs; only the flagged fields count.
constexpr long kMwmHintsFunctions = 1L << 0;
constexpr long kMwmHintsDecorations = 1L << 1;
constexpr long kMwmFuncMove = 1L << 2;
constexpr long kMwmFuncClose = 1L << 5;
constexpr long kMwmDecorBorder = 1L << 1;
constexpr long kMwmDecorTitle = 1L << 3;
constexpr long kMwmDecorMenu = 1L << 4;

class X11FormWindow final : public FormWindow, public X11WindowHandler {
 public:
  X11FormWindow(X11Platform& platform, const FormDefinition& definition);
  ~X11FormWindow() override;
  X11FormWindow(const X11FormWindow&) = delete;
  X11FormWindow& operator=(const X11FormWindow&) = delete;

  int Width() override { return client_width_ + 2 * kAssumedFrameSide; }
  Control& AddImage(const Image& picture, int left, int top) override;
  Label& AddLabel(const std::string& caption, const FontSpec& font, int left, int top) override;
  void Show() override;
  void OpenAddress(const std::string& address) override { OpenWithDesktop(address); }

  void HandleEvent(const XEvent& event) override;

 private:
  // `width` x `height`: the window on the screen, at the scale.
  void SetProperties(const FormDefinition& definition, int x, int y, int width, int height);

  X11Platform& platform_;
  std::shared_ptr<X11Connection> connection_;  // outlives every server object here
  Display* display_;
  int client_width_;  // at scale 1, as the form lays out
  X11FormContext context_;
  std::vector<std::unique_ptr<Control>> controls_;  // destroyed before the window
};

X11FormWindow::X11FormWindow(X11Platform& platform, const FormDefinition& definition)
    : platform_(platform),
      connection_(platform.connection()),
      display_(platform.display()),
      client_width_(definition.client_width) {
  const int screen = platform.screen();
  context_.platform = &platform;
  context_.display = display_;
  context_.screen = screen;
  context_.visual = DefaultVisual(display_, screen);
  context_.depth = DefaultDepth(display_, screen);
  context_.colormap = DefaultColormap(display_, screen);
  context_.background = TrueColorPixel(*context_.visual, ResolveColour(definition.colour));
  context_.hand = XCreateFontCursor(display_, XC_hand2);
  // The client area's centre on the first monitor's centre (RandR reports
  // the primary one first); with CenterGravity a window manager centres its
  // frame on the same point.
  const Monitor monitor =
      ReadScreenMonitors(display_, screen, ProbeMonitorSource(display_), 1).front();
  // The desktop's scale, as the saver takes it (at Xft.dpi 192 everything
  // is twice the size), but never a window larger than the monitor when a
  // smaller scale fits.
  const int fitting = std::max(1, std::min(monitor.width / std::max(1, definition.client_width),
                                           monitor.height / std::max(1, definition.client_height)));
  context_.scale = std::min(ScaleForDpi(ReadXftDpi(display_, screen)), fitting);
  const int width = definition.client_width * context_.scale;
  const int height = definition.client_height * context_.scale;
  const int x = monitor.left + (monitor.width - width) / 2;
  const int y = monitor.top + (monitor.height - height) / 2;
  XSetWindowAttributes attributes{};
  attributes.background_pixel = context_.background;
  attributes.event_mask = StructureNotifyMask;  // to learn that it was taken away
  context_.parent =
      XCreateWindow(display_, RootWindow(display_, screen), x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, context_.depth, InputOutput, context_.visual,
                    CWBackPixel | CWEventMask, &attributes);
  SetProperties(definition, x, y, width, height);
  platform_.AddWindowHandler(context_.parent, this);
}

X11FormWindow::~X11FormWindow() {
  controls_.clear();
  platform_.RemoveWindowHandler(context_.parent);
  XDestroyWindow(display_, context_.parent);
  XFreeCursor(display_, context_.hand);
  XFlush(display_);
}

void X11FormWindow::SetProperties(const FormDefinition& definition, int x, int y, int width,
                                  int height) {
  const ::Window window = context_.parent;
  SetWindowTitle(display_, window, definition.caption);
  AcceptDeleteWindow(display_, window);

  XSizeHints* size = XAllocSizeHints();
  size->flags = USPosition | PPosition | PSize | PMinSize | PMaxSize | PWinGravity;
  size->x = x;
  size->y = y;
  size->width = size->min_width = size->max_width = width;
  size->height = size->min_height = size->max_height = height;
  size->win_gravity = CenterGravity;
  XWMHints* hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  // The desktop names the program by its application title.
  XClassHint* class_hint = XAllocClassHint();
  std::string application = platform_.ApplicationTitle();
  class_hint->res_name = application.data();
  class_hint->res_class = application.data();
  XSetWMProperties(display_, window, nullptr, nullptr, nullptr, 0, size, hints, class_hint);
  XFree(class_hint);
  XFree(hints);
  XFree(size);

  const long motif[5] = {kMwmHintsFunctions | kMwmHintsDecorations, kMwmFuncMove | kMwmFuncClose,
                         kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu, 0, 0};
  // A format-32 property, which Xlib passes as longs.
  const Atom motif_hints = connection_->Intern("_MOTIF_WM_HINTS");
  XChangeProperty(display_, window, motif_hints, motif_hints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  if (!definition.icon.empty()) SetWindowIcon(display_, window, definition.icon);
}

Control& X11FormWindow::AddImage(const Image& picture, int left, int top) {
  controls_.push_back(std::make_unique<X11ImageControl>(context_, picture, left, top));
  return *controls_.back();
}

Label& X11FormWindow::AddLabel(const std::string& caption, const FontSpec& font, int left,
                               int top) {
  auto label = std::make_unique<X11Label>(context_, caption, font, left, top);
  Label& added = *label;
  controls_.push_back(std::move(label));
  return added;
}

void X11FormWindow::Show() {
  XMapWindow(display_, context_.parent);
  XFlush(display_);
}

void X11FormWindow::HandleEvent(const XEvent& event) {
  // The main window: closing it ends the loop, and with it the program; so
  // does another client destroying it, or unmapping it for good.
  if (IsDeleteWindowRequest(display_, event) || IsWindowLost(display_, context_.parent, event)) {
    platform_.Terminate();
  }
}

}  // namespace

std::unique_ptr<FormWindow> CreateX11FormWindow(X11Platform& platform,
                                                const FormDefinition& definition) {
  return std::make_unique<X11FormWindow>(platform, definition);
}

}  // namespace zelvar::platform
