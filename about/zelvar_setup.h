#pragma once
// The About window shown in place of a settings dialog: the logo, the
// invitation and the makers' web address, each of which opens the address
// when clicked.

#include <memory>

#include "platform/form_window.h"
#include "platform/platform.h"

namespace zelvar {

// The makers' web address, fixed when the program is built: an absolute http
// URL, both shown and opened as it stands.
extern const char* const SiteAddress;

class TZelvarSetup {
 public:
  // Builds the window and its components as designed, then runs FormCreate.
  // Sets ZelvarSetup before FormCreate runs. The window is not shown yet.
  explicit TZelvarSetup(platform::Platform& platform);
  ~TZelvarSetup();
  TZelvarSetup(const TZelvarSetup&) = delete;
  TZelvarSetup& operator=(const TZelvarSetup&) = delete;

  void Label2Click();
  void FormCreate();
  void LogoImageClick();
  void Label1Click();

  // The outer width, frame included.
  int Width() { return window_->Width(); }
  platform::FormWindow& Window() { return *window_; }

  platform::Control* LogoImage = nullptr;
  platform::Label* Label1 = nullptr;  // "Please visit our site"
  platform::Label* Label2 = nullptr;  // the address every click opens

 private:
  // Every click on any component does this.
  void OpenSite();

  std::unique_ptr<platform::FormWindow> window_;
};

// The one About window, while it exists.
inline TZelvarSetup* ZelvarSetup = nullptr;

// Shows the window and runs the loop until it is closed; returns 0.
int RunAboutWindow(platform::Platform& platform);

}  // namespace zelvar
