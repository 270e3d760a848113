// A visible window that holds an idle inhibitor, as a video player does: an
// xdg_toplevel with a grey buffer and a zwp_idle_inhibitor_v1 on its
// surface. Prints "ready" once the compositor has shown the window and taken
// the inhibitor, and lives until it is ended.

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

wl_compositor* g_compositor = nullptr;
wl_shm* g_shm = nullptr;
xdg_wm_base* g_wm_base = nullptr;
zwp_idle_inhibit_manager_v1* g_inhibit_manager = nullptr;
// Set by SurfaceConfigure() and watched by main(), which must not attach a buffer earlier.
bool g_configured = false;

void Global(void*, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  // Called once for each global the compositor announces. Names that match none of these are
  // ignored, and a global that is not announced leaves its pointer null, which main() checks.
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    g_compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    g_shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    g_wm_base =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  } else if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0) {
    g_inhibit_manager = static_cast<zwp_idle_inhibit_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
  }
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {.global = Global, .global_remove = GlobalRemove};

void Ping(void*, xdg_wm_base* base, std::uint32_t serial) {
  // The serial has to come back unchanged; a client that does not answer may be treated as hung.
  xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmBase = {.ping = Ping};

void SurfaceConfigure(void*, xdg_surface* surface, std::uint32_t serial) {
  // xdg-shell wants the configure acknowledged before the commit that answers it, here the one in
  // main() that carries the buffer.
  xdg_surface_ack_configure(surface, serial);
  g_configured = true;
}
const xdg_surface_listener kXdgSurface = {.configure = SurfaceConfigure};

wl_buffer* GreyBuffer() {
  // Four bytes per pixel give a stride of 1280 and a size of 307200 bytes.
  const int stride = kWidth * 4;
  const int size = stride * kHeight;
  const int fd = memfd_create("idle-inhibitor", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
  void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return nullptr;
  // The same value in every byte gives equal red, green and blue, hence grey; XRGB8888 ignores the
  // fourth byte.
  std::memset(pixels, 0x80, size);
  // The pixels live on in the memory file, so this mapping is no longer needed.
  munmap(pixels, size);
  wl_shm_pool* pool = wl_shm_create_pool(g_shm, fd, size);
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, so the pool can be destroyed at once; libwayland
  // duplicated the descriptor when it queued the request, so that can be closed as well.
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "idle inhibitor: no compositor\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistry, nullptr);
  // When this returns, the globals present at connection have been announced and bound through
  // Global().
  wl_display_roundtrip(display);
  if (g_compositor == nullptr || g_shm == nullptr || g_wm_base == nullptr ||
      g_inhibit_manager == nullptr) {
    std::fprintf(stderr, "idle inhibitor: the compositor lacks a global it needs\n");
    return 1;
  }
  xdg_wm_base_add_listener(g_wm_base, &kWmBase, nullptr);
  wl_surface* surface = wl_compositor_create_surface(g_compositor);
  xdg_surface* shell_surface = xdg_wm_base_get_xdg_surface(g_wm_base, surface);
  xdg_surface_add_listener(shell_surface, &kXdgSurface, nullptr);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(shell_surface);
  xdg_toplevel_set_title(toplevel, "idle inhibitor");
  // This first commit carries no buffer on purpose: it asks for the initial configure, and
  // xdg-shell treats a buffer attached before that as a protocol error.
  wl_surface_commit(surface);
  while (!g_configured) {
    // Dispatching sends the queued requests, then blocks until events arrive and runs their
    // handlers.
    if (wl_display_dispatch(display) < 0) return 1;
  }
  wl_buffer* buffer = GreyBuffer();
  if (buffer == nullptr) return 1;
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage(surface, 0, 0, kWidth, kHeight);
  zwp_idle_inhibit_manager_v1_create_inhibitor(g_inhibit_manager, surface);
  wl_surface_commit(surface);
  // Waits until the compositor has processed the commit and the inhibitor request, so "ready" is
  // not printed too early; a protocol error makes it negative.
  if (wl_display_roundtrip(display) < 0) return 1;
  // std::endl flushes, which a reader on a pipe needs to see the word at once.
  std::cout << "ready" << std::endl;

  // Answers the compositor's pings until it is ended.
  while (wl_display_dispatch(display) >= 0) {
  }
  // Reached only when the connection fails or closes, hence the failure code.
  return 1;
}
