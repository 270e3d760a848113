#include "platform/wayland/wl_form_window.h"

#include <linux/input-event-codes.h>

#include <optional>
#include <string>

#include "platform/linux/desktop_style.h"
#include "platform/linux/open_address.h"
#include "platform/wayland/raster/form_pointer.h"
#include "platform/wayland/raster/form_raster.h"
#include "platform/wayland/wayland_platform.h"
#include "platform/wayland/wl_connection.h"
#include "platform/wayland/wl_fixed_toplevel.h"
#include "platform/wayland/wl_pointer_cursor.h"

namespace zelvar::platform {
namespace {

// The compositor draws the frame, if any, and does not tell its width, so
// the outer width assumes the classic 3-pixel dialog frame, as on X11: the
// labels then sit where they do there.
constexpr int kAssumedFrameSide = 3;

// Listeners only record what the compositor said; the window acts on it
// after the dispatch (AfterDispatch), where the loop reports errors.
//
// On an output of scale s the window is painted at s times its size with
// buffer scale s (WlFixedToplevel picks s), so the compositor enlarges
// nothing and the text stays sharp.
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
  // Paints and commits when there is something new to show and the
  // compositor has configured the window.
  void Present();
  void ShowPointer(PointerShape shape);

  WaylandPlatform& platform_;
  WlConnection& connection_;
  FormRaster raster_;
  FormPointer pointer_{raster_};
  WlPointerCursor cursor_;
  WlFixedToplevel toplevel_;
  bool shown_ = false;
  std::uint32_t enter_serial_ = 0;
  std::optional<PointerShape> shape_;  // what the pointer shows now; unknown outside
};

WlFormWindow::WlFormWindow(WaylandPlatform& platform, const FormDefinition& definition)
    : platform_(platform),
      connection_(platform.connection()),
      raster_(definition.client_width, definition.client_height, ResolveColour(definition.colour)),
      cursor_(connection_.compositor(), connection_.shm()),
      toplevel_(connection_, definition.caption, definition.client_width, definition.client_height,
                ResolveColour(definition.colour)) {
  raster_.SetOnChange([this] { toplevel_.MarkDirty(); });
  connection_.AddSurfaceHandler(toplevel_.surface(), this);
  platform_.AddLoopClient(this);
}

WlFormWindow::~WlFormWindow() {
  platform_.RemoveLoopClient(this);
  connection_.RemoveSurfaceHandler(toplevel_.surface());
}

void WlFormWindow::Show() {
  if (shown_) return;
  shown_ = true;
  toplevel_.CommitFirst();
}

void WlFormWindow::AfterDispatch() {
  if (toplevel_.close_requested()) {
    // The main window: closing it (the compositor's close request or the
    // drawn close control) ends the loop, and with it the program.
    toplevel_.ClearCloseRequest();
    platform_.Terminate();
    return;
  }
  Present();
}

void WlFormWindow::Present() {
  if (!shown_) return;
  toplevel_.Present([this](const PixelView& target, int scale) { raster_.Paint(target, scale); });
}

void WlFormWindow::ShowPointer(PointerShape shape) {
  if (shape_ == shape) return;
  shape_ = shape;
  cursor_.Show(connection_.pointer(), enter_serial_, shape);
}

void WlFormWindow::HandleInput(const WlInputEvent& surface_event) {
  // Positions relative to the client area; the frame keeps what is its own.
  const std::optional<WlInputEvent> content = toplevel_.ToContent(surface_event);
  if (!content) return;
  const WlInputEvent& event = *content;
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
