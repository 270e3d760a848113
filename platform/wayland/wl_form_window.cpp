#include "platform/wayland/wl_form_window.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/linux/desktop_style.h"
#include "platform/linux/open_address.h"
#include "platform/wayland/raster/form_pointer.h"
#include "platform/wayland/raster/form_raster.h"
#include "platform/wayland/wayland_platform.h"
#include "platform/wayland/wl_connection.h"
#include "platform/wayland/wl_pointer_cursor.h"
#include "platform/wayland/wl_shm_buffer.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace zelvar::platform {
namespace {

// The desktop entry's name: desktops find the window's icon and name by it.
constexpr const char* kAppId = "zelvar";

// The compositor draws the frame, if any, and does not tell its width, so
// the outer width assumes the classic 3-pixel dialog frame, as on X11: the
// labels then sit where they do there.
constexpr int kAssumedFrameSide = 3;

// Two buffers: one the compositor shows, one to paint a change into.
constexpr int kBuffers = 2;

// Listeners only record what the compositor said; the window acts on it
// after the dispatch (AfterDispatch), where the loop reports errors.
//
// On an output of scale s the window is painted at s times its size with
// buffer scale s, so the compositor enlarges nothing and the text stays
// sharp. Its scale is the largest of the outputs it is on, and before the
// compositor says where it is, the largest of all outputs.
class WlFormWindow final : public FormWindow, public WlSurfaceHandler, public WlLoopClient {
 public:
  WlFormWindow(WaylandPlatform& platform, const FormDefinition& definition);
  ~WlFormWindow() override;
  WlFormWindow(const WlFormWindow&) = delete;
  WlFormWindow& operator=(const WlFormWindow&) = delete;

  int Width() override { return raster_.Width() + 2 * kAssumedFrameSide; }
  Control& AddImage(const Image& picture, int left, int top) override {
    return raster_.AddImage(picture, left, top);
  }
  Label& AddLabel(const std::string& caption, const FontSpec& font, int left, int top) override {
    return raster_.AddLabel(caption, font, left, top);
  }
  void Show() override;
  void OpenAddress(const std::string& address) override { OpenWithDesktop(address); }

  void HandleInput(const WlInputEvent& event) override;
  void AfterDispatch() override;

 private:
  static void Configure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void ToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
  static void ToplevelClose(void* data, xdg_toplevel*);
  static void ToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
  static void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
  static void FrameDone(void* data, wl_callback* callback, std::uint32_t);
  static void SurfaceEnter(void* data, wl_surface*, wl_output* output);
  static void SurfaceLeave(void* data, wl_surface*, wl_output* output);

  // Paints and commits when there is something new to show and the
  // compositor has configured the window. With both buffers still with the
  // compositor it asks for a frame callback, by which one comes back, and
  // tries again after it.
  void Present();
  void ShowPointer(PointerShape shape);
  // The scale the window should be painted at now.
  int WantedScale() const;

  WaylandPlatform& platform_;
  WlConnection& connection_;
  FormRaster raster_;
  FormPointer pointer_{raster_};
  int scale_ = 1;
  std::unique_ptr<ShmBufferSet> buffers_;  // at the window's size times scale_
  std::vector<wl_output*> entered_;        // the outputs the window is on
  WlPointerCursor cursor_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdg_surface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  wl_callback* frame_ = nullptr;
  bool shown_ = false;
  bool configured_ = false;
  bool dirty_ = true;
  bool close_requested_ = false;
  std::uint32_t enter_serial_ = 0;
  std::optional<PointerShape> shape_;  // what the pointer shows now; unknown outside
};

WlFormWindow::WlFormWindow(WaylandPlatform& platform, const FormDefinition& definition)
    : platform_(platform),
      connection_(platform.connection()),
      raster_(definition.client_width, definition.client_height, ResolveColour(definition.colour)),
      scale_(connection_.LargestScale()),
      buffers_(std::make_unique<ShmBufferSet>(connection_.shm(), definition.client_width * scale_,
                                              definition.client_height * scale_, kBuffers)),
      cursor_(connection_.compositor(), connection_.shm()) {
  WlConnection& connection = connection_;
  if (connection.wm_base() == nullptr) {
    throw std::runtime_error("the Wayland compositor offers no xdg-shell for windows");
  }
  surface_ = wl_compositor_create_surface(connection.compositor());
  static constexpr wl_surface_listener kSurfaceOutputs = {.enter = SurfaceEnter,
                                                          .leave = SurfaceLeave};
  wl_surface_add_listener(surface_, &kSurfaceOutputs, this);
  wl_surface_set_buffer_scale(surface_, scale_);
  xdg_surface_ = xdg_wm_base_get_xdg_surface(connection.wm_base(), surface_);
  static constexpr xdg_surface_listener kSurface = {.configure = Configure};
  xdg_surface_add_listener(xdg_surface_, &kSurface, this);
  toplevel_ = xdg_surface_get_toplevel(xdg_surface_);
  static constexpr xdg_toplevel_listener kToplevel = {.configure = ToplevelConfigure,
                                                      .close = ToplevelClose,
                                                      .configure_bounds = ToplevelBounds,
                                                      .wm_capabilities = ToplevelCapabilities};
  xdg_toplevel_add_listener(toplevel_, &kToplevel, this);
  xdg_toplevel_set_title(toplevel_, definition.caption.c_str());
  xdg_toplevel_set_app_id(toplevel_, kAppId);
  // The user cannot resize it.
  xdg_toplevel_set_min_size(toplevel_, definition.client_width, definition.client_height);
  xdg_toplevel_set_max_size(toplevel_, definition.client_width, definition.client_height);
  if (connection.decoration_manager() != nullptr) {
    decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(
        connection.decoration_manager(), toplevel_);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  raster_.SetOnChange([this] { dirty_ = true; });
  connection_.AddSurfaceHandler(surface_, this);
  platform_.AddLoopClient(this);
}

WlFormWindow::~WlFormWindow() {
  platform_.RemoveLoopClient(this);
  connection_.RemoveSurfaceHandler(surface_);
  if (frame_ != nullptr) wl_callback_destroy(frame_);
  if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(xdg_surface_);
  wl_surface_destroy(surface_);
  connection_.Flush();
}

void WlFormWindow::Show() {
  if (shown_) return;
  shown_ = true;
  // The first commit carries no buffer: it asks the compositor for the
  // first configure, after which the window may show its pixels.
  wl_surface_commit(surface_);
  connection_.Flush();
}

void WlFormWindow::Configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto& self = *static_cast<WlFormWindow*>(data);
  xdg_surface_ack_configure(surface, serial);
  self.configured_ = true;
  // Every configure wants a commit in reply, even when nothing changed.
  self.dirty_ = true;
}

void WlFormWindow::ToplevelClose(void* data, xdg_toplevel*) {
  static_cast<WlFormWindow*>(data)->close_requested_ = true;
}

void WlFormWindow::FrameDone(void* data, wl_callback* callback, std::uint32_t) {
  wl_callback_destroy(callback);
  static_cast<WlFormWindow*>(data)->frame_ = nullptr;
}

void WlFormWindow::SurfaceEnter(void* data, wl_surface*, wl_output* output) {
  static_cast<WlFormWindow*>(data)->entered_.push_back(output);
}

void WlFormWindow::SurfaceLeave(void* data, wl_surface*, wl_output* output) {
  std::erase(static_cast<WlFormWindow*>(data)->entered_, output);
}

int WlFormWindow::WantedScale() const {
  int wanted = 0;
  for (wl_output* output : entered_) {
    if (const WlOutput* known = connection_.FindOutput(output)) {
      wanted = std::max(wanted, known->scale);
    }
  }
  // Nowhere yet (or only on outputs now gone): keep the current scale.
  return wanted > 0 ? wanted : scale_;
}

void WlFormWindow::AfterDispatch() {
  if (close_requested_) {
    // The main window: closing it ends the loop, and with it the program.
    close_requested_ = false;
    platform_.Terminate();
    return;
  }
  Present();
}

void WlFormWindow::Present() {
  if (const int wanted = WantedScale(); wanted != scale_) {
    // Buffers the compositor still shows may go: it keeps its own mapping
    // of their memory until the next commit replaces them.
    scale_ = wanted;
    buffers_ = std::make_unique<ShmBufferSet>(connection_.shm(), raster_.Width() * scale_,
                                              raster_.Height() * scale_, kBuffers);
    wl_surface_set_buffer_scale(surface_, scale_);
    dirty_ = true;
  }
  if (!shown_ || !configured_ || !dirty_) return;
  const int index = buffers_->AcquireFree(nullptr);
  if (index < 0) {
    // Both buffers are with the compositor; one comes back by the next frame.
    if (frame_ == nullptr) {
      frame_ = wl_surface_frame(surface_);
      static constexpr wl_callback_listener kFrame = {.done = FrameDone};
      wl_callback_add_listener(frame_, &kFrame, this);
      wl_surface_commit(surface_);
    }
    return;
  }
  ShmBuffer& buffer = buffers_->at(index);
  raster_.Paint(PixelView{buffer.row(0), buffer.width(), buffer.height(), buffer.width()}, scale_);
  buffer.Attach(surface_);
  wl_surface_damage(surface_, 0, 0, raster_.Width(), raster_.Height());
  wl_surface_commit(surface_);
  dirty_ = false;
}

void WlFormWindow::ShowPointer(PointerShape shape) {
  if (shape_ == shape) return;
  shape_ = shape;
  cursor_.Show(connection_.pointer(), enter_serial_, shape);
}

void WlFormWindow::HandleInput(const WlInputEvent& event) {
  switch (event.kind) {
    case WlInputEvent::Kind::PointerEnter:
      enter_serial_ = event.serial;
      shape_.reset();  // the compositor showed its own pointer on the way in
      ShowPointer(pointer_.MoveTo(event.x, event.y));
      break;
    case WlInputEvent::Kind::PointerMotion:
      ShowPointer(pointer_.MoveTo(event.x, event.y));
      break;
    case WlInputEvent::Kind::PointerLeave:
      pointer_.Leave();
      shape_.reset();
      break;
    case WlInputEvent::Kind::PointerButton:
      if (event.button != BTN_LEFT) break;
      if (event.pressed) {
        pointer_.Press();
      } else {
        pointer_.Release();
      }
      break;
    default:
      break;  // no key does anything here beyond the compositor's own commands
  }
}

}  // namespace

std::unique_ptr<FormWindow> CreateWlFormWindow(WaylandPlatform& platform,
                                               const FormDefinition& definition) {
  return std::make_unique<WlFormWindow>(platform, definition);
}

}  // namespace zelvar::platform
