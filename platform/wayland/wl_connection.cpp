// The connection itself: connecting, the globals and the outputs. The seat's
// devices are in wl_connection_seat.cpp, the waiting in wl_connection_wait.cpp.
#include "platform/wayland/wl_connection.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "layer-shell-client-protocol.h"
#include "platform/linux/answer_limit.h"
#include "platform/wayland/output_scale.h"
#include "platform/wayland/wl_library_log.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace zelvar::platform {
namespace {

// The versions this client speaks; it binds the lower of these and the
// compositor's.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kShmVersion = 1;
// Raising a version lets the compositor send the events that version adds, so the matching
// listener table below needs a callback for them: libwayland aborts the process when an event
// arrives for an empty slot.
constexpr std::uint32_t kOutputVersion = 3;
constexpr std::uint32_t kWmBaseVersion = 2;
constexpr std::uint32_t kLayerShellVersion = 3;
constexpr std::uint32_t kXdgOutputVersion = 3;
constexpr std::uint32_t kDecorationVersion = 1;
constexpr std::uint32_t kActivationVersion = 1;

// How long the compositor may take to answer the first requests.

// Lets go of an output: wl_output.release tells the compositor, where the
// version has it; before that the proxy can only be destroyed on our side.
void ReleaseOutput(WlOutput& output) {
  // The null check here and the reset at the end let this run twice on one record without
  // destroying the proxy a second time.
  if (output.output == nullptr) return;
  if (output.version >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(output.output);
  } else {
    wl_output_destroy(output.output);
  }
  output.output = nullptr;
}

// libwayland's own complaints (on a broken connection) go out as the
// program's lines, behind its name.
void LogWayland(const char* format, va_list args) {
  WriteLibraryLine("libwayland", format, args);
}

template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
        std::uint32_t offered, std::uint32_t wanted) {
  // Asking for a version above the offered one is a protocol error that ends the connection, hence
  // the minimum: offered 6 and wanted 4 binds 4, offered 2 and wanted 4 binds 2.
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace
// The C callbacks; each records what it hears and never throws.
struct WlConnection::Listeners {
  // `data` is the pointer given when the listener was added; for the registry that is the
  // WlConnection itself, for the outputs further down it is the WlOutput record.
  static WlConnection& Self(void* data) { return *static_cast<WlConnection*>(data); }

  // --- registry ---
  static void Global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    // Runs while events are dispatched, so binding here just queues requests; what the new objects
    // have to say comes with a later dispatch. That is why the constructor makes two round trips.
    Self(data).BindGlobal(name, interface, version);
  }
  static void GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    Self(data).RemoveGlobal(name);
  }
  static constexpr wl_registry_listener kRegistry = {.global = Global,
                                                     .global_remove = GlobalRemove};

  // --- xdg_wm_base: answer pings, or the compositor takes us for hung ---
  static void Ping(void*, xdg_wm_base* base, std::uint32_t serial) {
    xdg_wm_base_pong(base, serial);
  }
  static constexpr xdg_wm_base_listener kWmBase = {.ping = Ping};

  // --- outputs ---
  static WlOutput& Out(void* data) { return *static_cast<WlOutput*>(data); }
  // Position and size come from xdg-output or from Mode, so nothing is kept here. The empty
  // callbacks in these tables still have to exist to fill their slots.
  static void Geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t, const char*, const char*, std::int32_t) {}
  static void Mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                   std::int32_t height, std::int32_t) {
    WlOutput& out = Out(data);
    // xdg-output's logical size wins where it is offered.
    if ((flags & WL_OUTPUT_MODE_CURRENT) != 0 && out.xdg_output == nullptr) {
      out.width = width;
      out.height = height;
    }
  }
  static void OutputDone(void* data, wl_output*) {
    WlOutput& out = Out(data);
    // A done that arrives before a usable size leaves the record unready, and a later done, from
    // either protocol, completes it. Once true, `ready` stays true; later changes just update the
    // fields.
    if (out.width > 0 && out.height > 0) out.ready = true;
  }
  static void Scale(void* data, wl_output*, std::int32_t factor) {
    // Keeps WlOutput's rule that scale is at least 1: a factor of 0 or -1 is stored as 1, so scale
    // arithmetic elsewhere needs no check of its own.
    Out(data).scale = factor >= 1 ? factor : 1;
  }
  // These two events came with wl_output version 4; bound at 3 at most, the output does not send
  // them.
  static void OutputName(void*, wl_output*, const char*) {}
  static void OutputDescription(void*, wl_output*, const char*) {}
  static constexpr wl_output_listener kOutput = {.geometry = Geometry,
                                                 .mode = Mode,
                                                 .done = OutputDone,
                                                 .scale = Scale,
                                                 .name = OutputName,
                                                 .description = OutputDescription};

  static void LogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    Out(data).x = x;
    Out(data).y = y;
  }
  static void LogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    // Overwrites a size that Mode may have stored before the xdg_output existed.
    Out(data).width = width;
    Out(data).height = height;
  }
  // Shares OutputDone, which uses just the record and not the proxy, so null will do for it.
  // Getting a done from both protocols is harmless, since the second finds `ready` already set.
  static void XdgDone(void* data, zxdg_output_v1*) { OutputDone(data, nullptr); }
  static void XdgName(void*, zxdg_output_v1*, const char*) {}
  static void XdgDescription(void*, zxdg_output_v1*, const char*) {}
  static constexpr zxdg_output_v1_listener kXdgOutput = {.logical_position = LogicalPosition,
                                                         .logical_size = LogicalSize,
                                                         .done = XdgDone,
                                                         .name = XdgName,
                                                         .description = XdgDescription};
};

WlConnection::WlConnection() {
  // The handler is global to libwayland and is set before connecting, so that complaints about the
  // connection attempt itself already go through it.
  wl_log_set_handler_client(LogWayland);
  // Null makes libwayland choose the socket from the environment, with wayland-0 as its fallback;
  // the error text below follows the same rule to name what was tried.
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    throw std::runtime_error(std::string("cannot connect to the Wayland compositor ") +
                             (name != nullptr ? name : "wayland-0") + ": " + std::strerror(errno));
  }
  registry_ = wl_display_get_registry(display_);
  // Nothing is called back yet: the globals arrive when RoundtripBy() dispatches.
  wl_registry_add_listener(registry_, &Listeners::kRegistry, this);
  // The globals, then what binding them brings (seat devices, outputs'
  // descriptions, xdg-output for outputs announced before its manager).
  // A socket that accepts and never answers (a stopped or hung compositor)
  // must not hold the program for ever: past the limit it is as if there
  // were no compositor, and the caller may turn to X11.
  const auto deadline = std::chrono::steady_clock::now() + kFirstAnswerLimit;
  // Both round trips share one deadline, so a slow first answer shortens the time left for the
  // second and the limit covers the two together.
  bool ok = RoundtripBy(deadline);
  if (ok && xdg_output_manager_ != nullptr) {
    for (auto& [name, output] : pending_outputs_) {
      // AddOutput() already did this for outputs announced after the manager, and a second
      // xdg_output for the same record would overwrite and leak the first, hence the null check.
      if (output->xdg_output == nullptr) WatchXdgOutput(*output);
    }
  }
  // When the first trip failed this one is skipped, and answered_ still tells how the first one
  // ended.
  ok = ok && RoundtripBy(deadline);
  // No answer on a connection that is still intact means the deadline passed. A broken one falls
  // through to the next check, which reports the connection's own error.
  if (!answered_ && !broken()) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    // A constructor that throws gets no destructor call, so everything bound so far has to be let
    // go here by hand.
    Disconnect();
    throw std::runtime_error(std::string("the Wayland compositor ") +
                             (name != nullptr ? name : "wayland-0") + " did not answer within " +
                             std::to_string(kFirstAnswerLimit.count()) + " s");
  }
  // These two are required, since without them no surface or buffer can be made. The other globals
  // may be missing; their members then stay null, as the accessors promise.
  if (!ok || compositor_ == nullptr || shm_ == nullptr) {
    // The text is taken before Disconnect(), which closes the display the error belongs to.
    const std::string why = ok ? "the compositor offers no wl_compositor or wl_shm" : ErrorText();
    Disconnect();
    throw std::runtime_error("cannot use the Wayland compositor: " + why);
  }
}

WlConnection::~WlConnection() {
  Disconnect();
}

// Objects go in reverse of their dependence: what was made from a manager goes before the manager,
// the registry after the globals bound through it, and the display last, because proxies must not
// be used once it is closed.
void WlConnection::Disconnect() {
  if (display_ == nullptr) return;
  for (auto& output : outputs_) {
    // The xdg_output was made from the wl_output, so it goes first.
    if (output->xdg_output != nullptr) zxdg_output_v1_destroy(output->xdg_output);
    ReleaseOutput(*output);
  }
  for (auto& [name, output] : pending_outputs_) {
    if (output->xdg_output != nullptr) zxdg_output_v1_destroy(output->xdg_output);
    ReleaseOutput(*output);
  }
  outputs_.clear();
  pending_outputs_.clear();
  ReleaseSeat();
  if (decoration_manager_ != nullptr) zxdg_decoration_manager_v1_destroy(decoration_manager_);
  if (activation_ != nullptr) xdg_activation_v1_destroy(activation_);
  if (xdg_output_manager_ != nullptr) zxdg_output_manager_v1_destroy(xdg_output_manager_);
  if (layer_shell_ != nullptr) zwlr_layer_shell_v1_destroy(layer_shell_);
  if (wm_base_ != nullptr) xdg_wm_base_destroy(wm_base_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  // The release and destroy requests above are merely queued; this tries to send them before the
  // socket closes.
  wl_display_flush(display_);
  wl_display_disconnect(display_);
  // Null makes a repeated call return at the first line.
  display_ = nullptr;
}

// Called for each global announced, at the start and whenever one appears later. Interfaces not
// listed are ignored. The comparison goes through string_view because comparing the two char
// pointers would compare addresses, not names.
void WlConnection::BindGlobal(std::uint32_t name, const char* interface, std::uint32_t version) {
  const std::string_view iface(interface);
  if (iface == wl_compositor_interface.name) {
    // Must be the same minimum that Bind() takes, since callers choose their wl_compositor
    // requests by this number.
    compositor_version_ = std::min(version, kCompositorVersion);
    compositor_ =
        Bind<wl_compositor>(registry_, name, &wl_compositor_interface, version, kCompositorVersion);
  } else if (iface == wl_shm_interface.name) {
    shm_ = Bind<wl_shm>(registry_, name, &wl_shm_interface, version, kShmVersion);
  } else if (iface == wl_seat_interface.name && seat_ == nullptr) {
    // The first seat is the user's; compositors with more are rare.
    WatchSeat(name, version);
  } else if (iface == xdg_wm_base_interface.name) {
    wm_base_ = Bind<xdg_wm_base>(registry_, name, &xdg_wm_base_interface, version, kWmBaseVersion);
    // Added at once, before the next dispatch can bring a ping; events for a proxy without a
    // listener are discarded.
    xdg_wm_base_add_listener(wm_base_, &Listeners::kWmBase, this);
  } else if (iface == zwlr_layer_shell_v1_interface.name) {
    layer_shell_ = Bind<zwlr_layer_shell_v1>(registry_, name, &zwlr_layer_shell_v1_interface,
                                             version, kLayerShellVersion);
  } else if (iface == zxdg_output_manager_v1_interface.name) {
    xdg_output_manager_ = Bind<zxdg_output_manager_v1>(
        registry_, name, &zxdg_output_manager_v1_interface, version, kXdgOutputVersion);
  } else if (iface == zxdg_decoration_manager_v1_interface.name) {
    decoration_manager_ = Bind<zxdg_decoration_manager_v1>(
        registry_, name, &zxdg_decoration_manager_v1_interface, version, kDecorationVersion);
  } else if (iface == xdg_activation_v1_interface.name) {
    activation_ = Bind<xdg_activation_v1>(registry_, name, &xdg_activation_v1_interface, version,
                                          kActivationVersion);
  } else if (iface == wl_output_interface.name) {
    AddOutput(name, version);
  }
}

void WlConnection::AddOutput(std::uint32_t name, std::uint32_t version) {
  // The listeners hold the record's raw address as their data. Being heap-allocated and shared,
  // the record keeps that address whichever container holds it, and RemoveGlobal() destroys the
  // proxies before giving up its reference.
  auto output = std::make_shared<WlOutput>();
  output->name = name;
  output->version = std::min(version, kOutputVersion);
  output->output = Bind<wl_output>(registry_, name, &wl_output_interface, version, kOutputVersion);
  wl_output_add_listener(output->output, &Listeners::kOutput, output.get());
  if (xdg_output_manager_ != nullptr) WatchXdgOutput(*output);
  // Starts among the pending, under the registry's name, so a removal before the output is fully
  // described still finds it.
  pending_outputs_[name] = output;
}

void WlConnection::WatchXdgOutput(WlOutput& output) {
  output.xdg_output = zxdg_output_manager_v1_get_xdg_output(xdg_output_manager_, output.output);
  zxdg_output_v1_add_listener(output.xdg_output, &Listeners::kXdgOutput, &output);
}

// `name` is the registry's number for any global, not just an output. If neither container knows
// it, nothing changes.
void WlConnection::RemoveGlobal(std::uint32_t name) {
  // Marks the record as well as freeing the proxies, because other holders of the shared_ptr may
  // go on reading it: they see `gone` set and null pointers, with the last position and size still
  // in place.
  auto drop = [](WlOutput& output) {
    if (output.xdg_output != nullptr) zxdg_output_v1_destroy(output.xdg_output);
    ReleaseOutput(output);
    output.xdg_output = nullptr;
    output.output = nullptr;
    output.gone = true;
  };
  if (auto pending = pending_outputs_.find(name); pending != pending_outputs_.end()) {
    drop(*pending->second);
    pending_outputs_.erase(pending);
    return;
  }
  const auto found = std::find_if(outputs_.begin(), outputs_.end(),
                                  [name](const auto& output) { return output->name == name; });
  if (found == outputs_.end()) return;
  // Before the erase, which may free the record if no one else holds it.
  drop(**found);
  outputs_.erase(found);
}

const WlOutput* WlConnection::FindOutput(const wl_output* output) const {
  // Outputs still pending are not searched, so an output whose description is not complete gives
  // null, like an unknown one.
  for (const auto& o : outputs_) {
    if (o->output == output) return o.get();
  }
  return nullptr;
}

int OutputBufferScale(const WlOutput& output) {
  return BufferScale(output.scale, output.width, output.height);
}

int WlConnection::LargestScale() const {
  // Starting from 1 gives the answer for an empty list; with fitted scales of 1 and 2 the result
  // is 2.
  int largest = 1;
  for (const auto& o : outputs_) largest = std::max(largest, OutputBufferScale(*o));
  return largest;
}

}  // namespace zelvar::platform
