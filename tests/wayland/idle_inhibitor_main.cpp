// A visible window that holds an idle inhibitor, as a video player does: an
// xdg_toplevel with a grey buffer and a zwp_idle_inhibitor_v1 on its
// surface. Prints "ready" once the compositor has shown the window and taken
// the inhibitor, and lives until it is ended.

#include <cstring>

#include "client_window.h"
#include "idle-inhibit-unstable-v1-client-protocol.h"

int main() {
  zelvar::test::ClientWindow window("idle inhibitor");
  zwp_idle_inhibit_manager_v1* inhibit_manager = nullptr;
  const bool connected =
      window.Connect([&](wl_registry* registry, std::uint32_t name, const char* interface) {
        if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0) {
          inhibit_manager = static_cast<zwp_idle_inhibit_manager_v1*>(
              wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
        }
      });
  if (!connected) return 1;
  if (inhibit_manager == nullptr) {
    window.Lacks();
    return 1;
  }
  if (!window.Open("idle inhibitor", false)) return 1;
  // Taken with the commit that shows the window.
  zwp_idle_inhibit_manager_v1_create_inhibitor(inhibit_manager, window.surface());
  if (!window.Show(0xFF808080)) return 1;
  return window.Serve();
}
