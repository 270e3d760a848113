/*
 * Opens a Wayland connection and puts one window filled with a single colour on it. The calls
 * build on each other: Connect binds the globals, Open makes the surface from them, Show gives it
 * pixels, and Serve keeps it answered. The static callbacks run while one of these dispatches
 * events, and Global and Configure reach the object through the listener's data pointer.
 */
#include "client_window.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace zelvar::test {

bool ClientWindow::Connect(OtherGlobal other) {
  // Stored before the roundtrip below, as Global calls it from there.
  other_ = std::move(other);
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) {
    std::fprintf(stderr, "%s: no compositor\n", who_);
    return false;
  }
  static const wl_registry_listener kRegistry = {.global = Global, .global_remove = GlobalRemove};
  wl_registry* registry = wl_display_get_registry(display_);
  wl_registry_add_listener(registry, &kRegistry, this);
  // The registry's announcements arrive during this roundtrip, so a pointer still null after it
  // means that the global was not offered.
  wl_display_roundtrip(display_);
  if (compositor_ == nullptr || shm_ == nullptr || wm_base_ == nullptr) {
    Lacks();
    return false;
  }
  static const xdg_wm_base_listener kWmBase = {.ping = Ping};
  xdg_wm_base_add_listener(wm_base_, &kWmBase, nullptr);
  return true;
}

void ClientWindow::Lacks() const {
  std::fprintf(stderr, "%s: the compositor lacks a global it needs\n", who_);
}

void ClientWindow::Global(void* data, wl_registry* registry, std::uint32_t name,
                          const char* interface, std::uint32_t) {
  auto& self = *static_cast<ClientWindow*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    self.compositor_ =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    self.shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    self.wm_base_ =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  } else if (self.other_) {
    self.other_(registry, name, interface);
  }
}

void ClientWindow::Ping(void*, xdg_wm_base* base, std::uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}

// The first configure is only acknowledged, leaving the next commit to Show, which brings the
// first buffer. Later ones commit at once, since an acknowledgement takes effect with the commit
// after it.
void ClientWindow::Configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto& self = *static_cast<ClientWindow*>(data);
  xdg_surface_ack_configure(surface, serial);
  if (self.configured_) wl_surface_commit(self.surface_);
  self.configured_ = true;
}

bool ClientWindow::Open(const char* title, bool fixed_size) {
  surface_ = wl_compositor_create_surface(compositor_);
  xdg_surface* shell_surface = xdg_wm_base_get_xdg_surface(wm_base_, surface_);
  static const xdg_surface_listener kXdgSurface = {.configure = Configure};
  xdg_surface_add_listener(shell_surface, &kXdgSurface, this);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(shell_surface);
  xdg_toplevel_set_title(toplevel, title);
  if (fixed_size) {
    xdg_toplevel_set_min_size(toplevel, kWidth, kHeight);
    xdg_toplevel_set_max_size(toplevel, kWidth, kHeight);
  }
  // This commit carries no buffer: xdg-shell sends the first configure in answer to it, and a
  // buffer attached earlier is a protocol error.
  wl_surface_commit(surface_);
  while (!configured_) {
    if (wl_display_dispatch(display_) < 0) return false;
  }
  return true;
}

bool ClientWindow::Show(std::uint32_t xrgb) {
  // Four bytes a pixel: 320 * 4 = 1280 a row, and 1280 * 240 = 307200 in all.
  const int stride = kWidth * 4;
  const int size = stride * kHeight;
  const int fd = memfd_create(who_, MFD_CLOEXEC);
  if (fd < 0) return false;
  // A new memfd is empty, so it is sized before mapping; failure of either step ends as
  // MAP_FAILED.
  void* pixels = ftruncate(fd, size) == 0
                     ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                     : MAP_FAILED;
  if (pixels == MAP_FAILED) {
    close(fd);
    return false;
  }
  auto* words = static_cast<std::uint32_t*>(pixels);
  for (int i = 0; i < kWidth * kHeight; ++i) words[i] = xrgb;
  munmap(pixels, size);
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, size);
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when the
  // request was queued.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_surface_attach(surface_, buffer, 0, 0);
  wl_surface_damage(surface_, 0, 0, kWidth, kHeight);
  wl_surface_commit(surface_);
  return wl_display_roundtrip(display_) >= 0;
}

int ClientWindow::Serve() {
  std::puts("ready");
  // Stdout to a pipe is buffered, and the loop below would hold the line back.
  std::fflush(stdout);
  while (wl_display_dispatch(display_) >= 0) {
  }
  return 1;
}

}  // namespace zelvar::test
