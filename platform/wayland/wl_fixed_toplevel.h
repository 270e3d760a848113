#pragma once
// A framed top-level window of fixed size on Wayland, as the About window
// and the error box use it: wl_surface, xdg_surface and xdg_toplevel, the
// title and app id, minimum = maximum size (so tiling compositors float it),
// server-side decorations where the compositor offers them, the configure
// handshake and the frame callback that waits for a free buffer. What the
// window shows, how it answers input and at which buffer scale it paints
// stay with its owner.

#include <cstdint>
#include <functional>
#include <string>

struct wl_array;
struct wl_callback;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace zelvar::platform {

class ShmBufferSet;
class WlConnection;
struct PixelView;

// Listeners only record what the compositor said; the owner acts on it
// after the dispatch. The object stays where it was made (the compositor's
// listeners point at it).
class WlFixedToplevel final {
 public:
  // `width` x `height` in surface coordinates. Throws std::runtime_error
  // when the compositor offers no xdg-shell.
  WlFixedToplevel(WlConnection& connection, const std::string& title, int width, int height);
  ~WlFixedToplevel();
  WlFixedToplevel(const WlFixedToplevel&) = delete;
  WlFixedToplevel& operator=(const WlFixedToplevel&) = delete;

  wl_surface* surface() const { return surface_; }

  // The first commit carries no buffer: it asks the compositor for the
  // first configure, after which the window may show its pixels.
  void CommitFirst();
  // Something new to show: the next Present paints.
  void MarkDirty() { dirty_ = true; }
  bool close_requested() const { return close_requested_; }
  void ClearCloseRequest() { close_requested_ = false; }

  // Paints into a free buffer of `buffers` and commits it, when the
  // compositor has configured the window and there is something new to
  // show. With every buffer still with the compositor it asks for a frame
  // callback, by which one comes back; call again after the next dispatch.
  void Present(ShmBufferSet& buffers, const std::function<void(const PixelView&)>& paint);

 private:
  static void Configure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void ToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
  static void ToplevelClose(void* data, xdg_toplevel*);
  static void ToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
  static void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
  static void FrameDone(void* data, wl_callback* callback, std::uint32_t);

  WlConnection& connection_;
  int width_;
  int height_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdg_surface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  wl_callback* frame_ = nullptr;
  bool configured_ = false;
  bool dirty_ = true;
  bool close_requested_ = false;
};

}  // namespace zelvar::platform
