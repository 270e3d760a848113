#pragma once
// The full-screen saver: builds a scene per monitor when activated, steps
// every column of every monitor once per timer tick, and closes on a
// character key, a button, a click, a touch, a real pointer movement, the
// keyboard going to another program, the system's close command or the
// session's lock. Given a host window, it draws there instead (the window
// is its one monitor) and leaves the pointer alone. When the monitors change
// the scenes are built again for the new ones.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/platform.h"
#include "rain/saver_input.h"
#include "rain/zelvar_form_unit.h"

namespace zelvar {

inline constexpr int kTimerIntervalMs = 100;
inline constexpr const char* kSaverCaption = "Zelvar Screensaver";

class TZelvarForm final : public platform::FormEvents {
 public:
  // Loads both sheets and creates and shows the window, whose timer runs
  // from then on. Sets unit.ZelvarForm before the window can raise events.
  TZelvarForm(platform::Platform& platform, ZelvarFormUnit& unit,
              const std::optional<platform::HostWindow>& host = std::nullopt);
  ~TZelvarForm();

  void ZelvarTimerTimer();
  void FormActivate();
  void FormClose();
  void FormClick();
  void FormMouseMove(std::int32_t X, std::int32_t Y);
  void FormKeyPress(char& Key);
  void FormMouseDown(platform::MouseButton Button, std::int32_t X, std::int32_t Y);
  // Runs once: FormClose, then the application is asked to terminate. The
  // window stays on screen until the loop has ended.
  void Close();

  std::unique_ptr<platform::Bitmap> Image1;  // the dim sheet
  std::unique_ptr<platform::Bitmap> Image2;  // the bright sheet

  platform::SaverWindow& Window() { return *window_; }

 private:
  // A platform may activate the window while it is being made, before the
  // form holds it: that activation runs as soon as the form does. Nothing
  // else can come before the activation.
  void Activate() override;
  void Timer() override {
    if (window_) ZelvarTimerTimer();
  }
  // The window's raw input, sorted by input_ into the handlers above.
  void Key(const platform::KeyStroke& key) override;
  void ButtonDown(platform::MouseButton button, int x, int y) override;
  void ButtonUp(platform::MouseButton button, bool over_window) override;
  void PointerMoved(int x, int y) override;
  void PointerEntered(int x, int y) override;
  void Touch(platform::TouchPhase phase, int x, int y) override;
  void FocusGained() override;
  void FocusLost() override;
  void CloseRequest() override {
    if (window_) Close();
  }
  void SessionLocked() override {
    if (window_) Close();
  }
  void MonitorsChanged() override;

  // One scene per monitor, replacing those built before.
  void BuildScenes();
  void BuildScene(TZelvarScene& scene, const platform::Monitor& monitor);
  void BuildColumn(TZelvarScene& scene, std::int32_t index, std::int32_t width,
                   std::int32_t height);

  platform::Platform& platform_;
  ZelvarFormUnit& unit_;
  std::unique_ptr<platform::SaverWindow> window_;
  platform::Image dim_image_;     // the sheets' pixels, for enlarged copies
  platform::Image bright_image_;  // on monitors of scale 2 and more
  SaverInput input_;
  std::int32_t RefX = -1;  // pointer reference position; (-1, -1) is none
  std::int32_t RefY = -1;
  bool activated_ = false;
  bool activation_pending_ = false;  // activated before the form held its window
  bool closing_ = false;
};

}  // namespace zelvar
