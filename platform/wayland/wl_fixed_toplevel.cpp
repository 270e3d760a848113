#include "platform/wayland/wl_fixed_toplevel.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <stdexcept>

#include "platform/linux/key_table.h"
#include "platform/wayland/raster/pixel_view.h"
#include "platform/wayland/wl_shm_buffer.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace zelvar::platform {
namespace {

// The desktop entry's name: desktops find the window's icon and name by it.
constexpr const char* kAppId = "zelvar";

// Two buffers: one the compositor shows, one to paint a change into.
constexpr int kBuffers = 2;

}  // namespace

WlFixedToplevel::WlFixedToplevel(WlConnection& connection, const std::string& title, int width,
                                 int height, Rgb background)
    : connection_(connection),
      content_width_(width),
      content_height_(height),
      painter_(title, background),
      scale_(connection.LargestScale()) {
  // Thrown before any Wayland object exists, because the destructor does not run for a constructor
  // that throws.
  if (connection_.wm_base() == nullptr) {
    throw std::runtime_error("the Wayland compositor offers no xdg-shell for windows");
  }
  // Without the decoration protocol nobody else draws a frame. With it the
  // compositor is asked to, and says in its configure whether it will.
  pending_title_bar_ = connection_.decoration_manager() == nullptr;
  layout_ = LayOutFrame(content_width_, content_height_, pending_title_bar_, 0, 0);
  surface_ = wl_compositor_create_surface(connection_.compositor());
  // Listener tables are static because libwayland keeps the pointer, not a copy.
  static constexpr wl_surface_listener kSurfaceOutputs = {.enter = SurfaceEnter,
                                                          .leave = SurfaceLeave};
  wl_surface_add_listener(surface_, &kSurfaceOutputs, this);
  xdg_surface_ = xdg_wm_base_get_xdg_surface(connection_.wm_base(), surface_);
  static constexpr xdg_surface_listener kSurface = {.configure = Configure};
  xdg_surface_add_listener(xdg_surface_, &kSurface, this);
  toplevel_ = xdg_surface_get_toplevel(xdg_surface_);
  static constexpr xdg_toplevel_listener kToplevel = {.configure = ToplevelConfigure,
                                                      .close = ToplevelClose,
                                                      .configure_bounds = ToplevelBounds,
                                                      .wm_capabilities = ToplevelCapabilities};
  xdg_toplevel_add_listener(toplevel_, &kToplevel, this);
  xdg_toplevel_set_title(toplevel_, title.c_str());
  xdg_toplevel_set_app_id(toplevel_, kAppId);
  SetSizeLimits(pending_title_bar_);
  if (connection_.decoration_manager() != nullptr) {
    // Made before the first commit, since the protocol forbids creating it once the surface has a
    // buffer. The mode set below is only a wish; the answer comes to DecorationConfigure.
    decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(
        connection_.decoration_manager(), toplevel_);
    static constexpr zxdg_toplevel_decoration_v1_listener kDecoration = {.configure =
                                                                             DecorationConfigure};
    zxdg_toplevel_decoration_v1_add_listener(decoration_, &kDecoration, this);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
}

// Role objects go before what they were built on: decoration, toplevel, xdg_surface, then the
// surface; another order is a protocol error. The flush makes the window vanish now rather than at
// the next wait.
WlFixedToplevel::~WlFixedToplevel() {
  if (frame_ != nullptr) wl_callback_destroy(frame_);
  if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(xdg_surface_);
  wl_surface_destroy(surface_);
  connection_.Flush();
}

void WlFixedToplevel::SetSizeLimits(bool title_bar) {
  // The user cannot resize it, and tiling compositors float it.
  const FrameLayout natural = LayOutFrame(content_width_, content_height_, title_bar, 0, 0);
  // Both limits are pending surface state and take effect with the next commit.
  xdg_toplevel_set_min_size(toplevel_, natural.width, natural.height);
  xdg_toplevel_set_max_size(toplevel_, natural.width, natural.height);
}

void WlFixedToplevel::CommitFirst() {
  wl_surface_commit(surface_);
  connection_.Flush();
}

void WlFixedToplevel::SurfaceEnter(void* data, wl_surface*, wl_output* output) {
  static_cast<WlFixedToplevel*>(data)->entered_.push_back(output);
}

void WlFixedToplevel::SurfaceLeave(void* data, wl_surface*, wl_output* output) {
  std::erase(static_cast<WlFixedToplevel*>(data)->entered_, output);
}

// The largest scale wins: on outputs of scale 1 and 2 it paints at 2, and drops to 1 after leaving
// the second.
int WlFixedToplevel::WantedScale() const {
  int wanted = 0;
  for (wl_output* output : entered_) {
    // entered_ can still hold an output that has gone, so each is looked up and unknown ones are
    // skipped.
    if (const WlOutput* known = connection_.FindOutput(output)) {
      wanted = std::max(wanted, OutputBufferScale(*known));
    }
  }
  // Nowhere yet (or only on outputs now gone): keep the current scale.
  return wanted > 0 ? wanted : scale_;
}

void WlFixedToplevel::Configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto& self = *static_cast<WlFixedToplevel*>(data);
  const bool title_bar = self.pending_title_bar_ || self.imposed_size_;
  if (title_bar != self.layout_.title_bar) self.SetSizeLimits(title_bar);
  self.layout_ = LayOutFrame(self.content_width_, self.content_height_, title_bar,
                             self.pending_width_, self.pending_height_);
  xdg_surface_ack_configure(surface, serial);
  self.configured_ = true;
  // Every configure wants a commit in reply, even when nothing changed.
  self.dirty_ = true;
}

void WlFixedToplevel::ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width,
                                        std::int32_t height, wl_array* states) {
  auto& self = *static_cast<WlFixedToplevel*>(data);
  self.pending_width_ = width > 0 ? width : 0;
  self.pending_height_ = height > 0 ? height : 0;
  // The window never asks to be maximized or full screen, and its size is
  // fixed: a compositor that makes it so unasked is a kiosk or a phone's
  // shell (cage, phoc), which grant server-side decorations and draw none.
  // From then on the window draws its own title bar, so that its caption
  // shows and the pointer can close it.
  const auto* state = static_cast<const std::uint32_t*>(states->data);
  for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
    if (state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED || state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN) {
      self.imposed_size_ = true;
    }
  }
}

void WlFixedToplevel::DecorationConfigure(void* data, zxdg_toplevel_decoration_v1*,
                                          std::uint32_t mode) {
  static_cast<WlFixedToplevel*>(data)->pending_title_bar_ =
      mode != ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
}

void WlFixedToplevel::ToplevelClose(void* data, xdg_toplevel*) {
  static_cast<WlFixedToplevel*>(data)->close_requested_ = true;
}

void WlFixedToplevel::FrameDone(void* data, wl_callback* callback, std::uint32_t) {
  wl_callback_destroy(callback);
  // Lets Present ask for another callback. dirty_ is still set from the attempt that found no free
  // buffer, so the next Present tries again.
  static_cast<WlFixedToplevel*>(data)->frame_ = nullptr;
}

std::optional<WlInputEvent> WlFixedToplevel::ToContent(const WlInputEvent& event) {
  WlInputEvent moved = event;
  moved.x -= layout_.content.left;
  moved.y -= layout_.content.top;
  switch (event.kind) {
    case WlInputEvent::Kind::PointerEnter:
    case WlInputEvent::Kind::PointerMotion:
      pointer_x_ = event.x;
      pointer_y_ = event.y;
      return moved;
    case WlInputEvent::Kind::PointerLeave:
      pointer_x_ = pointer_y_ = -1;
      frame_press_ = close_pressed_ = false;
      return event;
    case WlInputEvent::Kind::TouchDown:
      return moved;
    case WlInputEvent::Kind::PointerButton:
      break;
    case WlInputEvent::Kind::Key:
      // Compositors that bind Alt+F4 (mutter, KWin) send the close request
      // and never the key; those that leave it to the window (weston, sway,
      // cage) send the key: the window closes on it as on their request.
      if (event.pressed && SaverKeyFor(event.keysym, event.modifiers).close) {
        close_requested_ = true;
        return std::nullopt;
      }
      return event;
    default:
      return event;
  }
  const FramePart part = layout_.PartAt(pointer_x_, pointer_y_);
  if (event.pressed) {
    if (part == FramePart::TitleBar && event.button == BTN_LEFT) {
      // The compositor moves the window from here and keeps the release.
      xdg_toplevel_move(toplevel_, connection_.seat(), event.serial);
      return std::nullopt;
    }
    if (part == FramePart::TitleBar && event.button == BTN_RIGHT) {
      xdg_toplevel_show_window_menu(toplevel_, connection_.seat(), event.serial,
                                    static_cast<std::int32_t>(pointer_x_),
                                    static_cast<std::int32_t>(pointer_y_));
      return std::nullopt;
    }
    if (part == FramePart::CloseControl) {
      if (event.button == BTN_LEFT) frame_press_ = close_pressed_ = true;
      return std::nullopt;
    }
    return event;
  }
  if (event.button == BTN_LEFT && frame_press_) {
    // A click: pressed and released over the close control.
    if (close_pressed_ && part == FramePart::CloseControl) close_requested_ = true;
    frame_press_ = close_pressed_ = false;
    return std::nullopt;
  }
  return event;
}

void WlFixedToplevel::Present(const std::function<void(const PixelView&, int scale)>& paint) {
  // Moving to an output of another scale needs a repaint even without a configure.
  if (const int wanted = WantedScale(); wanted != scale_) {
    scale_ = wanted;
    dirty_ = true;
  }
  // Attaching a buffer before the first configure is a protocol error.
  if (!configured_ || !dirty_) return;
  // A 400 x 200 layout at scale 2 needs an 800 x 400 buffer.
  const int width = layout_.width * scale_;
  const int height = layout_.height * scale_;
  if (!buffers_ || buffers_->width() != width || buffers_->height() != height) {
    // Buffers the compositor still shows may go: it keeps its own mapping
    // of their memory until the next commit replaces them.
    buffers_ = std::make_unique<ShmBufferSet>(connection_.shm(), width, height, kBuffers);
  }
  const int index = buffers_->AcquireFree(nullptr);
  // No buffers at all plus a recorded failure means waiting cannot help; otherwise they are merely
  // in use.
  if (index < 0 && buffers_->size() == 0 && buffers_->failure()) {
    throw std::runtime_error(*buffers_->failure());
  }
  if (index < 0) {
    // One outstanding callback is enough, however often Present is called meanwhile.
    if (frame_ == nullptr) {
      frame_ = wl_surface_frame(surface_);
      static constexpr wl_callback_listener kFrame = {.done = FrameDone};
      wl_callback_add_listener(frame_, &kFrame, this);
      // The frame request takes effect only with a commit. This one attaches nothing, so the
      // picture shown stays.
      wl_surface_commit(surface_);
    }
    return;
  }
  ShmBuffer& buffer = buffers_->at(index);
  const PixelView whole{buffer.row(0), buffer.width(), buffer.height(), buffer.width()};
  // The frame goes first, then the content into its own part of the same buffer.
  painter_.Paint(whole, layout_, scale_);
  paint(SubView(whole, layout_.content, scale_), scale_);
  // With the buffer it fits: a buffer's size must be a multiple of the
  // scale it is committed with.
  if (committed_scale_ != scale_) {
    // Sent only on a change; a new surface already has scale 1, which committed_scale_ starts
    // from.
    wl_surface_set_buffer_scale(surface_, scale_);
    committed_scale_ = scale_;
  }
  buffer.Attach(surface_);
  // Surface coordinates: the whole window, whatever the buffer scale.
  wl_surface_damage(surface_, 0, 0, layout_.width, layout_.height);
  // Applies scale, buffer and damage together, so no half-changed state is shown.
  wl_surface_commit(surface_);
  // Cleared only here, so an early return or an exception while painting leaves the work to be
  // done.
  dirty_ = false;
}

}  // namespace zelvar::platform
