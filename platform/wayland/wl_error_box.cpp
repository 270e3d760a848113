#include "platform/wayland/wl_error_box.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <stdexcept>
#include <vector>

#include "platform/error_box_layout.h"
#include "platform/wayland/raster/pixel_view.h"
#include "platform/wayland/raster/raster_font.h"
#include "platform/wayland/wayland_platform.h"
#include "platform/wayland/wl_connection.h"
#include "platform/wayland/wl_pointer_cursor.h"
#include "platform/wayland/wl_shm_buffer.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace zelvar::platform {
namespace {

constexpr const char* kAppId = "zelvar";
constexpr int kMargin = kErrorBoxMargin;
constexpr int kButtonWidth = kErrorBoxButtonWidth;
constexpr int kButtonHeight = kErrorBoxButtonHeight;
constexpr Rgb kFace = kErrorBoxFace;
constexpr Rgb kInk = kErrorBoxInk;
constexpr Rgb kEdge = kErrorBoxEdge;
// Where the compositor tells no output's size.
constexpr int kFallbackScreenWidth = 1024;
constexpr int kFallbackScreenHeight = 768;

void Fill(const PixelView& target, const PixelBox& area, Rgb colour) {
  const PixelBox box = area.Intersect(PixelBox{0, 0, target.width, target.height});
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) target.At(x, y) = colour;
  }
}

// Listeners only record; the box acts after the dispatch (AfterDispatch).
class WlErrorBox final : public WlSurfaceHandler, public WlLoopClient {
 public:
  WlErrorBox(WaylandPlatform& platform, const std::string& caption, const std::string& text);
  ~WlErrorBox();
  WlErrorBox(const WlErrorBox&) = delete;
  WlErrorBox& operator=(const WlErrorBox&) = delete;

  bool dismissed() const { return dismissed_; }
  void HandleInput(const WlInputEvent& event) override;
  void AfterDispatch() override;

 private:
  static void Configure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void ToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
  static void ToplevelClose(void* data, xdg_toplevel*);
  static void ToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
  static void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
  static void FrameDone(void* data, wl_callback* callback, std::uint32_t);

  bool OverButton(double x, double y) const;
  void Paint(const PixelView& target);
  void Present();

  WaylandPlatform& platform_;
  WlConnection& connection_;
  RasterFont font_;
  ErrorBoxLayout layout_;
  ShmBufferSet buffers_;
  WlPointerCursor cursor_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdg_surface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  wl_callback* frame_ = nullptr;
  bool configured_ = false;
  bool dirty_ = true;
  bool close_requested_ = false;
  bool dismissed_ = false;
  bool pressed_ = false;  // the left button went down over OK
  double pointer_x_ = -1;
  double pointer_y_ = -1;
};

ErrorBoxLayout LayOut(const std::string& text, RasterFont& font, const WlConnection& connection) {
  // The compositor places the box; only its size comes from here, for the
  // first output, where compositors put new windows.
  int screen_width = kFallbackScreenWidth;
  int screen_height = kFallbackScreenHeight;
  if (!connection.outputs().empty() && connection.outputs().front()->width > 0) {
    screen_width = connection.outputs().front()->width;
    screen_height = connection.outputs().front()->height;
  }
  return LayOutErrorBox(
      text, [&font](std::string_view part) { return font.Measure(part); }, font.LineHeight(),
      screen_width, screen_height);
}

WlErrorBox::WlErrorBox(WaylandPlatform& platform, const std::string& caption,
                       const std::string& text)
    : platform_(platform),
      connection_(platform.connection()),
      font_(ErrorBoxFont()),
      layout_(LayOut(text, font_, connection_)),
      buffers_(connection_.shm(), layout_.width, layout_.height, 2),
      cursor_(connection_.compositor(), connection_.shm()) {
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
  xdg_toplevel_set_title(toplevel_, caption.c_str());
  xdg_toplevel_set_app_id(toplevel_, kAppId);
  // A fixed size: tiling compositors float such a window.
  xdg_toplevel_set_min_size(toplevel_, layout_.width, layout_.height);
  xdg_toplevel_set_max_size(toplevel_, layout_.width, layout_.height);
  if (connection_.decoration_manager() != nullptr) {
    decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(
        connection_.decoration_manager(), toplevel_);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  connection_.AddSurfaceHandler(surface_, this);
  platform_.AddLoopClient(this);
  // The first commit carries no buffer: it asks for the first configure.
  wl_surface_commit(surface_);
  connection_.Flush();
}

WlErrorBox::~WlErrorBox() {
  platform_.RemoveLoopClient(this);
  connection_.RemoveSurfaceHandler(surface_);
  if (frame_ != nullptr) wl_callback_destroy(frame_);
  if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(xdg_surface_);
  wl_surface_destroy(surface_);
  connection_.Flush();
}

void WlErrorBox::Configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto& self = *static_cast<WlErrorBox*>(data);
  xdg_surface_ack_configure(surface, serial);
  self.configured_ = true;
  self.dirty_ = true;  // every configure wants a commit in reply
}

void WlErrorBox::ToplevelClose(void* data, xdg_toplevel*) {
  static_cast<WlErrorBox*>(data)->close_requested_ = true;
}

void WlErrorBox::FrameDone(void* data, wl_callback* callback, std::uint32_t) {
  wl_callback_destroy(callback);
  static_cast<WlErrorBox*>(data)->frame_ = nullptr;
}

bool WlErrorBox::OverButton(double x, double y) const {
  return x >= layout_.button_x && x < layout_.button_x + kButtonWidth && y >= layout_.button_y &&
         y < layout_.button_y + kButtonHeight;
}

void WlErrorBox::HandleInput(const WlInputEvent& event) {
  switch (event.kind) {
    case WlInputEvent::Kind::PointerEnter:
      cursor_.Show(connection_.pointer(), event.serial, PointerShape::Default);
      pointer_x_ = event.x;
      pointer_y_ = event.y;
      break;
    case WlInputEvent::Kind::PointerMotion:
      pointer_x_ = event.x;
      pointer_y_ = event.y;
      break;
    case WlInputEvent::Kind::PointerLeave:
      pointer_x_ = pointer_y_ = -1;
      pressed_ = false;
      break;
    case WlInputEvent::Kind::PointerButton:
      if (event.button != BTN_LEFT) break;
      if (event.pressed) {
        pressed_ = OverButton(pointer_x_, pointer_y_);
      } else {
        if (pressed_ && OverButton(pointer_x_, pointer_y_)) dismissed_ = true;
        pressed_ = false;
      }
      break;
    case WlInputEvent::Kind::Key:
      if (event.pressed && (event.keysym == XKB_KEY_Return || event.keysym == XKB_KEY_KP_Enter ||
                            event.keysym == XKB_KEY_Escape)) {
        dismissed_ = true;
      }
      break;
    default:
      break;
  }
}

void WlErrorBox::AfterDispatch() {
  if (close_requested_) {
    dismissed_ = true;
    return;
  }
  Present();
}

void WlErrorBox::Paint(const PixelView& target) {
  Fill(target, PixelBox{0, 0, target.width, target.height}, kFace);
  const PixelBox all{0, 0, target.width, target.height};
  int top = kMargin;
  for (const std::string& line : layout_.lines) {
    font_.Draw(target, all, kMargin, top, line, kInk);
    top += font_.LineHeight();
  }
  // The button: a one-pixel frame with its label centred.
  const int x = layout_.button_x;
  const int y = layout_.button_y;
  Fill(target, PixelBox{x, y, x + kButtonWidth, y + 1}, kEdge);
  Fill(target, PixelBox{x, y + kButtonHeight - 1, x + kButtonWidth, y + kButtonHeight}, kEdge);
  Fill(target, PixelBox{x, y, x + 1, y + kButtonHeight}, kEdge);
  Fill(target, PixelBox{x + kButtonWidth - 1, y, x + kButtonWidth, y + kButtonHeight}, kEdge);
  const std::string label = "OK";
  font_.Draw(target, all, x + (kButtonWidth - font_.Measure(label)) / 2,
             y + (kButtonHeight - font_.LineHeight()) / 2, label, kInk);
}

// The box never changes once painted: it is painted again only when a
// configure asks for a commit, into a buffer the compositor has let go of.
void WlErrorBox::Present() {
  if (!configured_ || !dirty_) return;
  const int index = buffers_.AcquireFree(nullptr);
  if (index < 0) {
    if (frame_ == nullptr) {
      frame_ = wl_surface_frame(surface_);
      static constexpr wl_callback_listener kFrame = {.done = FrameDone};
      wl_callback_add_listener(frame_, &kFrame, this);
      wl_surface_commit(surface_);
    }
    return;
  }
  ShmBuffer& buffer = buffers_.at(index);
  Paint(PixelView{buffer.row(0), buffer.width(), buffer.height(), buffer.width()});
  buffer.Attach(surface_);
  wl_surface_damage(surface_, 0, 0, buffer.width(), buffer.height());
  wl_surface_commit(surface_);
  dirty_ = false;
}

}  // namespace

void ShowWlErrorBox(WaylandPlatform& platform, const std::string& caption,
                    const std::string& text) {
  WlErrorBox box(platform, caption, text);
  platform.RunModal([&box] { return box.dismissed(); });
}

}  // namespace zelvar::platform
