/*
 * Drives and observes an X server over one connection: it fakes input through XTest, copies screen
 * areas into images and walks the window tree. The input calls end in XSync, so the server has
 * handled them on return, though the program under test may not have reacted yet. The
 * constructor's error handler holds for the whole process and ignores X errors, so a failed query
 * shows only in what the call returns.
 */
#include "tests/x11/harness/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <stdexcept>

#include "platform/x11/x11_pixel_format.h"

namespace zelvar::xtest {

XClient::XClient(const std::string& display_name) {
  // The windows of the program under test may go away at any moment; a
  // request about one that has gone simply fails.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  display_ = XOpenDisplay(display_name.c_str());
  if (display_ == nullptr) throw std::runtime_error("cannot open display " + display_name);
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
    // The destructor does not run for a constructor that throws, so the connection is closed here.
    XCloseDisplay(display_);
    throw std::runtime_error("the X server has no XTest");
  }
}

XClient::~XClient() {
  XCloseDisplay(display_);
}

Window XClient::root() const {
  return DefaultRootWindow(display_);
}
int XClient::width() const {
  return DisplayWidth(display_, DefaultScreen(display_));
}
int XClient::height() const {
  return DisplayHeight(display_, DefaultScreen(display_));
}

KeyCode XClient::CodeOf(KeySym keysym) {
  // A keycode names a key, not a shift level: where XK_a and XK_A share a key, a capital needs
  // Shift among TapKey's modifiers.
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  if (code == 0) throw std::runtime_error("no key for keysym " + std::to_string(keysym));
  return code;
}

void XClient::KeyDown(KeySym keysym) {
  XTestFakeKeyEvent(display_, CodeOf(keysym), True, CurrentTime);
  XSync(display_, False);
}

void XClient::KeyUp(KeySym keysym) {
  XTestFakeKeyEvent(display_, CodeOf(keysym), False, CurrentTime);
  XSync(display_, False);
}

void XClient::TapKey(KeySym keysym, std::initializer_list<KeySym> modifiers) {
  for (const KeySym modifier : modifiers) KeyDown(modifier);
  KeyDown(keysym);
  KeyUp(keysym);
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) KeyUp(*it);
}

void XClient::ButtonDown(unsigned int button) {
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  XSync(display_, False);
}

void XClient::ButtonUp(unsigned int button) {
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  XSync(display_, False);
}

void XClient::ClickButton(unsigned int button) {
  ButtonDown(button);
  ButtonUp(button);
}

void XClient::MoveTo(int x, int y) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  XSync(display_, False);
}

bool XClient::PointerShown() {
  XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
  if (cursor == nullptr) throw std::runtime_error("XFixesGetCursorImage failed");
  bool shown = false;
  for (std::size_t i = 0; i < std::size_t{cursor->width} * cursor->height; ++i) {
    // Each element holds one ARGB pixel in its low 32 bits, so the shift leaves alpha: 0xFF000000,
    // opaque black, gives 255 and counts as visible, while 0 is transparent.
    shown = shown || (cursor->pixels[i] >> 24 & 0xFF) != 0;
  }
  XFree(cursor);
  return shown;
}

platform::Image XClient::GrabScreen() {
  return GrabArea(0, 0, width(), height());
}

platform::Image XClient::GrabArea(int x, int y, int w, int h) {
  // Reading from the root takes in the windows shown on it. The server refuses an area that
  // reaches past the screen, and the result is then null.
  XImage* image = XGetImage(display_, root(), x, y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (image == nullptr) throw std::runtime_error("XGetImage failed");
  // The masks tell where red, green and blue sit in a pixel value, which depends on the server's
  // visual.
  const platform::X11PixelFormat format(image->red_mask, image->green_mask, image->blue_mask);
  platform::Image out = platform::Image::Filled(w, h, 0);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col)
      out.At(col, row) = format.ColourOf(XGetPixel(image, col, row));
  }
  XDestroyImage(image);
  return out;
}

std::vector<Window> XClient::AllWindows() {
  std::vector<Window> found;
  std::vector<Window> pending{root()};
  while (!pending.empty()) {
    // The last window added is opened first, and a parent's children are listed together: a root
    // with A and B, where A holds D and B holds C, gives A, B, C, D. The root itself is not
    // listed.
    const Window parent = pending.back();
    pending.pop_back();
    Window root_return = None, parent_return = None;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window may vanish while the tree is walked; then it has no children.
    if (XQueryTree(display_, parent, &root_return, &parent_return, &children, &count) == 0) {
      continue;
    }
    for (unsigned int i = 0; i < count; ++i) {
      found.push_back(children[i]);
      pending.push_back(children[i]);
    }
    if (children != nullptr) XFree(children);
  }
  return found;
}

std::string XClient::WindowName(Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  // The length 1024 counts 32-bit units, so at most 4096 bytes are read. A window without the
  // property still answers Success, but with format 0 and no data, hence the further checks.
  if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), 0, 1024,
                         False, XInternAtom(display_, "UTF8_STRING", False), &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && format == 8) {
    name.assign(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  // The older WM_NAME is asked for only when the UTF-8 name is missing or empty.
  if (!name.empty()) return name;
  char* fetched = nullptr;
  if (XFetchName(display_, window, &fetched) != 0 && fetched != nullptr) {
    name = fetched;
    XFree(fetched);
  }
  return name;
}

std::optional<Window> XClient::FindWindowByName(const std::string& name) {
  for (const Window window : AllWindows()) {
    if (WindowName(window) == name) return window;
  }
  return std::nullopt;
}

std::vector<Window> XClient::OverrideRedirectWindows() {
  std::vector<Window> found;
  Window root_return = None, parent_return = None;
  Window* children = nullptr;
  unsigned int count = 0;
  // This looks one level deep only, so an override-redirect window inside another window is not
  // found.
  if (XQueryTree(display_, root(), &root_return, &parent_return, &children, &count) == 0) {
    return found;
  }
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    // A window destroyed since the query gives 0 here and is left out.
    if (XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
        attributes.override_redirect && attributes.map_state == IsViewable) {
      found.push_back(children[i]);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool XClient::IsWindowViewable(Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display_, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

WindowGeometry XClient::Geometry(Window window) {
  XWindowAttributes attributes{};
  // A window that has gone yields a geometry of all zeros.
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return {};
  int x = 0, y = 0;
  Window child = None;
  // The attributes give a position relative to the parent, so the window's own corner is
  // translated instead: a borderless pane at (20, 20) in a borderless dialog at (40, 30) gives
  // (60, 50).
  XTranslateCoordinates(display_, window, root(), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

void XClient::SendDeleteWindow(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  // Format 32 makes the receiver read the data as the longs in data.l.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the event to the client that created the window.
  // Closing is left to that client, so the window may still be there on return.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

}  // namespace zelvar::xtest
