#include "platform/wayland/wl_error_box.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <vector>

#include "platform/error_box_layout.h"
#include "platform/wayland/raster/pixel_view.h"
#include "platform/wayland/raster/raster_font.h"
#include "platform/wayland/wayland_platform.h"
#include "platform/wayland/wl_connection.h"
#include "platform/wayland/wl_fixed_toplevel.h"
#include "platform/wayland/wl_pointer_cursor.h"
#include "platform/wayland/wl_shm_buffer.h"

namespace zelvar::platform {
namespace {

// Where the compositor tells no output's size.
constexpr int kFallbackScreenWidth = 1024;
constexpr int kFallbackScreenHeight = 768;

void Fill(const PixelView& target, const PixelRect& area, Rgb colour) {
  const PixelRect box = area.Intersect(PixelRect{0, 0, target.width, target.height});
  for (int y = box.top; y < box.bottom(); ++y) {
    for (int x = box.left; x < box.right(); ++x) target.At(x, y) = colour;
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
  bool OverButton(double x, double y) const;
  void Paint(const PixelView& target);

  WaylandPlatform& platform_;
  WlConnection& connection_;
  RasterFont font_;
  ErrorBoxLayout layout_;
  ShmBufferSet buffers_;
  WlPointerCursor cursor_;
  WlFixedToplevel toplevel_;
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
      cursor_(connection_.compositor(), connection_.shm()),
      toplevel_(connection_, caption, layout_.width, layout_.height) {
  connection_.AddSurfaceHandler(toplevel_.surface(), this);
  platform_.AddLoopClient(this);
  toplevel_.CommitFirst();
}

WlErrorBox::~WlErrorBox() {
  platform_.RemoveLoopClient(this);
  connection_.RemoveSurfaceHandler(toplevel_.surface());
}

bool WlErrorBox::OverButton(double x, double y) const {
  return x >= layout_.button_x && x < layout_.button_x + kErrorBoxButtonWidth &&
         y >= layout_.button_y && y < layout_.button_y + kErrorBoxButtonHeight;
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
  if (toplevel_.close_requested()) {
    dismissed_ = true;
    return;
  }
  // The box never changes once painted: it is painted again only when a
  // configure asks for a commit, into a buffer the compositor has let go of.
  toplevel_.Present(buffers_, [this](const PixelView& target) { Paint(target); });
}

void WlErrorBox::Paint(const PixelView& target) {
  Fill(target, PixelRect{0, 0, target.width, target.height}, kErrorBoxFace);
  const PixelRect all{0, 0, target.width, target.height};
  int top = kErrorBoxMargin;
  for (const std::string& line : layout_.lines) {
    font_.Draw(target, all, kErrorBoxMargin, top, line, kErrorBoxInk);
    top += font_.LineHeight();
  }
  // The button: a one-pixel frame with its label centred.
  const int x = layout_.button_x;
  const int y = layout_.button_y;
  Fill(target, PixelRect{x, y, kErrorBoxButtonWidth, 1}, kErrorBoxEdge);
  Fill(target, PixelRect{x, y + kErrorBoxButtonHeight - 1, kErrorBoxButtonWidth, 1}, kErrorBoxEdge);
  Fill(target, PixelRect{x, y, 1, kErrorBoxButtonHeight}, kErrorBoxEdge);
  Fill(target, PixelRect{x + kErrorBoxButtonWidth - 1, y, 1, kErrorBoxButtonHeight}, kErrorBoxEdge);
  const std::string label = "OK";
  font_.Draw(target, all, x + (kErrorBoxButtonWidth - font_.Measure(label)) / 2,
             y + (kErrorBoxButtonHeight - font_.LineHeight()) / 2, label, kErrorBoxInk);
}

}  // namespace

void ShowWlErrorBox(WaylandPlatform& platform, const std::string& caption,
                    const std::string& text) {
  WlErrorBox box(platform, caption, text);
  platform.RunModal([&box] { return box.dismissed(); });
}

}  // namespace zelvar::platform
