/*
 * Plays the windowing system with pixel buffers and recorded calls. A saver window draws on the
 * screen or on a host's buffer, through a pointer into the platform, so the platform must outlive
 * it. Foreign windows are reached through thin views onto one object the platform keeps, whose
 * state moves on as WaitForChange works through the schedule.
 */
#include "platform/memory/memory_platform.h"

#include <algorithm>
#include <stdexcept>

#include "platform/form_window.h"
#include "platform/memory/memory_form_window.h"

namespace zelvar::platform {

void MemoryDC::CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                        int src_y) {
  // Counted before clipping, so a copy that lands wholly outside still shows up in copies().
  ++copies_;
  if (record_copies) copy_log.push_back({x, y, width, height, src_x, src_y});
  // The cast is unchecked: the source has to be a MemoryDC.
  const Image& src = static_cast<MemoryDC&>(source).image_;
  // Clip against the destination, and against the source so that a read
  // outside the picture copies nothing rather than garbage.
  const int x0 = std::max({x, 0, x - src_x});
  const int y0 = std::max({y, 0, y - src_y});
  const int x1 = std::min({x + width, image_.width, x + (src.width - src_x)});
  const int y1 = std::min({y + height, image_.height, y + (src.height - src_y)});
  // Drawing a picture 4 wide at x = -2 with width 5 and src_x 0, onto a surface 10 wide, gives x0
  // = 0 and x1 = min(3, 10, 2) = 2: columns 0 and 1 receive source columns 2 and 3. No overlap, or
  // a negative size, ends here.
  if (x0 >= x1 || y0 >= y1) return;
  for (int dy = y0; dy < y1; ++dy) {
    const Rgb* from = &src.pixels[static_cast<std::size_t>(dy - y + src_y) * src.width +
                                  static_cast<std::size_t>(x0 - x + src_x)];
    std::copy(from, from + (x1 - x0), &image_.At(x0, dy));
  }
}

MemoryPlatform::MemoryPlatform(int screen_width, int screen_height)
    : screen_(Image::Filled(screen_width, screen_height, 0)) {}

std::unique_ptr<Bitmap> MemoryPlatform::CreateBitmap(const Image& image) {
  ++bitmaps_created;
  return std::make_unique<MemoryBitmap>(image);
}

GuardResult MemoryPlatform::CreateNamedGuard(const std::string& name) {
  // insert reports false for a name already in the set, whether a test put it there or an earlier
  // call did.
  return held_guards.insert(name).second ? GuardResult::Created : GuardResult::AlreadyExists;
}

std::unique_ptr<SaverWindow> MemoryPlatform::CreateSaverWindow(
    FormEvents& events, const std::string& caption, int interval_ms,
    const std::optional<HostWindow>& host) {
  MemoryDC* surface = &screen_;
  std::vector<Monitor> window_monitors = monitors;
  // Both refusals throw before anything is recorded, so last_window and the timer interval keep
  // their earlier values.
  if (host && !hosts_savers) throw HostWindowError(host->source + ": no host windows here");
  // A root host falls through and draws on the screen with the platform's monitors.
  if (host && !host->root) {
    const auto found = host_windows.find(host->id);
    if (found == host_windows.end()) throw HostWindowError(host->source + " names no window");
    // Map entries stay put while others are added, but erasing this one would leave the window
    // with a dangling surface.
    surface = &found->second;
    window_monitors.clear();
  }
  if (window_monitors.empty()) {
    window_monitors.push_back({{0, 0, surface->image().width, surface->image().height}, 1});
  }
  if (!host) saver_caption = caption;
  timer_interval_ms = interval_ms;
  auto window = std::make_unique<MemorySaverWindow>(*this, events, surface,
                                                    std::move(window_monitors), host.has_value());
  // Set before the events below run, so that their handlers can reach the window, which the caller
  // does not have yet.
  last_window = window.get();
  last_window_hosted = host.has_value();
  for (const auto& event : events_during_creation) event(events);
  return window;
}

MemorySaverWindow::MemorySaverWindow(MemoryPlatform& platform, FormEvents& events,
                                     MemoryDC* surface, std::vector<Monitor> monitors, bool hosted)
    : platform_(platform), events_(events), surface_(surface), hosted_(hosted) {
  monitors_.Start(std::move(monitors));
}

int MemorySaverWindow::ShowCursor(bool show) {
  // Returns the count after the change, so hiding from 0 gives -1.
  platform_.cursor_count += show ? 1 : -1;
  return platform_.cursor_count;
}

void MemorySaverWindow::ChangeMonitors(std::vector<Monitor> monitors, int width, int height) {
  // A negative size keeps the surface's present one; the picture is still cleared.
  if (width < 0) width = surface_->image().width;
  if (height < 0) height = surface_->image().height;
  monitors_.Follow(std::move(monitors), true, true,
                   [&] { surface_->image() = Image::Filled(width, height, 0); });
}

void MemorySaverWindow::Resize(int width, int height) {
  ChangeMonitors({Monitor{{0, 0, width, height}, 1}}, width, height);
}

int MemoryForeignWindow::Width() {
  // Each dimension counts separately, so reading width and height once adds 2.
  ++size_reads;
  return state.width;
}

int MemoryForeignWindow::Height() {
  ++size_reads;
  return state.height;
}

void MemoryForeignWindow::StretchDraw(const Image& picture, int w, int h) {
  paints.push_back({w, h});
  client = ScaleNearest(picture, w, h);
}

void MemoryForeignWindow::WaitForChange(int timeout_ms) {
  wait_timeouts.push_back(timeout_ms);
  // Once the schedule runs out, the last state stays in force. The call never sleeps; the timeout
  // is just recorded.
  if (!schedule.empty()) {
    state = schedule.front();
    schedule.erase(schedule.begin());
  }
}

namespace {

// The painter's handle on the platform's window: it may be dropped without
// taking the window with it.
class MemoryForeignView final : public ForeignWindow {
 public:
  explicit MemoryForeignView(MemoryForeignWindow& window) : window_(window) {}
  bool IsVisible() override { return window_.IsVisible(); }
  bool Exists() override { return window_.Exists(); }
  int Width() override { return window_.Width(); }
  int Height() override { return window_.Height(); }
  void StretchDraw(const Image& picture, int w, int h) override {
    window_.StretchDraw(picture, w, h);
  }
  void WaitForChange(int timeout_ms) override { window_.WaitForChange(timeout_ms); }

 private:
  MemoryForeignWindow& window_;
};

}  // namespace

std::unique_ptr<ForeignWindow> MemoryPlatform::OpenForeignWindow(std::uint32_t handle) {
  // The handle is only noted: whatever its value, the view leads to the same `foreign`, and a
  // handle naming no window is played by leaving state.exists false.
  last_foreign_handle = handle;
  return std::make_unique<MemoryForeignView>(foreign);
}

std::unique_ptr<FormWindow> MemoryPlatform::CreateFormWindow(const FormDefinition& definition) {
  return std::make_unique<MemoryFormWindow>(definition);
}

}  // namespace zelvar::platform
