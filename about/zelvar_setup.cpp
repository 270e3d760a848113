#include "about/zelvar_setup.h"

#include "art/art.h"

namespace zelvar {
namespace {

constexpr int kClientWidth = 292;
constexpr int kClientHeight = 186;
constexpr platform::Rgb kBlue = platform::MakeRgb(0, 0, 255);

platform::FormDefinition FormDefinition() {
  platform::FormDefinition definition;
  definition.caption = "Zelvar Screensaver";
  definition.client_width = kClientWidth;
  definition.client_height = kClientHeight;
  definition.colour = platform::Colour::System(platform::SystemColour::ButtonFace);
  definition.icon = art::MainIconIco();
  return definition;
}

// Bold Arial, 16 pixels without internal leading, drawn proportionally.
platform::FontSpec LabelFont(platform::Colour colour) {
  platform::FontSpec font;
  font.face = "Arial";
  font.height_px = 16;
  font.bold = true;
  font.colour = colour;
  return font;
}

}  // namespace

const char* const SiteAddress = ZELVAR_SITE_ADDRESS;

TZelvarSetup::TZelvarSetup(platform::Platform& platform) {
  ZelvarSetup = this;
  window_ = platform.CreateFormWindow(FormDefinition());

  LogoImage = &window_->AddImage(platform::DecodeBmp(art::MiniBmpFile()), 76, 8);
  Label1 = &window_->AddLabel(
      "Please visit our site",
      LabelFont(platform::Colour::System(platform::SystemColour::WindowText)), 8, 136);
  Label2 = &window_->AddLabel("Link", LabelFont(platform::Colour::Fixed(kBlue)), 8, 160);

  LogoImage->SetCursor(platform::PointerShape::HandPoint);
  Label1->SetCursor(platform::PointerShape::HandPoint);
  Label2->SetCursor(platform::PointerShape::HandPoint);
  LogoImage->SetOnClick([this] { LogoImageClick(); });
  Label1->SetOnClick([this] { Label1Click(); });
  Label2->SetOnClick([this] { Label2Click(); });

  FormCreate();
}

TZelvarSetup::~TZelvarSetup() {
  if (ZelvarSetup == this) ZelvarSetup = nullptr;
}

void TZelvarSetup::Label2Click() {
  OpenSite();
}

void TZelvarSetup::FormCreate() {
  Label2->SetCaption(SiteAddress);
  // W is the outer width, so each label's centre sits half the frame's total
  // width right of the client area's centre. Division truncates toward zero:
  // an odd difference loses its half pixel, and an address wider than the
  // window starts at minus half the excess, rounded toward zero, cut off on
  // both sides.
  const int outer_width = ZelvarSetup->Width();
  Label2->SetLeft((outer_width - Label2->Width()) / 2);
  Label1->SetLeft((outer_width - Label1->Width()) / 2);
}

void TZelvarSetup::LogoImageClick() {
  OpenSite();
}

void TZelvarSetup::Label1Click() {
  OpenSite();
}

void TZelvarSetup::OpenSite() {
  ZelvarSetup->Window().OpenAddress(Label2->Caption());
}

int RunAboutWindow(platform::Platform& platform) {
  TZelvarSetup setup(platform);
  setup.Window().Show();
  platform.Run();
  return 0;
}

}  // namespace zelvar
