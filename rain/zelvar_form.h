#pragma once
// The full-screen saver: builds the scene when activated, steps every column
// once per timer tick, and closes on a character key, a button, a click, the
// system's close command or a real pointer movement. Given a host window, it
// draws there instead, at the window's size, leaves the pointer alone, and
// builds the scene afresh each time the window reports a new size.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/platform.h"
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

 private:
  void Activate() override { FormActivate(); }
  void Timer() override { ZelvarTimerTimer(); }
  void Click() override { FormClick(); }
  void MouseDown(platform::MouseButton button, int x, int y) override {
    FormMouseDown(button, x, y);
  }
  void MouseMove(int x, int y) override { FormMouseMove(x, y); }
  void KeyPress(char ch) override { FormKeyPress(ch); }
  void CloseRequest() override { Close(); }

  void BuildColumn(std::int32_t index, std::int32_t width, std::int32_t height);

  platform::Platform& platform_;
  ZelvarFormUnit& unit_;
  std::unique_ptr<platform::SaverWindow> window_;
  platform::HostedSaverWindow* hosted_ = nullptr;  // window_, when it is a host's
  std::int32_t RefX = -1;                          // pointer reference position; (-1, -1) is none
  std::int32_t RefY = -1;
  bool closing_ = false;
};

}  // namespace zelvar
