// The saver as screen-saver hosts run it: the real program drawing in a
// window that this test's own connection owns (another client, as xscreensaver
// or xsecurelock would be), named by XSCREENSAVER_WINDOW or --window-id, or
// on the root window with --root, on a private Xvfb without a window manager.

#include <signal.h>

#include <functional>
#include <map>

#include "tests/x11/harness/rain_pixels.h"
#include "tests/x11/saver_fixture.h"
// After GoogleTest (through the fixture): X.h's macros break its headers.
#include <X11/Xutil.h>

namespace zelvar::xtest {
namespace {

constexpr unsigned long kHostWhite = 0xFFFFFF;
constexpr platform::Rgb kWhite = 0xFFFFFF;

std::string Hex(Window window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

bool AllWhite(const platform::Image& image) {
  for (const platform::Rgb pixel : image.pixels) {
    if (pixel != kWhite) return false;
  }
  return true;
}

// A host: a white dialog at (kLeft, kTop) with a white pane inside it at
// (kMargin, kMargin), the window the saver is handed.
class HostedSaverTest : public testing::Test {
 protected:
  static constexpr int kLeft = 40;
  static constexpr int kTop = 30;
  static constexpr int kMargin = 20;

  Display* display() { return session_.client().display(); }

  struct Host {
    Window dialog;
    Window pane;
    int width;
    int height;
  };

  Host CreateHost(int width, int height, int left = kLeft, int top = kTop) {
    Host host{};
    host.width = width;
    host.height = height;
    host.dialog = XCreateSimpleWindow(
        display(), session_.client().root(), left, top, static_cast<unsigned>(width + 2 * kMargin),
        static_cast<unsigned>(height + 2 * kMargin), 0, 0, kHostWhite);
    host.pane =
        XCreateSimpleWindow(display(), host.dialog, kMargin, kMargin, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, kHostWhite);
    XMapWindow(display(), host.pane);
    XMapWindow(display(), host.dialog);
    XSync(display(), False);
    hosts_.push_back(host);
    return host;
  }

  void Resize(Host& host, int width, int height) {
    XResizeWindow(display(), host.dialog, static_cast<unsigned>(width + 2 * kMargin),
                  static_cast<unsigned>(height + 2 * kMargin));
    XResizeWindow(display(), host.pane, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XSync(display(), False);
    host.width = width;
    host.height = height;
  }

  platform::Image Pane(const Host& host) {
    const WindowGeometry g = session_.client().Geometry(host.pane);
    return session_.client().GrabArea(g.x, g.y, host.width, host.height);
  }
  // The dialog's frame around the pane, as four strips.
  bool FrameUntouched(const Host& host) {
    const WindowGeometry g = session_.client().Geometry(host.dialog);
    XClient& c = session_.client();
    const int w = host.width + 2 * kMargin;
    const int h = host.height + 2 * kMargin;
    return AllWhite(c.GrabArea(g.x, g.y, w, kMargin)) &&
           AllWhite(c.GrabArea(g.x, g.y + h - kMargin, w, kMargin)) &&
           AllWhite(c.GrabArea(g.x, g.y, kMargin, h)) &&
           AllWhite(c.GrabArea(g.x + w - kMargin, g.y, kMargin, h));
  }

  std::unique_ptr<ChildProcess> StartHosted(const Host& host,
                                            std::vector<std::string> args = {"--root"}) {
    Environment env = session_.Env();
    env.Set("XSCREENSAVER_WINDOW", Hex(host.pane));
    return std::make_unique<ChildProcess>(ZELVAR_EXE, args, env);
  }

  // Rain in the pane, nothing but black and green there, and the frame left alone.
  bool WaitForRainIn(const Host& host) {
    return WaitUntil([&] {
      const platform::Image pane = Pane(host);
      return AnyRain(pane) && OnlyBlackAndGreen(pane);
    });
  }

  // Every top-level window created from now on is reported to the test.
  void WatchCreations() {
    XSelectInput(display(), session_.client().root(), SubstructureNotifyMask);
    XSync(display(), True);
  }
  int Creations() {
    XSync(display(), False);
    int created = 0;
    while (XPending(display()) > 0) {
      XEvent event;
      XNextEvent(display(), &event);
      created += event.type == CreateNotify ? 1 : 0;
    }
    return created;
  }

  // Ended without a word: with status 0 when its window went, by the signal
  // itself after cleaning up when one was sent (`signal`).
  static void ExpectQuietEnd(ChildProcess& saver, int signal = 0) {
    EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(),
              signal == 0 ? std::string("exit 0") : "signal " + std::to_string(signal));
    EXPECT_EQ(saver.Stderr(), "");
  }

  SaverSession session_;
  std::vector<Host> hosts_;
};

TEST_F(HostedSaverTest, DrawsOnlyInThePaneAndLeavesInputAndPointerToTheHost) {
  struct Case {
    int width, height;
    std::vector<std::string> args;
    bool by_option;
  };
  const Case cases[] = {
      {320, 240, {"--root"}, false},  // the settings dialog's pane
      {900, 680, {"-root"}, false},   // a whole monitor
      {320, 240, {"--window-id", ""}, true},
      {320, 240, {"-window-id", ""}, true},
      // The joined forms name the same window (the id in hexadecimal).
      {320, 240, {"-window-id="}, true},
      {320, 240, {"--window-id="}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.args[0]);
    Host host = CreateHost(c.width, c.height);
    WatchCreations();
    std::vector<std::string> args = c.args;
    if (c.by_option && args.size() == 1) args[0] += Hex(host.pane);
    if (c.by_option && args.size() == 2) args[1] = std::to_string(host.pane);
    auto saver = c.by_option ? std::make_unique<ChildProcess>(ZELVAR_EXE, args, session_.Env())
                             : StartHosted(host, args);
    ASSERT_TRUE(WaitForRainIn(host)) << saver->Stderr();
    EXPECT_TRUE(FrameUntouched(host));
    EXPECT_EQ(Creations(), 0) << "no window of its own";
    EXPECT_TRUE(session_.client().PointerShown());
    // The keyboard and the pointer are free for the host to grab.
    EXPECT_EQ(XGrabKeyboard(display(), host.pane, False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    EXPECT_EQ(XGrabPointer(display(), host.pane, False, ButtonPressMask, GrabModeAsync,
                           GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    XUngrabKeyboard(display(), CurrentTime);
    XUngrabPointer(display(), CurrentTime);
    // Keys and the pointer are the host's business: the saver goes on.
    session_.client().TapKey(XK_q);
    session_.client().MoveTo(10, 10);
    session_.client().MoveTo(300, 300);
    session_.client().ClickButton(1);
    EXPECT_FALSE(saver->WaitFor(std::chrono::milliseconds(300)));
    EXPECT_TRUE(FrameUntouched(host));

    XDestroyWindow(display(), host.dialog);
    XSync(display(), False);
    ExpectQuietEnd(*saver);
    XSelectInput(display(), session_.client().root(), NoEventMask);
  }
}

TEST_F(HostedSaverTest, ANewSizeIsClearedAndFilledWithRain) {
  Host host = CreateHost(200, 150);
  auto saver = StartHosted(host);
  ASSERT_TRUE(WaitForRainIn(host)) << saver->Stderr();
  for (const auto& [width, height] : {std::pair{600, 400}, std::pair{160, 120}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    Resize(host, width, height);
    // The host's white is cleared from the whole pane at once, and rain follows.
    EXPECT_TRUE(WaitUntil([&] { return OnlyBlackAndGreen(Pane(host)); }));
    EXPECT_TRUE(WaitForRainIn(host));
    EXPECT_TRUE(FrameUntouched(host));
  }
  // Rain reaches the right-hand part of the grown pane only if the scene was
  // rebuilt for the new width: grow again and look there.
  Resize(host, 700, 300);
  EXPECT_TRUE(WaitUntil([&] {
    const WindowGeometry g = session_.client().Geometry(host.pane);
    return AnyRain(session_.client().GrabArea(g.x + 400, g.y, 300, 300));
  })) << "no rain beyond the first width";
  saver->Signal(SIGTERM);
  ExpectQuietEnd(*saver, SIGTERM);
}

// The host stops it: it ends as a close does, then by the signal, so that
// the host sees a signal death as from its own display modes.
TEST_F(HostedSaverTest, EndsByEveryTerminationSignal) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    Host host = CreateHost(320, 240);
    auto saver = StartHosted(host);
    ASSERT_TRUE(WaitForRainIn(host)) << saver->Stderr();
    saver->Signal(number);
    ExpectQuietEnd(*saver, number);
    XDestroyWindow(display(), host.dialog);
  }
}

TEST_F(HostedSaverTest, EndsWhenThePaneOrItsDialogIsDestroyed) {
  for (const bool dialog : {false, true}) {
    SCOPED_TRACE(dialog ? "dialog" : "pane");
    Host host = CreateHost(320, 240);
    auto saver = StartHosted(host);
    ASSERT_TRUE(WaitForRainIn(host)) << saver->Stderr();
    XDestroyWindow(display(), dialog ? host.dialog : host.pane);
    XSync(display(), False);
    ExpectQuietEnd(*saver);
    XDestroyWindow(display(), host.dialog);
  }
}

// One saver per monitor, each in its own window, and a full-screen saver's
// guard holds neither off.
TEST_F(HostedSaverTest, SeveralRunAtOnce) {
  Host left = CreateHost(300, 240, 10, 10);
  Host right = CreateHost(300, 240, 400, 10);
  auto first = StartHosted(left);
  auto second = StartHosted(right);
  EXPECT_TRUE(WaitForRainIn(left)) << first->Stderr();
  EXPECT_TRUE(WaitForRainIn(right)) << second->Stderr();
  EXPECT_TRUE(first->Running());
  EXPECT_TRUE(second->Running());
  first->Signal(SIGTERM);
  second->Signal(SIGTERM);
  ExpectQuietEnd(*first, SIGTERM);
  ExpectQuietEnd(*second, SIGTERM);
}

// A host may pick a visual of its own for the window (here 32 bits deep).
TEST_F(HostedSaverTest, DrawsInTheWindowsOwnVisualAndDepth) {
  XVisualInfo wanted{};
  wanted.screen = DefaultScreen(display());
  wanted.depth = 32;
  wanted.c_class = TrueColor;
  XVisualInfo found{};
  if (!XMatchVisualInfo(display(), wanted.screen, 32, TrueColor, &found)) {
    GTEST_SKIP() << "this X server has no 32-bit TrueColor visual";
  }
  XSetWindowAttributes attributes{};
  attributes.colormap =
      XCreateColormap(display(), session_.client().root(), found.visual, AllocNone);
  attributes.background_pixel = 0xFFFFFFFF;
  attributes.border_pixel = 0;
  const Window pane =
      XCreateWindow(display(), session_.client().root(), 50, 50, 320, 240, 0, 32, InputOutput,
                    found.visual, CWColormap | CWBackPixel | CWBorderPixel, &attributes);
  XMapWindow(display(), pane);
  XSync(display(), False);
  Environment env = session_.Env();
  env.Set("XSCREENSAVER_WINDOW", std::to_string(pane));
  ChildProcess saver(ZELVAR_EXE, {"--root"}, env);
  EXPECT_TRUE(WaitUntil([&] {
    const platform::Image image = session_.client().GrabArea(50, 50, 320, 240);
    return AnyRain(image) && OnlyBlackAndGreen(image);
  })) << saver.Stderr();
  // Opaque everywhere: under a compositing manager a clear alpha byte would
  // show the rain as see-through.
  XImage* raw = XGetImage(display(), pane, 0, 0, 320, 240, AllPlanes, ZPixmap);
  ASSERT_NE(raw, nullptr);
  int see_through = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) see_through += (XGetPixel(raw, x, y) >> 24) != 0xFF;
  }
  XDestroyImage(raw);
  EXPECT_EQ(see_through, 0);
  XDestroyWindow(display(), pane);
  XFreeColormap(display(), attributes.colormap);
  XSync(display(), False);
  ExpectQuietEnd(saver);
}

// An 8-bit server whose windows show through a colour map (PseudoColor), as
// old or odd displays have: the rain's colours are allocated there.
TEST(HostedSaverColourMapTest, DrawsThroughTheWindowsColourMap) {
  XvfbServer server(640, 480, 8);
  TempDir runtime;
  XClient client(server.display_name());
  Display* display = client.display();
  if (DefaultVisual(display, DefaultScreen(display))->c_class != PseudoColor) {
    GTEST_SKIP() << "the 8-bit server's default visual is not PseudoColor";
  }
  const Window pane = XCreateSimpleWindow(display, client.root(), 30, 30, 320, 240, 0, 0,
                                          WhitePixel(display, DefaultScreen(display)));
  XMapWindow(display, pane);
  XSync(display, False);
  Environment env = ProgramEnvironment(server.display_name(), runtime.path());
  env.Set("XSCREENSAVER_WINDOW", std::to_string(pane));
  ChildProcess saver(ZELVAR_EXE, {"--root"}, env);

  // The pane's pixels as colours, through the screen's colour map.
  auto pane_colours = [&] {
    XImage* image = XGetImage(display, pane, 0, 0, 320, 240, AllPlanes, ZPixmap);
    std::map<unsigned long, platform::Rgb> colours;
    std::vector<platform::Rgb> out;
    if (image == nullptr) return out;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        if (!colours.contains(pixel)) {
          XColor cell{};
          cell.pixel = pixel;
          XQueryColor(display, DefaultColormap(display, DefaultScreen(display)), &cell);
          colours[pixel] = platform::MakeRgb(cell.red >> 8, cell.green >> 8, cell.blue >> 8);
        }
        out.push_back(colours[pixel]);
      }
    }
    XDestroyImage(image);
    return out;
  };
  EXPECT_TRUE(WaitUntil([&] {
    const std::vector<platform::Rgb> colours = pane_colours();
    bool green = false, other = false;
    for (const platform::Rgb c : colours) {
      green = green ||
              (platform::GreenOf(c) != 0 && platform::RedOf(c) == 0 && platform::BlueOf(c) == 0);
      other = other || platform::RedOf(c) != 0 || platform::BlueOf(c) != 0;
    }
    return green && !other;
  })) << saver.Stderr();
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
  EXPECT_EQ(saver.Stderr(), "");
}

// Alone, --root draws on the desktop behind every window, like a moving
// background, and takes nothing from the user.
TEST_F(HostedSaverTest, RootAloneDrawsBehindTheWindows) {
  Host window = CreateHost(300, 200);
  WatchCreations();
  auto saver = session_.Start({"--root"});
  ASSERT_TRUE(WaitUntil([&] { return AnyRain(session_.client().GrabScreen()); }))
      << saver->Stderr();
  EXPECT_EQ(Creations(), 0);
  // Several ticks later the window in front is still untouched.
  ASSERT_TRUE(session_.WaitForTwoTicks());
  EXPECT_TRUE(AllWhite(Pane(window)));
  EXPECT_TRUE(FrameUntouched(window));
  EXPECT_TRUE(session_.client().PointerShown());
  EXPECT_EQ(XGrabKeyboard(display(), window.pane, False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XUngrabKeyboard(display(), CurrentTime);
  // A second one runs beside it: no guard.
  auto second = session_.Start({"-root"});
  EXPECT_FALSE(second->WaitFor(std::chrono::milliseconds(500)));
  saver->Signal(SIGTERM);
  second->Signal(SIGINT);
  ExpectQuietEnd(*saver, SIGTERM);
  ExpectQuietEnd(*second, SIGINT);
  // The desktop's own background is back: no glyph is left on it.
  int rain_left = 0;
  for (const platform::Rgb pixel : session_.client().GrabScreen().pixels) {
    rain_left += platform::RedOf(pixel) == 0 && platform::BlueOf(pixel) == 0 &&
                 platform::GreenOf(pixel) != 0;
  }
  EXPECT_EQ(rain_left, 0);
}

TEST_F(HostedSaverTest, BadOrUnknownIdsEndAtOnceWithOneLine) {
  const Host gone = CreateHost(100, 100);
  XDestroyWindow(display(), gone.dialog);
  const Pixmap pixmap = XCreatePixmap(display(), session_.client().root(), 8, 8,
                                      static_cast<unsigned>(DefaultDepth(display(), 0)));
  XSync(display(), False);
  struct Case {
    std::optional<std::string> variable;
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {"banana",
       {"--root"},
       "zelvar: XSCREENSAVER_WINDOW is 'banana', not a window id (a window id is decimal, or "
       "hexadecimal behind 0x)\n"},
      {std::nullopt,
       {"--window-id"},
       "zelvar: --window-id needs a window id after it (a window id is decimal, or hexadecimal "
       "behind 0x)\n"},
      {std::nullopt,
       {"-window-id", "0x"},
       "zelvar: -window-id is '0x', not a window id (a window id is decimal, or hexadecimal "
       "behind 0x)\n"},
      {Hex(gone.pane),
       {"--root"},
       "zelvar: XSCREENSAVER_WINDOW=" + Hex(gone.pane) + " names no window\n"},
      {"0", {"--root"}, "zelvar: XSCREENSAVER_WINDOW=0 names no window\n"},
      {std::nullopt,
       {"--window-id", std::to_string(pixmap)},
       "zelvar: --window-id=" + std::to_string(pixmap) + " names no window\n"},
  };
  WatchCreations();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Environment env = session_.Env();
    if (c.variable) env.Set("XSCREENSAVER_WINDOW", *c.variable);
    ChildProcess saver(ZELVAR_EXE, c.args, env);
    EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(), "exit 1");
    EXPECT_EQ(saver.Stderr(), c.line);
  }
  EXPECT_EQ(Creations(), 0) << "no window, not even an error box";
  XFreePixmap(display(), pixmap);
}

}  // namespace
}  // namespace zelvar::xtest
