// The saver among other clients: the test's own connection plays a program
// that holds the keyboard when the rain starts, and one that shows or raises
// windows over it.

#include <X11/keysym.h>

#include <functional>

#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

// A window of the other program: override-redirect, as menus and
// notifications are, so that no window manager stands between.
Window CreatePopup(Display* display, Window root, bool map) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0xFFFFFF;
  attributes.event_mask = KeyPressMask;
  const Window popup =
      XCreateWindow(display, root, 40, 40, 200, 150, 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  if (map) XMapRaised(display, popup);
  XSync(display, False);
  return popup;
}

// The topmost child of the root.
Window TopWindow(Display* display, Window root) {
  Window root_return = None, parent_return = None;
  Window* children = nullptr;
  unsigned int count = 0;
  Window top = None;
  if (XQueryTree(display, root, &root_return, &parent_return, &children, &count) != 0 &&
      count > 0) {
    top = children[count - 1];
  }
  if (children != nullptr) XFree(children);
  return top;
}

// Whether a key press has reached `window` (draining what has).
bool KeyReached(Display* display, Window window) {
  XSync(display, False);
  bool reached = false;
  XEvent event;
  while (XCheckTypedWindowEvent(display, window, KeyPress, &event)) reached = true;
  return reached;
}

TEST(SaverGrabTest, TakesTheKeyboardOnceAnotherClientLetsGoOfIt) {
  SaverSession session;
  Display* d = session.client().display();
  // An open menu: it holds the keyboard when the saver starts.
  const Window menu = CreatePopup(d, session.client().root(), true);
  ASSERT_EQ(XGrabKeyboard(d, menu, False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
  XSync(d, False);

  auto saver = session.Start({"/s"});
  ASSERT_TRUE(session.WaitForRain()) << saver->Stderr();
  // Longer than any one try of the saver at start: the rain is already falling.
  ASSERT_TRUE(session.WaitForTwoTicks());

  // The menu closes its grab but keeps the focus.
  XUngrabKeyboard(d, CurrentTime);
  XSetInputFocus(d, menu, RevertToParent, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(session.WaitForTwoTicks());

  session.client().TapKey(XK_a);
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
  EXPECT_FALSE(KeyReached(d, menu)) << "a key typed over the rain reached the hidden menu";
  XDestroyWindow(d, menu);
  XSync(d, False);
}

TEST(SaverStackingTest, ComesBackOnTopOfWindowsShownOrRaisedAboveIt) {
  struct Case {
    const char* name;
    bool exists_before;  // made and shown before the saver starts
    std::function<void(Display*, Window popup)> act;
  };
  const Case cases[] = {
      {"a notification shown", false, [](Display* d, Window p) { XMapRaised(d, p); }},
      {"a window raised", true, [](Display* d, Window p) { XRaiseWindow(d, p); }},
      {"a window circulated up", true,
       [](Display* d, Window) { XCirculateSubwindowsUp(d, DefaultRootWindow(d)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaverSession session;
    Display* d = session.client().display();
    const Window root = session.client().root();
    const Window popup = CreatePopup(d, root, c.exists_before);
    auto saver = session.Start({"/s"});
    const std::optional<Window> window = session.WaitForRain();
    ASSERT_TRUE(window) << saver->Stderr();
    ASSERT_TRUE(WaitUntil([&] { return TopWindow(d, root) == *window; }));

    c.act(d, popup);
    XSync(d, False);
    EXPECT_TRUE(WaitUntil([&] { return TopWindow(d, root) == *window; }))
        << "the saver's window stays under another one";
    EXPECT_TRUE(saver->Running());
    session.client().TapKey(XK_q);
    EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
  }
}

}  // namespace
}  // namespace zelvar::xtest
