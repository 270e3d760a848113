#pragma once
// A framed top-level dialog window with picture and label controls: what the
// About window needs of the platform.
//
// Every FormWindow has a fixed frame with a title bar and a close box only (no
// minimise or maximise box, as far as the window manager honours the request);
// the user cannot resize it. It is centred on the screen when first shown.
// It is the application's main window: closing it ends Platform::Run() at
// once, with nothing asked or written.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/image.h"

namespace zelvar::platform {

// Colours that the system names and each backend resolves to its own values.
enum class SystemColour : std::uint8_t {
  ButtonFace,  // the face of push buttons and the background of dialogs
  WindowText,  // text on a window's background
};

// A colour as a form definition gives it: a named system colour or a fixed
// 24-bit value.
struct Colour {
  static constexpr Colour System(SystemColour name) { return Colour{true, name, 0}; }
  static constexpr Colour Fixed(Rgb rgb) { return Colour{false, SystemColour::ButtonFace, rgb}; }
  bool operator==(const Colour&) const = default;

  bool is_system = false;
  SystemColour system = SystemColour::ButtonFace;  // read only when is_system
  Rgb rgb = 0;                                     // read only when !is_system
};

// The pointer shown while it is over a control.
enum class PointerShape : std::uint8_t { Default, HandPoint };

struct FontSpec {
  std::string face = "Arial";
  int height_px = 16;  // character height without internal leading
  bool bold = true;
  Colour colour = Colour::System(SystemColour::WindowText);
};

struct FormDefinition {
  std::string caption;  // the title bar text
  int client_width = 0;
  int client_height = 0;
  Colour colour = Colour::System(SystemColour::ButtonFace);  // fills the client area
  // A whole .ico file; every image in it becomes one of the window's icons.
  // Empty: the window has no icon of its own.
  std::span<const unsigned char> icon;
};

// A picture or label inside a FormWindow, sized to its content. Positions are
// client coordinates; the control may stick out of the client area, and is
// then cut off at its edges.
class Control {
 public:
  virtual ~Control() = default;
  virtual int Left() = 0;
  virtual int Top() = 0;
  virtual int Width() = 0;
  virtual int Height() = 0;
  virtual void SetLeft(int left) = 0;
  virtual void SetCursor(PointerShape cursor) = 0;
  // A click: the left button pressed over the control and released over it.
  // Other controls and the background never see it.
  virtual void SetOnClick(std::function<void()> handler) = 0;
};

// One line of left-justified text on the window's background.
class Label : public Control {
 public:
  virtual std::string Caption() = 0;
  // Refits the width and height to the new text at once; the left edge stays.
  virtual void SetCaption(const std::string& caption) = 0;
};

class FormWindow {
 public:
  virtual ~FormWindow() = default;
  // Outer width in pixels, frame included.
  virtual int Width() = 0;
  // Controls are painted in the order they were added; the window owns them.
  virtual Control& AddImage(const Image& picture, int left, int top) = 0;
  virtual Label& AddLabel(const std::string& caption, const FontSpec& font, int left, int top) = 0;
  // Puts the window on screen, centred; the loop in Platform::Run() then
  // paints it and delivers its clicks.
  virtual void Show() = 0;
  // Asks the desktop to open `address` with the user's handler for its
  // scheme (ShellExecuteA(this window, "open", address, null, null,
  // SW_SHOWMAXIMIZED)). Returns without waiting for the handler; a request
  // that fails changes nothing and reports nothing.
  virtual void OpenAddress(const std::string& address) = 0;
};

}  // namespace zelvar::platform
