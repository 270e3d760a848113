// The preview as a screen-saver host meets it: the real program started with
// /p and the id of a window that this test's own connection owns (another
// client, as a host would be), on a private Xvfb without a window manager.
// The window's pixels are read back from the server.

// clang-format off
#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) break it
// clang-format on

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "art/art.h"
#include "platform/image.h"
#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/program_env.h"
#include "tests/x11/harness/temp_dir.h"
#include "tests/x11/harness/wait.h"
#include "tests/x11/harness/x_client.h"
#include "tests/x11/harness/xvfb_server.h"

namespace zelvar {
namespace {

using platform::Image;
using xtest::ChildProcess;
using xtest::ExitStatus;
using xtest::kPatience;
using xtest::WaitUntil;

// Colours the picture never uses (its red is always 0), so that a pixel the
// painter missed shows.
constexpr unsigned long kHostBackground = 0xFFFFFF;
constexpr unsigned long kHostInk = 0xFF0000;

// The host's dialog and its preview box, a child window inside it.
constexpr int kBoxLeft = 20;
constexpr int kBoxTop = 30;
constexpr int kDialogLeft = 100;
constexpr int kDialogTop = 50;

std::string Decimal(Window window) {
  return std::to_string(window);
}
std::string Hexadecimal(Window window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

// The picture at `width` x `height`: window pixel (x, y) shows picture pixel
// (x * 150 / width, y * 112 / height), whole rows and columns repeated or
// dropped, the aspect ratio not kept.
Image PictureAt(int width, int height) {
  const Image picture = platform::DecodeBmp(art::MiniBmpFile());
  Image out = Image::Filled(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      out.At(x, y) = picture.At(x * picture.width / width, y * picture.height / height);
    }
  }
  return out;
}

class PreviewTest : public testing::Test {
 protected:
  PreviewTest() : client_(server_.display_name()) {}

  Display* display() { return client_.display(); }

  // A host dialog on the root with the preview box inside it; `show` maps
  // the box (the dialog is always mapped).
  Window CreateBox(int width, int height, bool show) {
    dialog_ =
        XCreateSimpleWindow(display(), client_.root(), kDialogLeft, kDialogTop,
                            static_cast<unsigned>(width + 2 * kBoxLeft),
                            static_cast<unsigned>(height + 2 * kBoxTop), 0, 0, kHostBackground);
    box_ = XCreateSimpleWindow(display(), dialog_, kBoxLeft, kBoxTop, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 0, 0, kHostBackground);
    width_ = width;
    height_ = height;
    XMapWindow(display(), dialog_);
    if (show) XMapWindow(display(), box_);
    XSync(display(), False);
    return box_;
  }

  std::unique_ptr<ChildProcess> StartPreview(const std::string& handle) {
    return std::make_unique<ChildProcess>(
        ZELVAR_EXE, std::vector<std::string>{"/p", handle},
        xtest::ProgramEnvironment(server_.display_name(), runtime_.path()));
  }

  Image Box() {
    return client_.GrabArea(kDialogLeft + kBoxLeft, kDialogTop + kBoxTop, width_, height_);
  }

  // Waits until the box shows the picture at its size.
  bool WaitForPicture() {
    const Image expected = PictureAt(width_, height_);
    return WaitUntil([&] { return Box().pixels == expected.pixels; });
  }

  // Expects the painter to end by itself with status 0, and to have said
  // nothing (no X error report).
  static void ExpectOrdinaryEnd(ChildProcess& painter) {
    const std::optional<ExitStatus> status = painter.WaitFor(kPatience);
    ASSERT_TRUE(status) << "still painting";
    EXPECT_EQ(*status, (ExitStatus{true, 0})) << status->Describe();
    EXPECT_EQ(painter.Stderr(), "");
  }

  xtest::XvfbServer server_;
  xtest::TempDir runtime_;
  xtest::XClient client_;
  Window dialog_ = 0;
  Window box_ = 0;
  int width_ = 0;
  int height_ = 0;
};

TEST_F(PreviewTest, ShowsThePictureScaledByNearestPixelToTheWholeBox) {
  struct Case {
    int width, height;
    std::function<std::string(Window)> spelling;
  };
  const Case cases[] = {
      {150, 112, Decimal},      // one to one
      {300, 224, Hexadecimal},  // every pixel doubled
      {75, 56, Decimal},        // every other row and column
      {225, 56, Hexadecimal},   // stretched one way, shrunk the other
  };
  for (const Case& c : cases) {
    const Window box = CreateBox(c.width, c.height, true);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " as " << c.spelling(box));
    const auto painter = StartPreview(c.spelling(box));
    EXPECT_TRUE(WaitForPicture()) << painter->Stderr();
    XDestroyWindow(display(), dialog_);
    XSync(display(), False);
    ExpectOrdinaryEnd(*painter);
  }
}

TEST_F(PreviewTest, WaitsForAHiddenBoxAndPaintsItOnceShown) {
  const Window box = CreateBox(150, 112, false);
  const auto painter = StartPreview(Decimal(box));
  // Still waiting, not ended, while the box stays hidden.
  EXPECT_FALSE(painter->WaitFor(std::chrono::milliseconds(500)));
  XMapWindow(display(), box);
  XSync(display(), False);
  EXPECT_TRUE(WaitForPicture()) << painter->Stderr();
  XUnmapWindow(display(), box);
  XSync(display(), False);
  ExpectOrdinaryEnd(*painter);
}

TEST_F(PreviewTest, EndsWhenTheBoxIsDestroyedBeforeItWasShown) {
  const Window box = CreateBox(150, 112, false);
  const auto painter = StartPreview(Decimal(box));
  EXPECT_FALSE(painter->WaitFor(std::chrono::milliseconds(500)));
  XDestroyWindow(display(), box);
  XSync(display(), False);
  ExpectOrdinaryEnd(*painter);
}

TEST_F(PreviewTest, EndsOnceTheBoxIsNoLongerVisible) {
  struct Case {
    const char* name;
    std::function<void(Display*, Window dialog, Window box)> host;
  };
  const Case cases[] = {
      {"box unmapped", [](Display* d, Window, Window box) { XUnmapWindow(d, box); }},
      {"dialog unmapped", [](Display* d, Window dialog, Window) { XUnmapWindow(d, dialog); }},
      {"box destroyed", [](Display* d, Window, Window box) { XDestroyWindow(d, box); }},
      {"dialog destroyed", [](Display* d, Window dialog, Window) { XDestroyWindow(d, dialog); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Window box = CreateBox(150, 112, true);
    const auto painter = StartPreview(Decimal(box));
    ASSERT_TRUE(WaitForPicture()) << painter->Stderr();
    c.host(display(), dialog_, box);
    XSync(display(), False);
    ExpectOrdinaryEnd(*painter);
    XDestroyWindow(display(), dialog_);  // what is left of this case's host
    XSync(display(), False);
  }
}

TEST_F(PreviewTest, CoversAgainWhatTheHostPaintsIntoTheBox) {
  struct Case {
    const char* name;
    std::function<void(Display*, Window box)> host;
  };
  const Case cases[] = {
      // Drawing reports nothing to the painter: only its repainting covers it.
      {"host draws over it",
       [](Display* d, Window box) {
         GC gc = XCreateGC(d, box, 0, nullptr);
         XSetForeground(d, gc, kHostInk);
         XFillRectangle(d, box, gc, 10, 10, 100, 80);
         XFreeGC(d, gc);
       }},
      // Clearing to the background exposes the box.
      {"host clears it", [](Display* d, Window box) { XClearArea(d, box, 0, 0, 0, 0, True); }},
  };
  const Window box = CreateBox(150, 112, true);
  const auto painter = StartPreview(Decimal(box));
  ASSERT_TRUE(WaitForPicture()) << painter->Stderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Again and again, so that a single repaint by chance does not pass.
    for (int round = 0; round < 3; ++round) {
      c.host(display(), box);
      XSync(display(), False);
      ASSERT_TRUE(WaitForPicture()) << "round " << round;
    }
  }
  XDestroyWindow(display(), box);
  XSync(display(), False);
  ExpectOrdinaryEnd(*painter);
}

TEST_F(PreviewTest, EndsAtOnceForAHandleThatNamesNoWindow) {
  const Window destroyed = CreateBox(150, 112, true);
  XDestroyWindow(display(), destroyed);
  const Pixmap pixmap = XCreatePixmap(display(), client_.root(), 8, 8,
                                      static_cast<unsigned>(DefaultDepth(display(), 0)));
  XSync(display(), False);
  const std::string handles[] = {
      "0",
      Decimal(XAllocID(display())),  // never given to anything
      Decimal(destroyed),
      Decimal(pixmap),  // names something, but not a window
      "0xFFFFFFFF",
  };
  for (const std::string& handle : handles) {
    SCOPED_TRACE(handle);
    const auto painter = StartPreview(handle);
    ExpectOrdinaryEnd(*painter);
  }
  XFreePixmap(display(), pixmap);
  XSync(display(), False);
}

// Windows that name something the painter cannot paint into: one that takes
// input only, and one of a visual other than TrueColor. Treated as no window.
TEST_F(PreviewTest, EndsAtOnceForAShownWindowItCannotPaint) {
  const Window input_only = XCreateWindow(display(), client_.root(), 10, 10, 150, 112, 0, 0,
                                          InputOnly, CopyFromParent, 0, nullptr);
  XMapWindow(display(), input_only);
  XVisualInfo direct{};
  ASSERT_NE(XMatchVisualInfo(display(), DefaultScreen(display()), 24, DirectColor, &direct), 0);
  XSetWindowAttributes attributes{};
  attributes.colormap = XCreateColormap(display(), client_.root(), direct.visual, AllocNone);
  const Window direct_colour =
      XCreateWindow(display(), client_.root(), 200, 10, 150, 112, 0, direct.depth, InputOutput,
                    direct.visual, CWColormap | CWBorderPixel, &attributes);
  XMapWindow(display(), direct_colour);
  XSync(display(), False);
  for (const Window window : {input_only, direct_colour}) {
    SCOPED_TRACE(window == input_only ? "InputOnly" : "DirectColor");
    ASSERT_TRUE(client_.IsWindowViewable(window));
    const auto painter = StartPreview(Decimal(window));
    ExpectOrdinaryEnd(*painter);
  }
  XDestroyWindow(display(), input_only);
  XDestroyWindow(display(), direct_colour);
  XFreeColormap(display(), attributes.colormap);
  XSync(display(), False);
}

// A host whose window has an alpha channel (a depth-32 ARGB visual, as
// compositing desktops use): the picture must be opaque there.
TEST_F(PreviewTest, PaintsOpaquePixelsIntoAWindowWithAnAlphaChannel) {
  XVisualInfo argb{};
  ASSERT_NE(XMatchVisualInfo(display(), DefaultScreen(display()), 32, TrueColor, &argb), 0);
  XSetWindowAttributes attributes{};
  attributes.colormap = XCreateColormap(display(), client_.root(), argb.visual, AllocNone);
  attributes.background_pixel = 0;  // transparent
  const Window box =
      XCreateWindow(display(), client_.root(), 50, 50, 150, 112, 0, 32, InputOutput, argb.visual,
                    CWColormap | CWBorderPixel | CWBackPixel, &attributes);
  XMapWindow(display(), box);
  XSync(display(), False);
  const auto painter = StartPreview(Decimal(box));

  const Image expected = PictureAt(150, 112);
  int wrong_colour = 0;
  int not_opaque = 0;
  const bool painted = WaitUntil([&] {
    XImage* image = XGetImage(display(), box, 0, 0, 150, 112, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    wrong_colour = not_opaque = 0;
    for (int y = 0; y < 112; ++y) {
      for (int x = 0; x < 150; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        wrong_colour += (pixel & 0xFFFFFF) != expected.At(x, y);
        not_opaque += (pixel >> 24 & 0xFF) != 0xFF;
      }
    }
    XDestroyImage(image);
    return wrong_colour == 0 && not_opaque == 0;
  });
  EXPECT_TRUE(painted) << wrong_colour << " pixels of the wrong colour, " << not_opaque
                       << " not opaque; " << painter->Stderr();
  XDestroyWindow(display(), box);
  XSync(display(), False);
  ExpectOrdinaryEnd(*painter);
  XFreeColormap(display(), attributes.colormap);
}

// A host window far larger than the screen and partly off it: what shows is
// the matching part of the picture scaled to the whole window, also after
// the host has moved the window to show another part.
TEST_F(PreviewTest, ShowsTheRightPartOfAWindowLargerThanTheScreen) {
  constexpr int kWidth = 3000;
  constexpr int kHeight = 2000;
  const Window box = XCreateSimpleWindow(display(), client_.root(), -500, -300, kWidth, kHeight, 0,
                                         0, kHostBackground);
  XMapWindow(display(), box);
  XSync(display(), False);
  const auto painter = StartPreview(Decimal(box));
  const Image whole = PictureAt(kWidth, kHeight);
  const int screen_width = server_.width();
  const int screen_height = server_.height();
  auto shows_part_at = [&](int left, int top) {
    const Image screen = client_.GrabArea(0, 0, screen_width, screen_height);
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        if (screen.At(x, y) != whole.At(x + left, y + top)) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(WaitUntil([&] { return shows_part_at(500, 300); })) << painter->Stderr();
  XMoveWindow(display(), box, -1800, -1100);
  XSync(display(), False);
  EXPECT_TRUE(WaitUntil([&] { return shows_part_at(1800, 1100); })) << painter->Stderr();
  XDestroyWindow(display(), box);
  XSync(display(), False);
  ExpectOrdinaryEnd(*painter);
}

}  // namespace
}  // namespace zelvar
