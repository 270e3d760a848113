#pragma once
// The platform the Qt Quick item gives the saver core: one saver window, the
// item's frame, with the item's size and cell scale as its one monitor, and
// the item's timer. A host's window in all but name: the item's host (a
// desktop shell or a lock screen's greeter) owns input, the pointer and the
// screen, so nothing but the timer and size changes reaches the form, and
// nothing here ever ends the program.

#include <QImage>
#include <QTimer>
#include <functional>

#include "platform/monitor_follower.h"
#include "platform/plasma/image_surface.h"
#include "platform/platform.h"

namespace zelvar::platform {

class ItemSaverWindow final : public SaverWindow {
 public:
  // `frame` is the one monitor at (0, 0): the frame's size in physical
  // pixels and its cell scale. `ticked` runs after every tick the form took.
  ItemSaverWindow(FormEvents& events, int interval_ms, const Monitor& frame,
                  std::function<void()> ticked);
  ~ItemSaverWindow() override;

  // The timer runs while the form wants it and the item is shown.
  void SetTimerEnabled(bool enabled) override;
  std::vector<Monitor> Monitors() override { return monitors_.monitors(); }
  DeviceContext* Surface() override { return &frame_; }
  bool Hosted() const override { return true; }

  // The item is shown (true) or hidden: hidden, no tick comes and nothing is
  // drawn.
  void SetShown(bool shown);
  // The frame becomes `frame`'s size and scale: a new black picture, and the
  // form builds its scene for it. Nothing when it is the frame it has.
  void Resize(const Monitor& frame);
  const QImage& frame() const { return frame_.image(); }
  bool TimerActive() const { return timer_.isActive(); }

 private:
  void Tick();

  FormEvents& events_;
  ImageDC frame_;
  MonitorFollower monitors_{events_};
  QTimer timer_;
  std::function<void()> ticked_;
  bool wanted_ = false;  // the form's SetTimerEnabled
  bool shown_ = false;
};

class ItemPlatform final : public Platform {
 public:
  std::unique_ptr<Bitmap> CreateBitmap(const Image& image) override;
  // There is one rain per item, however many run in one process.
  GuardResult CreateNamedGuard(const std::string&) override { return GuardResult::Created; }
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  std::string ApplicationTitle() override { return title_; }
  // The window over the frame set by next_frame, activated before it is
  // returned. A host is not read: the item is always one.
  std::unique_ptr<SaverWindow> CreateSaverWindow(
      FormEvents& events, const std::string& caption, int timer_interval_ms,
      const std::optional<HostWindow>& host = std::nullopt) override;
  // The item's host runs the loop; the rain never ends it.
  void Run() override {}
  void Terminate() override {}
  void ShowError(const std::string& caption, const std::string& text) override;
  void WriteError(const std::string& text) override;
  std::unique_ptr<ForeignWindow> OpenForeignWindow(std::uint32_t handle) override;
  std::unique_ptr<FormWindow> CreateFormWindow(const FormDefinition& definition) override;

  Monitor next_frame;                      // read by the next CreateSaverWindow
  std::function<void()> ticked;            // handed to every window made
  ItemSaverWindow* last_window = nullptr;  // the window made last; owned by the form

 private:
  std::string title_ = kProgramName;
};

}  // namespace zelvar::platform
