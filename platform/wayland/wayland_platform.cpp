/*
 * Connects the event loop to the compositor connection, the saver window and the registered loop
 * clients, and decides where errors and previews go. DispatchPending() runs the clients and then
 * delivers input, BeforeWait() presents what was drawn, and Wait() blocks on the connection. They
 * share saver_, a borrowed pointer set once a saver window is fully built and cleared by
 * SaverWindowGone(); while it is set, ShowError() opens no box.
 */
#include "platform/wayland/wayland_platform.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "platform/foreign_window.h"
#include "platform/form_window.h"
#include "platform/wayland/wayland_graphics.h"
#include "platform/wayland/wayland_saver_window.h"
#include "platform/wayland/wl_error_box.h"
#include "platform/wayland/wl_form_window.h"

namespace zelvar::platform {
// Enough for an ordinary saver only: a background needs the layer shell itself, which the
// WaylandSaverWindow constructor checks separately.
bool OffersSaverShell(const WlConnection& connection) {
  return connection.layer_shell() != nullptr || connection.wm_base() != nullptr;
}

WaylandPlatform::WaylandPlatform(std::unique_ptr<WlConnection> connection,
                                 std::function<std::unique_ptr<Platform>()> make_x11)
    : connection_(std::move(connection)), make_x11_(std::move(make_x11)), loop_(*this, *this) {}

WaylandPlatform::~WaylandPlatform() {
  // Reset by hand so that both go while loop_ and guards_ still exist; the members' own order
  // would destroy those two first.
  x11_.reset();
  connection_.reset();
}

std::unique_ptr<Bitmap> WaylandPlatform::CreateBitmap(const Image& image) {
  return std::make_unique<PixelBitmap>(image);
}

std::unique_ptr<SaverWindow> WaylandPlatform::CreateSaverWindow(
    FormEvents& events, const std::string&, int timer_interval_ms,
    const std::optional<HostWindow>& host) {
  // Only a root host gets past this, so host.has_value() below means "draw as the background".
  if (host && !host->root) {
    throw HostWindowError(host->source + ": a Wayland session has no screen-saver host windows");
  }
  auto window =
      std::make_unique<WaylandSaverWindow>(*this, events, timer_interval_ms, host.has_value());
  // Set only after the constructor has succeeded, so a window that throws while being built never
  // becomes saver_.
  saver_ = window.get();
  loop_.SetSaver(saver_);
  return window;
}

void WaylandPlatform::SaverWindowGone(WaylandSaverWindow* window) {
  // A window whose constructor fails also comes here, through TearDown(), without ever having been
  // saver_; it must not clear another window's entry.
  if (saver_ != window) return;
  saver_ = nullptr;
  loop_.SetSaver(nullptr);
}

void WaylandPlatform::AddLoopClient(WlLoopClient* client) {
  loop_clients_.push_back(client);
}

void WaylandPlatform::RemoveLoopClient(WlLoopClient* client) {
  std::erase(loop_clients_, client);
}

void WaylandPlatform::Run() {
  loop_.Run();
  // Requests made in the last pass may still sit in the client-side buffer when the loop ends.
  connection_->Flush();
}

void WaylandPlatform::RunModal(const std::function<bool()>& done) {
  loop_.RunModal(done);
  connection_->Flush();
}

void WaylandPlatform::Guarded(const std::function<void()>& call, bool report) {
  loop_.Guarded(call, report);
}

void WaylandPlatform::ConnectionLost() {
  throw std::runtime_error("lost the connection to the Wayland compositor (" +
                           connection_->ErrorText() + ")");
}

bool WaylandPlatform::DispatchPending(const LoopGuard& guard) {
  if (connection_->broken()) ConnectionLost();
  // Thrown directly, not through `guard`; cannot_draw() stays set once it is set.
  if (saver_ != nullptr && saver_->cannot_draw()) throw std::runtime_error(*saver_->cannot_draw());
  // What the listeners recorded is acted on first (configures, outputs,
  // closes); clients may remove themselves (or others) while they run.
  const std::vector<WlLoopClient*> clients = loop_clients_;
  for (WlLoopClient* client : clients) {
    // If client A removes B, the copy still holds B's pointer; this lookup skips it before it is
    // dereferenced. A client added meanwhile first runs on the next call.
    if (std::find(loop_clients_.begin(), loop_clients_.end(), client) != loop_clients_.end()) {
      guard([client] { client->AfterDispatch(); });
    }
  }
  if (!connection_->has_input()) return false;
  // Comes after the clients so that SyncOutputs() has already dropped closed surfaces and
  // HandleInput() finds the current monitors.
  connection_->DeliverInput(guard);
  return true;
}

void WaylandPlatform::BeforeWait(const LoopGuard& guard) {
  // One commit per surface for everything drawn since the last pass, as
  // far as the compositor's frame callbacks let it.
  if (saver_ != nullptr) {
    WaylandSaverWindow* saver = saver_;
    // When no output can be drawn on any more, Present() only records why; the next
    // DispatchPending() throws it.
    guard([saver] { saver->Present(); });
  }
}

void WaylandPlatform::Wait(int timeout_ms, int other_fd) {
  if (!connection_->Wait(timeout_ms, other_fd)) ConnectionLost();
}

void WaylandPlatform::WriteErrorOnce(const std::string& text) {
  // insert() reports true only for a text not yet in the set, which is kept as long as the
  // platform lives.
  if (said_.insert(text).second) WriteError(text);
}

void WaylandPlatform::ShowError(const std::string& caption, const std::string& text) {
  // No window rises above the saver's surfaces, which hold the keyboard:
  // while the saver runs, standard error alone.
  if (saver_ != nullptr) {
    WriteErrorOnce(ErrorLineText(caption, text));
    return;
  }
  WriteError(ErrorLineText(caption, text));
  // With the compositor gone (often what the error says) no box can show:
  // the line alone, not a second one saying so.
  if (connection_->broken()) return;
  // A box that fails must not throw into the caller, which is already reporting an error.
  try {
    ShowWlErrorBox(*this, caption, text);
  } catch (const std::exception& error) {
    WriteError(std::string("cannot show the error box: ") + error.what());
  }
}

std::unique_ptr<ForeignWindow> WaylandPlatform::OpenForeignWindow(std::uint32_t handle) {
  const char* display = std::getenv("DISPLAY");
  // An empty $DISPLAY counts as unset.
  if (display != nullptr && *display != '\0' && make_x11_) {
    if (!x11_) x11_ = make_x11_();
    return x11_->OpenForeignWindow(handle);
  }
  return std::make_unique<NoForeignWindow>();
}

std::unique_ptr<FormWindow> WaylandPlatform::CreateFormWindow(const FormDefinition& definition) {
  return CreateWlFormWindow(*this, definition);
}

}  // namespace zelvar::platform
