#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/wayland/wl_connection.h"
#include "platform/wayland/wl_saver_shell.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace zelvar::platform {
namespace {

// The desktop entry's name: desktops find the window's icon and name by it.
constexpr const char* kAppId = "zelvar";
// The size of a surface the compositor leaves to the client when no output
// is known to measure it by (a compositor with no outputs yet).
constexpr int kFallbackWidth = 640;
constexpr int kFallbackHeight = 480;

// A token the program's launcher handed over (xdg-activation's convention);
// it serves one activation only, so it is taken once and cleared.
std::string TakeLauncherToken() {
  const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
  std::string taken = token != nullptr ? token : "";
  unsetenv("XDG_ACTIVATION_TOKEN");
  return taken;
}

class ToplevelSaverShell final : public WlSaverShell {
 public:
  ToplevelSaverShell(WlConnection& connection, wl_surface* surface,
                     std::shared_ptr<const WlOutput> output)
      : connection_(connection), surface_(surface), output_(std::move(output)) {
    xdg_surface_ = xdg_wm_base_get_xdg_surface(connection.wm_base(), surface);
    static constexpr xdg_surface_listener kSurface = {.configure = SurfaceConfigure};
    xdg_surface_add_listener(xdg_surface_, &kSurface, this);
    toplevel_ = xdg_surface_get_toplevel(xdg_surface_);
    static constexpr xdg_toplevel_listener kToplevel = {.configure = Configure,
                                                        .close = Close,
                                                        .configure_bounds = Bounds,
                                                        .wm_capabilities = Capabilities};
    xdg_toplevel_add_listener(toplevel_, &kToplevel, this);
    // No title: nothing of it is ever seen, and task lists skip it.
    xdg_toplevel_set_app_id(toplevel_, kAppId);
    xdg_toplevel_set_fullscreen(toplevel_, output_ ? output_->output : nullptr);
  }
  ~ToplevelSaverShell() override {
    if (token_ != nullptr) xdg_activation_token_v1_destroy(token_);
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdg_surface_);
  }

  void AckConfigure() override {
    configure_pending_ = false;
    xdg_surface_ack_configure(xdg_surface_, serial_);
  }

  // A new toplevel normally gets the keyboard when it maps; a compositor
  // that guards against focus stealing gives it only with a token.
  void Shown() override {
    xdg_activation_v1* activation = connection_.activation();
    if (activation == nullptr || asked_) return;
    asked_ = true;
    const std::string token = TakeLauncherToken();
    if (!token.empty()) {
      xdg_activation_v1_activate(activation, token.c_str(), surface_);
      return;
    }
    token_ = xdg_activation_v1_get_activation_token(activation);
    static constexpr xdg_activation_token_v1_listener kToken = {.done = TokenDone};
    xdg_activation_token_v1_add_listener(token_, &kToken, this);
    xdg_activation_token_v1_set_app_id(token_, kAppId);
    xdg_activation_token_v1_set_surface(token_, surface_);
    xdg_activation_token_v1_commit(token_);
  }

 private:
  static ToplevelSaverShell& Self(void* data) { return *static_cast<ToplevelSaverShell*>(data); }

  // The size comes with xdg_toplevel.configure and takes effect with the
  // xdg_surface.configure that ends the sequence.
  static void Configure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                        wl_array*) {
    Self(data).asked_width_ = width;
    Self(data).asked_height_ = height;
  }
  static void SurfaceConfigure(void* data, xdg_surface*, std::uint32_t serial) {
    ToplevelSaverShell& self = Self(data);
    self.serial_ = serial;
    self.configure_pending_ = true;
    // 0 leaves the size to the client: the output's, as full screen means.
    const bool measured = self.output_ && !self.output_->gone && self.output_->width > 0;
    self.width_ = self.asked_width_ > 0    ? self.asked_width_
                  : measured               ? self.output_->width
                  : self.bounds_width_ > 0 ? self.bounds_width_
                                           : kFallbackWidth;
    self.height_ = self.asked_height_ > 0    ? self.asked_height_
                   : measured                ? self.output_->height
                   : self.bounds_height_ > 0 ? self.bounds_height_
                                             : kFallbackHeight;
  }
  static void Close(void* data, xdg_toplevel*) { Self(data).close_requested_ = true; }
  static void Bounds(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height) {
    Self(data).bounds_width_ = width;
    Self(data).bounds_height_ = height;
  }
  static void Capabilities(void*, xdg_toplevel*, wl_array*) {}
  static void TokenDone(void* data, xdg_activation_token_v1* token, const char* text) {
    ToplevelSaverShell& self = Self(data);
    xdg_activation_v1_activate(self.connection_.activation(), text, self.surface_);
    xdg_activation_token_v1_destroy(token);
    self.token_ = nullptr;
  }

  WlConnection& connection_;
  wl_surface* surface_;
  std::shared_ptr<const WlOutput> output_;
  xdg_surface* xdg_surface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  xdg_activation_token_v1* token_ = nullptr;
  bool asked_ = false;
  int asked_width_ = 0;  // of the last xdg_toplevel.configure; 0: the client's choice
  int asked_height_ = 0;
  int bounds_width_ = 0;
  int bounds_height_ = 0;
};

}  // namespace

std::unique_ptr<WlSaverShell> MakeToplevelSaverShell(WlConnection& connection, wl_surface* surface,
                                                     std::shared_ptr<const WlOutput> output) {
  return std::make_unique<ToplevelSaverShell>(connection, surface, std::move(output));
}

}  // namespace zelvar::platform
