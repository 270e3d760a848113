#pragma once
// A framed top-level window of fixed content size on Wayland, as the About
// window and the error box use it: wl_surface, xdg_surface and xdg_toplevel,
// the title and app id, minimum = maximum size (so tiling compositors float
// it), the configure handshake and the frame callback that waits for a free
// buffer. Its frame: server-side decorations where the compositor offers and
// grants them and is no kiosk (one that maximizes the window unasked draws
// no frame however it answers), else a title bar with the caption and a
// close control drawn in the window (a press on the bar moves the window, a click on the close
// control asks to close as the compositor's close request does). A size the
// compositor imposes (a kiosk, a maximise) gets the content centred on the
// background. On outputs of scale s it paints at s times its size with
// buffer scale s, so the compositor enlarges nothing: s is the largest scale
// of the outputs it is on, and before the compositor says where it is, the
// largest of all outputs. What the content shows and how it answers input
// stay with its owner.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/wayland/raster/window_frame.h"
#include "platform/wayland/wl_connection.h"

struct wl_array;
struct wl_callback;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace zelvar::platform {

class ShmBufferSet;
struct PixelView;

// Listeners only record what the compositor said; the owner acts on it
// after the dispatch. The object stays where it was made (the compositor's
// listeners point at it).
class WlFixedToplevel final {
 public:
  // Content of `width` x `height` in surface coordinates on `background`.
  // Throws std::runtime_error when the compositor offers no xdg-shell.
  WlFixedToplevel(WlConnection& connection, const std::string& title, int width, int height,
                  Rgb background);
  ~WlFixedToplevel();
  WlFixedToplevel(const WlFixedToplevel&) = delete;
  WlFixedToplevel& operator=(const WlFixedToplevel&) = delete;

  wl_surface* surface() const { return surface_; }
  // Whether the window draws its own title bar (the compositor draws none).
  bool draws_title_bar() const { return layout_.title_bar; }

  // The first commit carries no buffer: it asks the compositor for the
  // first configure, after which the window may show its pixels.
  void CommitFirst();
  // Something new to show: the next Present paints.
  void MarkDirty() { dirty_ = true; }
  // The compositor's close request, or a click on the drawn close control.
  bool close_requested() const { return close_requested_; }
  void ClearCloseRequest() { close_requested_ = false; }

  // The pointer events of the surface as the content sees them, positions
  // relative to the content's top-left corner (outside it over the frame
  // and the background); none for a button the frame takes (a press on the
  // title bar or the close control, and its release) nor for Alt+F4, which
  // asks to close as the compositor's close request does. Other events pass
  // unchanged.
  std::optional<WlInputEvent> ToContent(const WlInputEvent& event);

  // Paints the frame and, through `paint`, the content (a view of exactly
  // the content's pixels at `scale`, buffer pixels per surface pixel) into a
  // free buffer and commits it,
  // when the compositor has configured the window and there is something new
  // to show. With every buffer still with the compositor it asks for a
  // frame callback, by which one comes back; call again after the next
  // dispatch.
  void Present(const std::function<void(const PixelView&, int scale)>& paint);

 private:
  static void Configure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                                wl_array*);
  static void ToplevelClose(void* data, xdg_toplevel*);
  static void ToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
  static void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
  static void DecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode);
  static void FrameDone(void* data, wl_callback* callback, std::uint32_t);
  static void SurfaceEnter(void* data, wl_surface*, wl_output* output);
  static void SurfaceLeave(void* data, wl_surface*, wl_output* output);

  // The scale to paint at now.
  int WantedScale() const;

  // The size limits for a window with or without the drawn title bar.
  void SetSizeLimits(bool title_bar);

  WlConnection& connection_;
  int content_width_;
  int content_height_;
  FramePainter painter_;
  FrameLayout layout_;
  int scale_ = 1;
  int committed_scale_ = 1;                // the surface's buffer scale
  std::vector<wl_output*> entered_;        // the outputs the window is on
  std::unique_ptr<ShmBufferSet> buffers_;  // at the layout's size times scale_
  wl_surface* surface_ = nullptr;
  xdg_surface* xdg_surface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  wl_callback* frame_ = nullptr;
  // What the compositor said since the last xdg_surface.configure, applied
  // by it: the size (0: the window's choice) and who draws the frame.
  int pending_width_ = 0;
  int pending_height_ = 0;
  bool pending_title_bar_ = false;
  // The compositor has maximized the window or made it full screen unasked.
  bool imposed_size_ = false;
  bool configured_ = false;
  bool dirty_ = true;
  bool close_requested_ = false;
  // Where the pointer is on the surface, and whether the frame took the
  // left button's press (and so takes its release).
  double pointer_x_ = -1;
  double pointer_y_ = -1;
  bool frame_press_ = false;
  bool close_pressed_ = false;
};

}  // namespace zelvar::platform
