#include "platform/wayland/wayland_saver_window.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/linux/key_table.h"
#include "platform/wayland/output_scale.h"
#include "platform/wayland/wayland_graphics.h"
#include "platform/wayland/wl_saver_shell.h"

namespace zelvar::platform {
namespace {

// Roundtrips allowed for the compositor to size the first surfaces; each
// answers everything sent before it, so two normally suffice.
constexpr int kConfigureRoundtrips = 10;

}  // namespace

struct WaylandSaverWindow::OutputSurface {
  std::shared_ptr<WlOutput> output;  // null: the compositor's choice
  wl_surface* surface = nullptr;
  std::unique_ptr<WlSaverShell> shell;    // destroyed before `surface`
  bool configure_answer_due = false;      // an acknowledged configure awaits its commit
  wl_callback* frame_callback = nullptr;  // asked for with the last commit, not yet done
  bool configured = false;
  bool shown = false;       // has committed a frame
  bool undrawable = false;  // fewer than two buffers could be made for it
  int width = 0;            // as last configured, logical pixels
  int height = 0;
  int placed_x = 0;  // the output's layout position and scale when laid out
  int placed_y = 0;
  int placed_scale = 1;
  Monitor monitor;                        // where it is in the window, when it has pixels
  std::unique_ptr<ShmBufferSet> buffers;  // before `pixels`, which draws into them
  std::unique_ptr<OutputPixels> pixels;

  int output_x() const { return output ? output->x : 0; }
  int output_y() const { return output ? output->y : 0; }
  int output_scale() const { return output ? std::max(1, output->scale) : 1; }
  bool placeable() const { return configured && !undrawable && width > 0 && height > 0; }
};

struct WaylandSaverWindow::Listeners {
  // Everything the compositor sent before the closes being checked has come.
  static void CloseCheckDone(void* data, wl_callback* callback, std::uint32_t) {
    wl_callback_destroy(callback);
    auto& self = *static_cast<WaylandSaverWindow*>(data);
    self.close_check_ = nullptr;
    self.close_check_done_ = true;
  }
  static constexpr wl_callback_listener kCloseCheck = {.done = CloseCheckDone};

  // The compositor is ready for the surface's next frame.
  static void FrameDone(void* data, wl_callback* callback, std::uint32_t) {
    wl_callback_destroy(callback);
    static_cast<OutputSurface*>(data)->frame_callback = nullptr;
  }
  static constexpr wl_callback_listener kFrame = {.done = FrameDone};
};

WaylandSaverWindow::WaylandSaverWindow(WaylandPlatform& platform, FormEvents& events,
                                       int timer_interval_ms, bool background)
    : FormLoopSaver(events, timer_interval_ms),
      platform_(platform),
      connection_(platform.connection()),
      events_(events),
      background_(background) {
  if (background_ && connection_.layer_shell() == nullptr) {
    throw HostWindowError(
        "--root: this Wayland compositor offers no layer shell (zwlr_layer_shell_v1) to put the "
        "rain behind its windows");
  }
  if (!OffersSaverShell(connection_)) {
    throw std::runtime_error("the Wayland compositor offers no shell for the saver");
  }
  platform_.AddLoopClient(this);
  try {
    for (const auto& output : connection_.outputs()) AddSurface(output);
    if (surfaces_.empty()) AddSurface(nullptr);
    auto all_answered = [this] {
      return std::all_of(surfaces_.begin(), surfaces_.end(), [](const auto& s) {
        return s->shell->configure_pending() || s->shell->closed();
      });
    };
    for (int i = 0; i < kConfigureRoundtrips && !all_answered(); ++i) {
      if (!connection_.Roundtrip()) {
        throw std::runtime_error("lost the connection to the Wayland compositor: " +
                                 connection_.ErrorText());
      }
    }
    SyncOutputs();
    if (monitors_.monitors().empty()) {
      throw std::runtime_error("the Wayland compositor gave the saver no place on any output");
    }
    Present();
  } catch (...) {
    TearDown();
    throw;
  }
  Start();
}

WaylandSaverWindow::~WaylandSaverWindow() {
  TearDown();
}

void WaylandSaverWindow::TearDown() {
  if (close_check_ != nullptr) wl_callback_destroy(close_check_);
  close_check_ = nullptr;
  platform_.RemoveLoopClient(this);
  platform_.SaverWindowGone(this);
  surface_.DrawInto({});
  for (auto& s : surfaces_) DestroySurface(*s);
  surfaces_.clear();
  connection_.Flush();
}

void WaylandSaverWindow::AddSurface(std::shared_ptr<WlOutput> output) {
  auto s = std::make_unique<OutputSurface>();
  s->output = std::move(output);
  s->surface = wl_compositor_create_surface(connection_.compositor());
  if (background_) {
    s->shell = MakeLayerSaverShell(connection_, s->surface, s->output, WlLayer::Background);
    // An empty input region: the pointer's presses and moves go through to
    // the desktop under it, as they would with no background at all.
    wl_region* none = wl_compositor_create_region(connection_.compositor());
    wl_surface_set_input_region(s->surface, none);
    wl_region_destroy(none);
  } else {
    // The layer shell where there is one: above every window and panel
    // without asking; else a full-screen toplevel.
    s->shell = connection_.layer_shell() != nullptr
                   ? MakeLayerSaverShell(connection_, s->surface, s->output)
                   : MakeToplevelSaverShell(connection_, s->surface, s->output);
  }
  // The first commit carries no buffer: it asks the compositor for a size.
  wl_surface_commit(s->surface);
  if (!background_) connection_.AddSurfaceHandler(s->surface, this);
  surfaces_.push_back(std::move(s));
}

void WaylandSaverWindow::DestroySurface(OutputSurface& s) {
  connection_.RemoveSurfaceHandler(s.surface);
  if (pointer_surface_ == s.surface) pointer_surface_ = nullptr;
  s.shell.reset();
  if (s.frame_callback != nullptr) wl_callback_destroy(s.frame_callback);
  wl_surface_destroy(s.surface);
}

// Brings the surfaces in line with the outputs and the compositor's
// configure, close and closed events.
void WaylandSaverWindow::SyncOutputs() {
  bool relayout = false;
  bool close_requested = false;
  for (const auto& output : connection_.outputs()) {
    const bool covered = std::any_of(surfaces_.begin(), surfaces_.end(),
                                     [&](const auto& s) { return s->output == output; });
    const bool refused =
        std::find(refused_.begin(), refused_.end(), output) != refused_.end() ||
        std::find(closed_on_.begin(), closed_on_.end(), output) != closed_on_.end();
    if (!covered && !refused) AddSurface(output);
  }
  const bool had_surfaces = !surfaces_.empty();
  for (auto it = surfaces_.begin(); it != surfaces_.end();) {
    OutputSurface& s = **it;
    close_requested = s.shell->TakeCloseRequest() || close_requested;
    if (s.shell->closed() || (s.output && s.output->gone)) {
      if (background_ && s.output && !s.output->gone) refused_.push_back(s.output);
      // A surface closed on an output that stays is the user's close: KWin
      // takes Alt+F4 for itself and closes the layer surface it went to.
      // An output going sends the close too, possibly before its removal:
      // the outputs are looked at again once the compositor has answered a
      // sync sent now.
      if (!background_ && s.shell->closed() && s.output && !s.output->gone) {
        closed_on_.push_back(s.output);
        if (close_check_ == nullptr) {
          close_check_ = wl_display_sync(connection_.display());
          wl_callback_add_listener(close_check_, &Listeners::kCloseCheck, this);
        }
      }
      DestroySurface(s);
      it = surfaces_.erase(it);
      relayout = true;
      continue;
    }
    if (s.shell->configure_pending()) {
      s.shell->AckConfigure();
      s.width = s.shell->width();
      s.height = s.shell->height();
      const bool resized = !s.pixels || s.width * s.output_scale() != s.pixels->width() ||
                           s.height * s.output_scale() != s.pixels->height();
      // An acknowledged configure needs a commit: a frame of what it shows.
      if (s.pixels) s.pixels->DamageAll();
      s.configure_answer_due = true;
      s.configured = true;
      relayout = relayout || resized;
    }
    if (s.configured && (s.placed_x != s.output_x() || s.placed_y != s.output_y() ||
                         s.placed_scale != s.output_scale())) {
      relayout = true;
    }
    ++it;
  }
  std::erase_if(refused_, [](const auto& output) { return output->gone; });
  if (close_check_done_) {
    close_check_done_ = false;
    for (const auto& output : closed_on_) close_requested = close_requested || !output->gone;
    closed_on_.clear();
  }
  // A background is no window the compositor closes: it ends by a signal.
  if (had_surfaces && surfaces_.empty() && !closed_ && !background_) {
    // The compositor took the saver off every output: that is a close.
    closed_ = true;
    events_.CloseRequest();
    return;
  }
  if (relayout) Relayout();
  // A window's close (Alt+F4, the desktop's close) is the system's close
  // command, once per request as the form decides on each.
  if (close_requested) events_.CloseRequest();
}

void WaylandSaverWindow::Relayout() {
  // The scale of the rain and of the buffers: the output's, fitted
  // (BufferScale), where the compositor enlarges the buffers the rest of the
  // way, so that a cell stays 20 logical pixels.
  const auto fitted_scale = [](const OutputSurface& s) {
    return BufferScale(s.output_scale(), s.width, s.height);
  };
  int x0 = 0, y0 = 0;
  int largest_scale = 1;
  bool first = true;
  for (const auto& s : surfaces_) {
    if (!s->placeable()) continue;
    x0 = first ? s->output_x() : std::min(x0, s->output_x());
    y0 = first ? s->output_y() : std::min(y0, s->output_y());
    largest_scale = std::max(largest_scale, fitted_scale(*s));
    first = false;
  }
  std::vector<OutputSurface*> placed;
  for (auto& s : surfaces_) {
    s->pixels.reset();
    s->buffers.reset();
    if (!s->placeable()) continue;
    s->placed_x = s->output_x();
    s->placed_y = s->output_y();
    s->placed_scale = s->output_scale();
    const int scale = fitted_scale(*s);
    s->monitor = Monitor{{(s->placed_x - x0) * largest_scale, (s->placed_y - y0) * largest_scale,
                          s->width * scale, s->height * scale},
                         scale};
    placed.push_back(s.get());
  }
  // Without xdg-output every output reports the position (0, 0): side by
  // side then, so that monitors never overlap.
  const auto overlap = [](const Monitor& a, const Monitor& b) { return !a.Intersect(b).Empty(); };
  bool overlapping = false;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      overlapping = overlapping || overlap(placed[i]->monitor, placed[j]->monitor);
    }
  }
  if (overlapping) {
    int left = 0;
    for (OutputSurface* s : placed) {
      s->monitor.left = left;
      s->monitor.top = 0;
      left += s->monitor.width;
    }
  }
  std::vector<OutputPixels*> targets;
  std::vector<Monitor> monitors;
  for (OutputSurface* s : placed) {
    const Monitor& m = s->monitor;
    // New buffers are black: the whole window is cleared.
    s->buffers = std::make_unique<ShmBufferSet>(connection_.shm(), m.width, m.height);
    s->pixels = std::make_unique<OutputPixels>(m.left, m.top, m.width, m.height, *s->buffers);
    wl_surface_set_buffer_scale(s->surface, m.scale);
    wl_region* opaque = wl_compositor_create_region(connection_.compositor());
    wl_region_add(opaque, 0, 0, s->width, s->height);
    wl_surface_set_opaque_region(s->surface, opaque);
    wl_region_destroy(opaque);
    targets.push_back(s->pixels.get());
    monitors.push_back(m);
  }
  surface_.DrawInto(std::move(targets));
  // Every output has new buffers, so whatever the monitors, the rain starts
  // again; the buffers are new and black, which is the clearing. Before the
  // activation there is no scene yet; the activation builds it.
  monitors_.Follow(std::move(monitors), true, activated(), nullptr);
}

void WaylandSaverWindow::AfterDispatch() {
  SyncOutputs();
}

void WaylandSaverWindow::Present() {
  for (auto& s : surfaces_) PresentOne(*s);
  CheckBuffers();
}

// Under a memory limit buffers may not be had. Each kind of failure is said
// once; an output left with fewer buffers goes on with those, one without
// two leaves the window (the form lays the rain out on the others again),
// and with none left the saver cannot go on.
void WaylandSaverWindow::CheckBuffers() {
  bool lost = false;
  std::string why;
  for (auto& s : surfaces_) {
    if (!s->buffers || !s->buffers->failure()) continue;
    why = *s->buffers->failure();
    platform_.WriteErrorOnce(why);
    // One buffer is not enough: while the compositor shows it, everything
    // drawn would pile up in memory.
    if (s->buffers->size() < 2) {
      s->undrawable = true;
      lost = true;
    }
  }
  if (!lost) return;
  Relayout();
  if (monitors_.monitors().empty()) cannot_draw_ = "cannot draw on any output (" + why + ")";
}

// At most one commit per frame callback: while the compositor shows the
// surface it calls back once per frame it draws, and while it shows nothing
// (output off, a stall) it calls back never, and nothing is committed. The
// rain goes on drawing meanwhile; the next commit brings the output up to
// date. An acknowledged configure is answered at once all the same.
void WaylandSaverWindow::PresentOne(OutputSurface& s) {
  if (!s.pixels) return;
  if (s.frame_callback != nullptr && !s.configure_answer_due) return;
  // Nothing new, or every buffer still with the compositor: the frame
  // waits for a release.
  const std::optional<OutputPixels::Frame> frame = s.pixels->TakeFrame();
  if (!frame) return;
  s.configure_answer_due = false;
  s.buffers->at(frame->slot).Attach(s.surface);
  for (const PixelRect& r : frame->damage) {
    if (connection_.compositor_version() >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
      wl_surface_damage_buffer(s.surface, r.left, r.top, r.width, r.height);
    } else {
      // Surface coordinates: whole logical pixels around the part.
      const int scale = s.monitor.scale;
      const int left = r.left / scale;
      const int top = r.top / scale;
      wl_surface_damage(s.surface, left, top, (r.left + r.width + scale - 1) / scale - left,
                        (r.top + r.height + scale - 1) / scale - top);
    }
  }
  if (s.frame_callback == nullptr) {
    s.frame_callback = wl_surface_frame(s.surface);
    wl_callback_add_listener(s.frame_callback, &Listeners::kFrame, &s);
  }
  wl_surface_commit(s.surface);
  if (!s.shown) {
    s.shown = true;
    // One surface asks for the keyboard: each would take it from the last.
    if (!keyboard_asked_) s.shell->Shown();
    keyboard_asked_ = true;
  }
}

WaylandSaverWindow::OutputSurface* WaylandSaverWindow::Find(wl_surface* surface) {
  for (auto& s : surfaces_) {
    if (s->surface == surface) return s.get();
  }
  return nullptr;
}

void WaylandSaverWindow::PointerHiddenChanged(bool hidden) {
  cursor_hidden_ = hidden;
  // Showing it again is left to the compositor, which draws its own pointer
  // once the saver's surfaces are gone; a shown count only ever comes right
  // before the saver closes.
  if (hidden && pointer_surface_ != nullptr) connection_.HidePointer(enter_serial_);
}

void WaylandSaverWindow::HandleInput(const WlInputEvent& event) {
  OutputSurface* s = Find(event.surface);
  if (s == nullptr) return;
  using Kind = WlInputEvent::Kind;
  bool keyboard_left_client = false;
  switch (event.kind) {
    case Kind::PointerEnter:
      pointer_surface_ = event.surface;
      enter_serial_ = event.serial;
      if (cursor_hidden_) connection_.HidePointer(event.serial);
      break;
    case Kind::PointerLeave:
      if (pointer_surface_ == event.surface) pointer_surface_ = nullptr;
      break;
    case Kind::KeyboardLeave:
      // A compositor moving the keyboard to another of this client's
      // surfaces sends the leave and the enter together, and one taking the
      // keyboard device away sends the leave before the seat's new
      // capabilities; the roundtrip makes sure what came with the leave has
      // been read.
      keyboard_left_client = connection_.Roundtrip() && connection_.keyboard_with_another_client();
      break;
    default:
      break;
  }
  input_.Deliver(event, s->pixels ? &s->monitor : nullptr, keyboard_left_client);
}

}  // namespace zelvar::platform
