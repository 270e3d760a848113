#include "platform/wayland/raster/form_raster.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "about/zelvar_setup.h"
#include "platform/foreign_window.h"
#include "platform/linux/desktop_style.h"
#include "platform/platform.h"
#include "platform/wayland/raster/raster_font.h"
#include "tests/support/about_layout.h"
#include "tests/support/text_ink.h"

namespace zelvar::platform {
namespace {

using namespace zelvar::testing;  // the About window as every backend shows it
constexpr int kClientWidth = testing::kAboutClientWidth;
constexpr int kClientHeight = testing::kAboutClientHeight;
constexpr Rgb kButtonFace = testing::kAboutBackground;
constexpr Rgb kBlack = MakeRgb(0, 0, 0);
constexpr Rgb kBlue = MakeRgb(0, 0, 255);

// A form window that paints with FormRaster, with the outer width of the
// classic 3-pixel frame, as the Linux backends assume.
class PaintedForm final : public FormWindow {
 public:
  explicit PaintedForm(const FormDefinition& definition)
      : raster(definition.client_width, definition.client_height,
               ResolveColour(definition.colour)) {}
  int Width() override { return raster.Width() + 6; }
  Control& AddImage(const Image& picture, int left, int top) override {
    return raster.AddImage(picture, left, top);
  }
  Label& AddLabel(const std::string& caption, const FontSpec& font, int left, int top) override {
    label_fonts.push_back(font);
    return raster.AddLabel(caption, font, left, top);
  }
  void Show() override {}
  void OpenAddress(const std::string& address) override { opened.push_back(address); }

  Image Paint(int scale = 1) {
    Image client = Image::Filled(raster.Width() * scale, raster.Height() * scale, 0xFFFFFF);
    raster.Paint(PixelView{client.pixels.data(), client.width, client.height, client.width}, scale);
    return client;
  }

  FormRaster raster;
  std::vector<std::string> opened;
  std::vector<FontSpec> label_fonts;  // in the order the labels were added
};

// Only the form window is used.
class FormOnlyPlatform final : public Platform {
 public:
  std::unique_ptr<Bitmap> CreateBitmap(const Image&) override { return nullptr; }
  GuardResult CreateNamedGuard(const std::string&) override { return GuardResult::Failed; }
  void SetApplicationTitle(const std::string&) override {}
  std::string ApplicationTitle() override { return ""; }
  std::unique_ptr<SaverWindow> CreateSaverWindow(FormEvents&, const std::string&, int,
                                                 const std::optional<HostWindow>&) override {
    throw std::logic_error("no saver window here");
  }
  void Run() override {}
  void Terminate() override {}
  void ShowError(const std::string&, const std::string&) override {}
  std::unique_ptr<ForeignWindow> OpenForeignWindow(std::uint32_t) override {
    throw std::logic_error("no foreign window here");
  }
  std::unique_ptr<FormWindow> CreateFormWindow(const FormDefinition& definition) override {
    auto window = std::make_unique<PaintedForm>(definition);
    form = window.get();
    return window;
  }

  PaintedForm* form = nullptr;
};

// The About window as the program builds it, painted in software.
class PaintedAboutWindow : public ::testing::Test {
 protected:
  FormOnlyPlatform platform;
  TZelvarSetup setup{platform};
  PaintedForm& form = *platform.form;
};

TEST_F(PaintedAboutWindow, ShowsTheBackgroundLogoAndCentredLabels) {
  const Image client = form.Paint();
  ASSERT_EQ(client.width, kClientWidth);
  ASSERT_EQ(client.height, kClientHeight);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0},
                                                             {kClientWidth - 1, 0},
                                                             {0, kClientHeight - 1},
                                                             {kClientWidth - 1, kClientHeight - 1},
                                                             {20, 60}}) {
    EXPECT_EQ(client.At(x, y), kButtonFace) << x << "," << y;
  }

  ExpectLogo(client);
  // Nothing but the logo and the two label lines is painted.
  EXPECT_EQ(InkIn(client, 0, 8).left, -1);
  EXPECT_EQ(InkIn(client, 120, 16).left, -1);
  EXPECT_EQ(InkIn(client, 179, 7).left, -1);

  // "Please visit our site" measures 147 on the outer width 298: left edge
  // (298 - 147) / 2 = 75, the same as on X11; the P stands a pixel or two
  // inside the label's box.
  EXPECT_EQ(setup.Label1->Width(), 147);
  EXPECT_EQ(setup.Label1->Left(), 75);
  EXPECT_EQ(setup.Label1->Height(), 19);
  ExpectCentredLabels(client, /*may_be_cut=*/false);

  struct Row {
    const char* name;
    Label* label;
    Rgb colour;
  };
  for (const Row& row :
       {Row{"invitation", setup.Label1, kBlack}, Row{"link", setup.Label2, kBlue}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.label->Left(), (298 - row.label->Width()) / 2);
    const Ink ink = InkIn(client, row.label->Top(), row.label->Height());
    ASSERT_GE(ink.left, 0);
    EXPECT_NEAR(ink.left + ink.right, 2 * 149 - 1, 3) << "centred three pixels right of the middle";
    int solid = 0;
    for (int y = row.label->Top(); y < row.label->Top() + row.label->Height(); ++y) {
      for (int x = ink.left; x <= ink.right; ++x) solid += client.At(x, y) == row.colour;
    }
    EXPECT_GT(solid, 50) << "the strokes are in the label's own colour";
  }
}

// At scale 2 (a HiDPI output) the window is painted at twice the size from
// the same controls: the logo enlarged by whole pixels, the labels drawn
// afresh at twice the font height.
TEST_F(PaintedAboutWindow, AtScaleTwoIsPaintedAtTwiceTheSizeAndSharp) {
  const Image client = form.Paint(2);
  ExpectAboutAtScaleTwo(client);
  // The controls keep their size in client coordinates.
  EXPECT_EQ(setup.Label1->Width(), 147);
  EXPECT_EQ(form.raster.ItemAt(kOnLink.x, kOnLink.y), dynamic_cast<RasterItem*>(setup.Label2));
}

// A font of s times the height measures a text wider or narrower than s
// times its width at scale 1 (hinting): each label is laid out at the scale
// it is drawn at, so its text shows as in a box of its advance at that
// scale, centred where it is at scale 1.
TEST_F(PaintedAboutWindow, AtEveryScaleTheLabelsShowTheirWholeText) {
  ASSERT_EQ(form.label_fonts.size(), 2u);
  struct Row {
    const char* name;
    Label* label;
    const FontSpec& font;
  };
  for (const int scale : {1, 2, 3}) {
    const Image client = form.Paint(scale);
    for (const Row& row : {Row{"invitation", setup.Label1, form.label_fonts[0]},
                           Row{"link", setup.Label2, form.label_fonts[1]}}) {
      SCOPED_TRACE(std::string(row.name) + " at scale " + std::to_string(scale));
      const Ink ink = InkIn(client, scale * row.label->Top(), scale * (row.label->Height() + 2));
      ASSERT_GE(ink.left, 0);
      EXPECT_EQ(ink.right - ink.left + 1,
                InkWidthInAdvanceBox(row.font, scale, row.label->Caption()));
      const int middle = scale * (2 * row.label->Left() + row.label->Width());
      EXPECT_NEAR(ink.left + ink.right, middle, 2 * scale + 1);
    }
  }
}

TEST_F(PaintedAboutWindow, ALabelWiderThanTheWindowIsCutOffOnBothSides) {
  // As a long address is placed: half its excess left of the client area.
  setup.Label2->SetCaption(std::string("http://") + std::string(60, 'w') + ".example/");
  const int excess = setup.Label2->Width() - setup.Width();
  ASSERT_GT(excess, 0);
  setup.Label2->SetLeft(-excess / 2);
  form.Paint(2);  // the sanitizer build checks every write
  const Image client = form.Paint();
  const Ink ink = InkIn(client, setup.Label2->Top(), setup.Label2->Height());
  EXPECT_EQ(ink.left, 0);
  EXPECT_EQ(ink.right, kClientWidth - 1);
  EXPECT_EQ(form.raster.ItemAt(0, 170), dynamic_cast<RasterItem*>(setup.Label2));
  EXPECT_EQ(form.raster.ItemAt(-1, 170), nullptr) << "cut off outside the client area";
}

TEST_F(PaintedAboutWindow, FindsTheControlUnderThePointer) {
  RasterItem* logo = dynamic_cast<RasterItem*>(setup.LogoImage);
  RasterItem* invitation = dynamic_cast<RasterItem*>(setup.Label1);
  RasterItem* link = dynamic_cast<RasterItem*>(setup.Label2);
  const int link_left = setup.Label2->Left();
  const int link_right = link_left + setup.Label2->Width();
  struct Case {
    int x;
    int y;
    RasterItem* item;
  };
  const Case cases[] = {
      {151, 64, logo},
      {76, 8, logo},
      {225, 119, logo},
      {75, 60, nullptr},
      {226, 60, nullptr},
      {151, 7, nullptr},
      {151, 120, nullptr},
      {148, 145, invitation},
      {75, 136, invitation},
      {74, 145, nullptr},
      {221, 145, invitation},
      {222, 145, nullptr},
      {148, 154, invitation},
      {148, 155, nullptr},
      {148, 159, nullptr},
      {149, 169, link},
      {link_left, 160, link},
      {link_right - 1, 178, link},
      {link_right, 169, nullptr},
      {link_left - 1, 169, nullptr},
      {149, 179, nullptr},
      {20, 60, nullptr},
      {-1, 64, nullptr},
      {292, 169, nullptr},
      {151, 186, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(form.raster.ItemAt(c.x, c.y), c.item);
    EXPECT_EQ(form.raster.PointerAt(c.x, c.y),
              c.item != nullptr ? PointerShape::HandPoint : PointerShape::Default);
  }
  // A click reaches the control's own handler, which opens what the link
  // shows.
  for (RasterItem* item : {logo, invitation, link}) item->Click();
  EXPECT_EQ(form.opened, std::vector<std::string>(3, SiteAddress));
}

TEST(FormRaster, TheControlAddedLastIsOnTop) {
  FormRaster raster(40, 30, kButtonFace);
  Control& below = raster.AddImage(Image::Filled(20, 20, MakeRgb(255, 0, 0)), 0, 0);
  Control& above = raster.AddImage(Image::Filled(20, 20, MakeRgb(0, 255, 0)), 10, 5);
  below.SetCursor(PointerShape::HandPoint);
  EXPECT_EQ(raster.ItemAt(15, 10), dynamic_cast<RasterItem*>(&above));
  EXPECT_EQ(raster.ItemAt(5, 10), dynamic_cast<RasterItem*>(&below));
  EXPECT_EQ(raster.PointerAt(15, 10), PointerShape::Default) << "the upper one's pointer";
  EXPECT_EQ(raster.PointerAt(5, 10), PointerShape::HandPoint);

  std::vector<std::uint32_t> pixels(40 * 30);
  raster.Paint(PixelView{pixels.data(), 40, 30, 40});
  EXPECT_EQ(pixels[10 * 40 + 15], MakeRgb(0, 255, 0));
  EXPECT_EQ(pixels[10 * 40 + 5], MakeRgb(255, 0, 0));
  EXPECT_EQ(pixels[28 * 40 + 35], kButtonFace);
}

TEST(FormRaster, ReportsEveryVisibleChange) {
  FormRaster raster(100, 40, kButtonFace);
  int changes = 0;
  raster.SetOnChange([&] { ++changes; });
  Label& label = raster.AddLabel("Link", FontSpec{}, 4, 4);
  Control& image = raster.AddImage(Image::Filled(2, 2, 0), 50, 4);
  EXPECT_GE(changes, 2);
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"caption", [&] { label.SetCaption("Longer text"); }},
      {"label moved", [&] { label.SetLeft(9); }},
      {"image moved", [&] { image.SetLeft(60); }},
  };
  for (const Step& step : steps) {
    const int before = changes;
    step.change();
    EXPECT_GT(changes, before) << step.name;
  }
  RasterFont font(FontSpec{});
  EXPECT_EQ(label.Width(), font.Measure("Longer text"));
}

}  // namespace
}  // namespace zelvar::platform
