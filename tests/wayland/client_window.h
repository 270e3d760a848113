#pragma once
// What the small Wayland test clients share: a connection with the globals
// each of them binds (wl_compositor, wl_shm, xdg_wm_base), and one shown
// xdg_toplevel filled with a single colour. A client binds the further
// globals it needs through the hook given to Connect, adds what it needs
// to the surface between Open and Show, and ends in Serve.

#include <wayland-client.h>

#include <cstdint>
#include <functional>

#include "xdg-shell-client-protocol.h"

namespace zelvar::test {

class ClientWindow {
 public:
  // Called for every global but the three bound here.
  using OtherGlobal =
      std::function<void(wl_registry* registry, std::uint32_t name, const char* interface)>;

  // `who` names the client in its lines on standard error.
  explicit ClientWindow(const char* who) : who_(who) {}
  ClientWindow(const ClientWindow&) = delete;
  ClientWindow& operator=(const ClientWindow&) = delete;

  // Connects to the compositor and binds the globals; false, after a line
  // on standard error, when there is none or it lacks one of the three.
  bool Connect(OtherGlobal other);
  // Says on standard error that the compositor lacks a global the client
  // needs.
  void Lacks() const;

  // Makes the xdg_toplevel titled `title` and waits for its first
  // configure. With `fixed_size`, it asks for exactly the window's size, so
  // that tiling compositors float it. Every later configure is answered by
  // a commit of what the surface holds: compositors hold their changes (and
  // input) until it comes.
  bool Open(const char* title, bool fixed_size);
  // Fills the window with `xrgb` (XRGB8888), commits, and waits until the
  // compositor has taken it.
  bool Show(std::uint32_t xrgb);
  // Prints "ready", then answers the compositor (its pings above all)
  // until the connection ends; returns the client's exit status for that.
  int Serve();

  wl_display* display() const { return display_; }
  wl_surface* surface() const { return surface_; }

  // The window's size in surface pixels.
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

 private:
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
  static void Ping(void*, xdg_wm_base* base, std::uint32_t serial);
  static void Configure(void* data, xdg_surface* surface, std::uint32_t serial);

  const char* who_;
  OtherGlobal other_;
  wl_display* display_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* wm_base_ = nullptr;
  wl_surface* surface_ = nullptr;
  bool configured_ = false;
};

}  // namespace zelvar::test
