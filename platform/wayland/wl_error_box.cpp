#include "platform/wayland/wl_error_box.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <optional>
#include <vector>

#include "platform/error_box_layout.h"
#include "platform/wayland/raster/pixel_view.h"
#include "platform/wayland/raster/raster_font.h"
#include "platform/wayland/wayland_platform.h"
#include "platform/wayland/wl_connection.h"
#include "platform/wayland/wl_fixed_toplevel.h"
#include "platform/wayland/wl_pointer_cursor.h"

namespace zelvar::platform {
namespace {

// Where the compositor tells no output's size.
constexpr int kFallbackScreenWidth = 1024;
constexpr int kFallbackScreenHeight = 768;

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
  void Paint(const PixelView& target, int scale);

  WaylandPlatform& platform_;
  WlConnection& connection_;
  ScaledFont font_;
  ErrorBoxLayout layout_;
  WlPointerCursor cursor_;
  WlFixedToplevel toplevel_;
  bool dismissed_ = false;
  bool pressed_ = false;  // the left button went down over OK
  double pointer_x_ = -1;
  double pointer_y_ = -1;
};

ErrorBoxLayout LayOut(const std::string& text, ScaledFont& fonts, const WlConnection& connection) {
  RasterFont& font = fonts.At(1);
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
      cursor_(connection_.compositor(), connection_.shm()),
      toplevel_(connection_, caption, layout_.width, layout_.height, kErrorBoxFace) {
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

void WlErrorBox::HandleInput(const WlInputEvent& surface_event) {
  // Positions relative to the box's own area; the frame keeps what is its
  // own.
  const std::optional<WlInputEvent> content = toplevel_.ToContent(surface_event);
  if (!content) return;
  const WlInputEvent& event = *content;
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
    // The compositor's close request or the drawn close control: as OK.
    dismissed_ = true;
    return;
  }
  // The box never changes once painted: it is painted again only when a
  // configure asks for a commit or it comes onto an output of another scale,
  // into a buffer the compositor has let go of.
  toplevel_.Present([this](const PixelView& target, int scale) { Paint(target, scale); });
}

void WlErrorBox::Paint(const PixelView& target, int scale) {
  // Laid out in surface pixels at scale 1; drawn with the font at `scale`
  // times the height on the same grid enlarged.
  RasterFont& font = font_.At(scale);
  const PixelRect all = PixelRect::FromEdges(0, 0, target.width, target.height);
  FillBox(target, all, kErrorBoxFace);
  int top = kErrorBoxMargin;
  for (const std::string& line : layout_.lines) {
    font.Draw(target, all, kErrorBoxMargin * scale, top * scale, line, kErrorBoxInk);
    top += font_.At(1).LineHeight();
  }
  // The button: a frame one surface pixel wide with its label centred.
  const PixelRect button = PixelRect::FromEdges(layout_.button_x * scale, layout_.button_y * scale,
                                                (layout_.button_x + kErrorBoxButtonWidth) * scale,
                                                (layout_.button_y + kErrorBoxButtonHeight) * scale);
  FillBox(target, PixelRect::FromEdges(button.left, button.top, button.right(), button.top + scale),
          kErrorBoxEdge);
  FillBox(
      target,
      PixelRect::FromEdges(button.left, button.bottom() - scale, button.right(), button.bottom()),
      kErrorBoxEdge);
  FillBox(target,
          PixelRect::FromEdges(button.left, button.top, button.left + scale, button.bottom()),
          kErrorBoxEdge);
  FillBox(target,
          PixelRect::FromEdges(button.right() - scale, button.top, button.right(), button.bottom()),
          kErrorBoxEdge);
  const std::string label = "OK";
  font.Draw(target, all, button.left + (button.right() - button.left - font.Measure(label)) / 2,
            button.top + (button.bottom() - button.top - font.LineHeight()) / 2, label,
            kErrorBoxInk);
}

}  // namespace

void ShowWlErrorBox(WaylandPlatform& platform, const std::string& caption,
                    const std::string& text) {
  WlErrorBox box(platform, caption, text);
  platform.RunModal([&box] { return box.dismissed(); });
}

}  // namespace zelvar::platform
