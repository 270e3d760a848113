/*
 * Builds the About window on the in-memory platform and reads back what the constructor and
 * FormCreate left in it. The fixture makes a fresh window for each test, and its accessors cast
 * the platform's interfaces to the in-memory types whose recorded state the expectations read.
 * Centring is tested by changing the frame and the text metrics and calling FormCreate again,
 * clicks by the list of opened addresses. The last test does without the fixture because it has to
 * outlive the window.
 */
#include "about/zelvar_setup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "art/art.h"
#include "platform/memory/memory_form_window.h"
#include "platform/memory/memory_platform.h"

namespace zelvar {
namespace {

using platform::Colour;
using platform::MemoryFormWindow;
using platform::MemoryImageControl;
using platform::MemoryLabel;
using platform::PointerShape;
using platform::SystemColour;

class AboutWindow : public ::testing::Test {
 protected:
  // A reference cast throws std::bad_cast on a type mismatch, so a component of another type fails
  // the test instead of giving a null pointer.
  MemoryFormWindow& Window() { return dynamic_cast<MemoryFormWindow&>(setup.Window()); }
  MemoryImageControl& Logo() { return dynamic_cast<MemoryImageControl&>(*setup.LogoImage); }
  MemoryLabel& Invitation() { return dynamic_cast<MemoryLabel&>(*setup.Label1); }
  MemoryLabel& Link() { return dynamic_cast<MemoryLabel&>(*setup.Label2); }

  // Declared before setup: members are built in order and destroyed in reverse, so the platform
  // exists before the window is created from it and is destroyed after it.
  platform::MemoryPlatform platform{1024, 768};
  TZelvarSetup setup{platform};
};

TEST_F(AboutWindow, IsBuiltAsDesigned) {
  EXPECT_EQ(ZelvarSetup, &setup);
  MemoryFormWindow& window = Window();
  EXPECT_EQ(window.caption, "Zelvar Screensaver");
  EXPECT_EQ(window.client_width, 292);
  EXPECT_EQ(window.client_height, 186);
  EXPECT_EQ(window.colour, Colour::System(SystemColour::ButtonFace));
  const auto icon = art::MainIconIco();
  EXPECT_EQ(window.icon, std::vector<unsigned char>(icon.begin(), icon.end()));
  EXPECT_EQ(window.shows, 0) << "shown by the loop, not at creation";

  // Fatal checks, because labels[0] is indexed further down.
  ASSERT_EQ(window.images.size(), 1u);
  ASSERT_EQ(window.labels.size(), 2u);
  MemoryImageControl& logo = Logo();
  EXPECT_EQ(logo.left, 76);
  EXPECT_EQ(logo.top, 8);
  EXPECT_EQ(logo.width, 150);
  EXPECT_EQ(logo.height, 112);
  EXPECT_EQ(logo.picture.pixels, platform::DecodeBmp(art::MiniBmpFile()).pixels);

  // Holds a reference, so the loop reads the live label and not a copy.
  struct Expected {
    MemoryLabel& label;
    int top;
    std::string caption;
    Colour colour;
  };
  const Expected labels[] = {
      {Invitation(), 136, "Please visit our site", Colour::System(SystemColour::WindowText)},
      {Link(), 160, SiteAddress, Colour::Fixed(platform::MakeRgb(0, 0, 255))},
  };
  for (const Expected& want : labels) {
    SCOPED_TRACE(want.caption);
    EXPECT_EQ(want.label.top, want.top);
    EXPECT_EQ(want.label.caption, want.caption);
    EXPECT_EQ(want.label.font.face, "Arial");
    EXPECT_EQ(want.label.font.height_px, 16);
    EXPECT_TRUE(want.label.font.bold);
    EXPECT_EQ(want.label.font.colour, want.colour);
  }
  EXPECT_EQ(window.labels[0].get(), &Invitation()) << "painted in design order";
  for (PointerShape cursor : {logo.cursor, Invitation().cursor, Link().cursor}) {
    EXPECT_EQ(cursor, PointerShape::HandPoint);
  }
}

TEST_F(AboutWindow, CentresTheInvitationOnTheOuterWidth) {
  // 147 pixels of text in a 298-pixel outer width: 151 to spare, 75 a side.
  ASSERT_EQ(Window().Width(), 298);
  ASSERT_EQ(Invitation().width, 147);
  EXPECT_EQ(Invitation().left, 75);
  EXPECT_EQ(Invitation().top, 136);
}

TEST_F(AboutWindow, CentresTheLinkTruncatingTowardZero) {
  // The frame is chosen so that W - Label2.Width is the difference under test.
  struct Case {
    int difference;
    int left;
  };
  const Case cases[] = {
      {151, 75}, {150, 75}, {1, 0}, {0, 0}, {-1, 0}, {-3, -1}, {-4, -2},
  };
  MemoryFormWindow& window = Window();
  window.metrics.default_width = 40;  // every address is wider than 292 pixels
  const int link_width = window.metrics.Measure(SiteAddress);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difference);
    // The outer width is the client width plus the frame, so this frame makes it link_width +
    // difference. At -4 the text must be at least 296 pixels wide, or the frame would be negative.
    window.frame_width = link_width + c.difference - window.client_width;
    ASSERT_GE(window.frame_width, 0);
    // Setting the caption again measures the text with the changed metrics before the left edge is
    // computed. A difference of -3 gives -3 / 2 = -1, where rounding down would give -2.
    setup.FormCreate();
    EXPECT_EQ(Link().width, link_width);
    EXPECT_EQ(Link().left, c.left);
    EXPECT_EQ(Link().top, 160) << "only the left edge moves";
  }
}

TEST_F(AboutWindow, EveryClickOpensWhatTheLinkShows) {
  struct Case {
    const char* name;
    std::vector<std::function<void()>> clicks;
    int opens;
  };
  const std::function<void()> logo = [this] { Logo().Click(); };
  const std::function<void()> invitation = [this] { Invitation().Click(); };
  const std::function<void()> link = [this] { Link().Click(); };
  const Case cases[] = {
      {"logo", {logo}, 1},
      {"invitation", {invitation}, 1},
      {"link", {link}, 1},
      {"three on the link", {link, link, link}, 3},
      {"one on each", {logo, invitation, link}, 3},
  };
  // Taken before the first click, as the positions FormCreate chose.
  const int invitation_left = Invitation().left;
  const int link_left = Link().left;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that the comparison counts this case's clicks alone.
    Window().opened.clear();
    for (const auto& click : c.clicks) click();
    // The expected list is c.opens copies of the address, so one open too many fails just as a
    // missing one does.
    EXPECT_EQ(Window().opened, std::vector<std::string>(c.opens, SiteAddress));
    EXPECT_EQ(Link().caption, SiteAddress) << "the window stays as it was";
    EXPECT_EQ(Invitation().left, invitation_left);
    EXPECT_EQ(Link().left, link_left);
  }
  // The text shown at the moment of the click is what opens.
  Link().SetCaption("http://elsewhere.example/");
  // Drops the three opens left by the last case.
  Window().opened.clear();
  Logo().Click();
  EXPECT_EQ(Window().opened, std::vector<std::string>{"http://elsewhere.example/"});
}

TEST(AboutWindowLifetime, TheReferenceNamesTheWindowOnlyWhileItExists) {
  platform::MemoryPlatform platform(800, 600);
  {
    // The inner scope runs the destructor before the last expectation.
    TZelvarSetup setup(platform);
    EXPECT_EQ(ZelvarSetup, &setup);
  }
  EXPECT_EQ(ZelvarSetup, nullptr);
}

}  // namespace
}  // namespace zelvar
