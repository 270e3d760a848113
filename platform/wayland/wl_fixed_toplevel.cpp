#include "platform/wayland/wl_fixed_toplevel.h"

#include <stdexcept>

#include "platform/wayland/raster/pixel_view.h"
#include "platform/wayland/wl_connection.h"
#include "platform/wayland/wl_shm_buffer.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace zelvar::platform {
namespace {

// The desktop entry's name: desktops find the window's icon and name by it.
constexpr const char* kAppId = "zelvar";

}  // namespace

WlFixedToplevel::WlFixedToplevel(WlConnection& connection, const std::string& title, int width,
                                 int height)
    : connection_(connection), width_(width), height_(height) {
  if (connection_.wm_base() == nullptr) {
    throw std::runtime_error("the Wayland compositor offers no xdg-shell for windows");
  }
  surface_ = wl_compositor_create_surface(connection_.compositor());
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
  // The user cannot resize it, and tiling compositors float it.
  xdg_toplevel_set_min_size(toplevel_, width_, height_);
  xdg_toplevel_set_max_size(toplevel_, width_, height_);
  if (connection_.decoration_manager() != nullptr) {
    decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(
        connection_.decoration_manager(), toplevel_);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
}

WlFixedToplevel::~WlFixedToplevel() {
  if (frame_ != nullptr) wl_callback_destroy(frame_);
  if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(xdg_surface_);
  wl_surface_destroy(surface_);
  connection_.Flush();
}

void WlFixedToplevel::CommitFirst() {
  wl_surface_commit(surface_);
  connection_.Flush();
}

void WlFixedToplevel::Configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto& self = *static_cast<WlFixedToplevel*>(data);
  xdg_surface_ack_configure(surface, serial);
  self.configured_ = true;
  // Every configure wants a commit in reply, even when nothing changed.
  self.dirty_ = true;
}

void WlFixedToplevel::ToplevelClose(void* data, xdg_toplevel*) {
  static_cast<WlFixedToplevel*>(data)->close_requested_ = true;
}

void WlFixedToplevel::FrameDone(void* data, wl_callback* callback, std::uint32_t) {
  wl_callback_destroy(callback);
  static_cast<WlFixedToplevel*>(data)->frame_ = nullptr;
}

void WlFixedToplevel::Present(ShmBufferSet& buffers,
                              const std::function<void(const PixelView&)>& paint) {
  if (!configured_ || !dirty_) return;
  const int index = buffers.AcquireFree(nullptr);
  if (index < 0 && buffers.size() == 0 && buffers.failure()) {
    throw std::runtime_error(*buffers.failure());
  }
  if (index < 0) {
    if (frame_ == nullptr) {
      frame_ = wl_surface_frame(surface_);
      static constexpr wl_callback_listener kFrame = {.done = FrameDone};
      wl_callback_add_listener(frame_, &kFrame, this);
      wl_surface_commit(surface_);
    }
    return;
  }
  ShmBuffer& buffer = buffers.at(index);
  paint(PixelView{buffer.row(0), buffer.width(), buffer.height(), buffer.width()});
  buffer.Attach(surface_);
  // Surface coordinates: the whole window, whatever the buffer scale.
  wl_surface_damage(surface_, 0, 0, width_, height_);
  wl_surface_commit(surface_);
  dirty_ = false;
}

}  // namespace zelvar::platform
