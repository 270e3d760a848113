/*
 * Gives a surface its place on an output through the layer shell. The constructor creates the role
 * and sends its settings but commits nothing; that is left to the owner of the surface. Events
 * then arrive in the two static listeners, which reach the object through the data pointer and
 * only fill fields inherited from WlSaverShell. AckConfigure later answers with the serial
 * recorded there.
 */
#include <cstdint>

#include "layer-shell-client-protocol.h"
#include "platform/wayland/wl_connection.h"
#include "platform/wayland/wl_saver_shell.h"

namespace zelvar::platform {
namespace {

class LayerSaverShell final : public WlSaverShell {
 public:
  // The parameter is empty once moved from, so the body must read the member output_ instead.
  LayerSaverShell(WlConnection& connection, wl_surface* surface,
                  std::shared_ptr<const WlOutput> output, WlLayer layer)
      : output_(std::move(output)) {
    const bool background = layer == WlLayer::Background;
    // The namespace is what compositors' layer rules match.
    layer_ = zwlr_layer_shell_v1_get_layer_surface(
        connection.layer_shell(), surface, output_ ? output_->output : nullptr,
        background ? ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND : ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
        background ? "zelvar-background" : "zelvar");
    // libwayland keeps the listener's address rather than a copy, so the table has to be static to
    // outlast the constructor.
    static constexpr zwlr_layer_surface_v1_listener kLayer = {.configure = Configure,
                                                              .closed = Closed};
    zwlr_layer_surface_v1_add_listener(layer_, &kLayer, this);
    // Size 0 x 0 anchored to every edge: the output's whole area.
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
    zwlr_layer_surface_v1_set_anchor(
        layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layer_, background ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE
                           : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  }
  // Destroys the role object only; the wl_surface came from the caller and is not destroyed here.
  ~LayerSaverShell() override { zwlr_layer_surface_v1_destroy(layer_); }

  // Of several configures in one dispatch only the last is kept and acknowledged: after serials 7
  // and 8, this sends 8, which matches the stored width and height.
  void AckConfigure() override {
    configure_pending_ = false;
    zwlr_layer_surface_v1_ack_configure(layer_, serial_);
  }

 private:
  static void Configure(void* data, zwlr_layer_surface_v1*, std::uint32_t serial,
                        std::uint32_t width, std::uint32_t height) {
    auto& self = *static_cast<LayerSaverShell*>(data);
    self.serial_ = serial;
    self.configure_pending_ = true;
    self.width_ = static_cast<int>(width);
    self.height_ = static_cast<int>(height);
  }
  static void Closed(void* data, zwlr_layer_surface_v1*) {
    static_cast<LayerSaverShell*>(data)->closed_ = true;
  }

  // Shared so that the output's record lives at least as long as the role placed on it.
  std::shared_ptr<const WlOutput> output_;
  zwlr_layer_surface_v1* layer_ = nullptr;
};

}  // namespace

std::unique_ptr<WlSaverShell> MakeLayerSaverShell(WlConnection& connection, wl_surface* surface,
                                                  std::shared_ptr<const WlOutput> output,
                                                  WlLayer layer) {
  return std::make_unique<LayerSaverShell>(connection, surface, std::move(output), layer);
}

}  // namespace zelvar::platform
