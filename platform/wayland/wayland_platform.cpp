#include "platform/wayland/wayland_platform.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "platform/foreign_window.h"
#include "platform/form_window.h"
#include "platform/handler_errors.h"
#include "platform/linux/signals.h"
#include "platform/wayland/wayland_graphics.h"
#include "platform/wayland/wayland_saver_window.h"
#include "platform/wayland/wl_error_box.h"
#include "platform/wayland/wl_form_window.h"

namespace zelvar::platform {
namespace {

// What a preview handle names where no X server runs: no window at all.
class NoForeignWindow final : public ForeignWindow {
 public:
  bool IsVisible() override { return false; }
  bool Exists() override { return false; }
  int Width() override { return 0; }
  int Height() override { return 0; }
  void StretchDraw(const Image&, int, int) override {}
  void WaitForChange(int) override {}
};

}  // namespace

bool OffersLayerShell(const WlConnection& connection) {
  return connection.layer_shell() != nullptr;
}

WaylandPlatform::WaylandPlatform(std::unique_ptr<WlConnection> connection,
                                 std::function<std::unique_ptr<Platform>()> make_x11)
    : connection_(std::move(connection)), make_x11_(std::move(make_x11)) {}

WaylandPlatform::~WaylandPlatform() {
  x11_.reset();
  connection_.reset();
}

std::unique_ptr<Bitmap> WaylandPlatform::CreateBitmap(const Image& image) {
  return std::make_unique<PixelBitmap>(image);
}

std::unique_ptr<SaverWindow> WaylandPlatform::CreateSaverWindow(
    FormEvents& events, const std::string&, int timer_interval_ms,
    const std::optional<HostWindow>& host) {
  if (host) {
    throw HostWindowError(host->source + ": a Wayland session has no screen-saver host windows");
  }
  CatchTerminationSignals();
  auto window = std::make_unique<WaylandSaverWindow>(*this, events, timer_interval_ms);
  saver_ = window.get();
  return window;
}

void WaylandPlatform::SaverWindowGone(WaylandSaverWindow* window) {
  if (saver_ == window) saver_ = nullptr;
}

void WaylandPlatform::CatchTerminationSignals() {
  if (!signals_) signals_ = std::make_unique<TerminationSignals>();
}

void WaylandPlatform::TakeTerminationSignal() {
  if (!signals_ || !signals_->Take()) return;
  if (saver_ != nullptr) {
    WaylandSaverWindow* saver = saver_;
    Guarded([saver] { saver->CloseRequest(); }, true);
  }
  // Whatever the form made of it, the process was asked to end.
  quit_ = true;
}

void WaylandPlatform::AddLoopClient(WlLoopClient* client) {
  loop_clients_.push_back(client);
}

void WaylandPlatform::RemoveLoopClient(WlLoopClient* client) {
  std::erase(loop_clients_, client);
}

void WaylandPlatform::Run() {
  Loop([this] { return quit_; }, true);
}

void WaylandPlatform::RunModal(const std::function<bool()>& done) {
  Loop(done, false);
}

void WaylandPlatform::Guarded(const std::function<void()>& call, bool report) {
  if (report) {
    RunReportingErrors(*this, call);
  } else {
    RunWritingErrors(*this, call);
  }
}

void WaylandPlatform::ConnectionLost() {
  throw std::runtime_error("lost the connection to the Wayland compositor (" +
                           connection_->ErrorText() + ")");
}

void WaylandPlatform::Loop(const std::function<bool()>& done, bool saver_timer) {
  using Clock = WaylandSaverWindow::Clock;
  const auto guard = [this, saver_timer](const std::function<void()>& call) {
    Guarded(call, saver_timer);
  };
  while (!done()) {
    if (saver_timer) {
      TakeTerminationSignal();
      if (done()) break;
    }
    if (connection_->broken()) ConnectionLost();
    // Clients may remove themselves (or others) while they run.
    const std::vector<WlLoopClient*> clients = loop_clients_;
    for (WlLoopClient* client : clients) {
      if (std::find(loop_clients_.begin(), loop_clients_.end(), client) != loop_clients_.end()) {
        guard([client] { client->AfterDispatch(); });
      }
    }
    if (done()) break;
    // The saver is activated before anything else reaches it.
    if (saver_timer && saver_ != nullptr && saver_->TakeActivation()) {
      WaylandSaverWindow* saver = saver_;
      guard([saver] { saver->Activate(); });
      continue;
    }
    if (connection_->has_input()) {
      connection_->DeliverInput(guard);
      continue;
    }
    int timeout_ms = -1;
    if (saver_timer && saver_ != nullptr && saver_->deadline()) {
      const auto now = Clock::now();
      if (*saver_->deadline() <= now) {
        WaylandSaverWindow* saver = saver_;
        guard([saver] { saver->FireTimer(); });
        continue;
      }
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*saver_->deadline() - now).count();
      timeout_ms = static_cast<int>(std::min<long long>(left, 60'000));
    }
    // One commit per surface for everything drawn since the last pass.
    if (saver_ != nullptr) {
      WaylandSaverWindow* saver = saver_;
      guard([saver] { saver->Present(); });
    }
    const int signal_fd = saver_timer && signals_ ? signals_->fd() : -1;
    if (!connection_->Wait(timeout_ms, signal_fd)) ConnectionLost();
  }
  connection_->Flush();
}

void WaylandPlatform::ShowError(const std::string& caption, const std::string& text) {
  WriteError(ErrorLineText(caption, text));
  // No window rises above the saver's overlay surfaces, which hold the
  // keyboard: while the saver runs, standard error alone.
  if (saver_ != nullptr) return;
  try {
    ShowWlErrorBox(*this, caption, text);
  } catch (const std::exception& error) {
    WriteError(std::string("cannot show the error box: ") + error.what());
  }
}

std::unique_ptr<ForeignWindow> WaylandPlatform::OpenForeignWindow(std::uint32_t handle) {
  const char* display = std::getenv("DISPLAY");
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
