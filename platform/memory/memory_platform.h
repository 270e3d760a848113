#pragma once
// In-memory backend for unit tests of the core. The screen is a pixel buffer
// of a size the test picks; pictures are buffers; the copy is a row-wise copy
// with clipping. There is no message loop: tests call the form's handlers
// themselves, and the window only records what the core asked of it. Lacks:
// real windows, input, time and other processes.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/foreign_window.h"
#include "platform/monitor_follower.h"
#include "platform/platform.h"

namespace zelvar::platform {

// A surface over an Image it owns.
class MemoryDC final : public DeviceContext {
 public:
  explicit MemoryDC(Image image) : image_(std::move(image)) {}
  void CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                int src_y) override;
  const Image& image() const { return image_; }
  Image& image() { return image_; }
  // Number of CopyFrom calls that reached this surface.
  int copies() const { return copies_; }

  // Every CopyFrom as it was asked for (before clipping), while
  // `record_copies` is set.
  struct CopyRecord {
    int x, y, width, height, src_x, src_y;
  };
  bool record_copies = false;
  std::vector<CopyRecord> copy_log;

 private:
  Image image_;
  int copies_ = 0;
};

class MemoryBitmap final : public Bitmap {
 public:
  explicit MemoryBitmap(Image image) : dc_(std::move(image)) {}
  int Width() const override { return dc_.image().width; }
  int Height() const override { return dc_.image().height; }
  DeviceContext* CanvasHandle() override { return &dc_; }

 private:
  MemoryDC dc_;
};

class MemoryPlatform;

// The saver's window over a surface: the screen, or a host's window. Its
// monitors are the platform's `monitors` when it was made (the whole
// surface at scale 1 when none are given; a host's window is one monitor).
// A test changes them with ChangeMonitors, which clears the surface and
// delivers what the platform would.
class MemorySaverWindow final : public SaverWindow {
 public:
  MemorySaverWindow(MemoryPlatform& platform, FormEvents& events, MemoryDC* surface,
                    std::vector<Monitor> monitors, bool hosted);
  void SetTimerEnabled(bool enabled) override { timer_log.push_back(enabled); }
  std::vector<Monitor> Monitors() override { return monitors_.monitors(); }
  DeviceContext* Surface() override { return surface_; }
  // The platform's cursor_count stands for the system's display count.
  int ShowCursor(bool show) override;
  bool Hosted() const override { return hosted_; }

  // The monitors become `monitors` (the surface `width` x `height` when
  // given), cleared to black, and the form hears MonitorsChanged(), as the
  // other backends follow a change (MonitorFollower).
  void ChangeMonitors(std::vector<Monitor> monitors, int width = -1, int height = -1);
  // A host resizes its window: it is cleared and becomes the one monitor.
  void Resize(int width, int height);
  MemoryDC& surface() { return *surface_; }

  std::vector<bool> timer_log;  // every SetTimerEnabled, in order

 private:
  MemoryPlatform& platform_;
  FormEvents& events_;
  MemoryDC* surface_;
  MonitorFollower monitors_{events_};
  bool hosted_;
};

// A host's window as a script sees it: a test sets its state, and may hand
// the painter a schedule of states, one taken per WaitForChange. The platform
// owns it, so that it outlives the painter's view of it, as the host's window
// would, and a test reads what happened after the painter has ended.
class MemoryForeignWindow final : public ForeignWindow {
 public:
  struct State {
    bool exists = false;
    bool visible = false;
    int width = 0;
    int height = 0;
  };
  struct Paint {
    int width, height;  // the rectangle StretchDraw was asked to fill
    bool operator==(const Paint&) const = default;
  };
  bool IsVisible() override { return state.exists && state.visible; }
  bool Exists() override { return state.exists; }
  int Width() override;
  int Height() override;
  void StretchDraw(const Image& picture, int w, int h) override;
  void WaitForChange(int timeout_ms) override;

  State state;
  std::vector<State> schedule;     // taken one per WaitForChange, front first
  std::vector<int> wait_timeouts;  // every WaitForChange's timeout, in order
  std::vector<Paint> paints;       // every StretchDraw, in order
  int size_reads = 0;              // Width() and Height() calls
  Image client;                    // what the last paint left in the client area
};

class MemoryPlatform final : public Platform {
 public:
  MemoryPlatform(int screen_width, int screen_height);

  std::unique_ptr<Bitmap> CreateBitmap(const Image& image) override;
  GuardResult CreateNamedGuard(const std::string& name) override;
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  std::string ApplicationTitle() override { return title_; }
  std::unique_ptr<SaverWindow> CreateSaverWindow(
      FormEvents& events, const std::string& caption, int timer_interval_ms,
      const std::optional<HostWindow>& host = std::nullopt) override;
  bool HostsSavers() override { return hosts_savers; }
  void WriteError(const std::string& text) override { error_lines.push_back(text); }
  void Run() override {}
  void Terminate() override { ++terminate_calls; }
  void ShowError(const std::string& caption, const std::string& text) override {
    errors.emplace_back(caption, text);
  }

  std::unique_ptr<ForeignWindow> OpenForeignWindow(std::uint32_t handle) override;
  std::unique_ptr<FormWindow> CreateFormWindow(const FormDefinition& definition) override;

  MemoryDC& screen() { return screen_; }
  // The window every OpenForeignWindow reaches, and the handle it was asked for.
  MemoryForeignWindow foreign;
  std::uint32_t last_foreign_handle = 0;
  int cursor_count = 0;  // the pointer display count
  // The monitors of the next saver window made on the screen; empty: the
  // whole screen at scale 1.
  std::vector<Monitor> monitors;
  int bitmaps_created = 0;
  int terminate_calls = 0;
  int timer_interval_ms = 0;
  std::string saver_caption;
  std::set<std::string> held_guards;  // names "held by another process"
  std::vector<std::pair<std::string, std::string>> errors;
  // The last window made, a host's too (dangling once the form has gone),
  // and whether it was a host's.
  MemorySaverWindow* last_window = nullptr;
  bool last_window_hosted = false;
  // The window delivers these while it is being made, as a platform that
  // activates a window while showing it does.
  std::vector<std::function<void(FormEvents&)>> events_during_creation;
  // Host windows by id, each with its own surface; others name no window.
  bool hosts_savers = true;
  std::map<std::uint32_t, MemoryDC> host_windows;
  std::vector<std::string> error_lines;  // WriteError's lines

 private:
  MemoryDC screen_;
  std::string title_ = "zelvar";
};

}  // namespace zelvar::platform
