#include "platform/x11/x11_platform.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "platform/handler_errors.h"
#include "platform/posix/signals.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_error_box.h"
#include "platform/x11/x11_foreign_window.h"
#include "platform/x11/x11_form_window.h"
#include "platform/x11/x11_graphics.h"
#include "platform/x11/x11_hosted_window.h"
#include "platform/x11/x11_saver_window.h"

namespace zelvar::platform {

X11Platform::X11Platform() {
  InstallX11ErrorHandlers();
  try {
    connection_ = std::make_shared<X11Connection>();
  } catch (const std::runtime_error& error) {
    display_error_ = error.what();
  }
  screen_dc_ = std::make_unique<X11ScreenDC>(connection_);
}

// The screen DC's GC goes before the connection, which closes when its last
// holder (the platform, or a picture the core still keeps) lets go of it.
X11Platform::~X11Platform() {
  screen_dc_.reset();
  if (connection_) XFlush(connection_->display());
}

bool X11Platform::has_display() const {
  return connection_ != nullptr;
}

Display* X11Platform::display() {
  return connection()->display();
}

int X11Platform::screen() {
  return connection()->screen();
}

std::shared_ptr<X11Connection> X11Platform::connection() {
  if (!connection_) throw std::runtime_error(display_error_);
  return connection_;
}

// Taken at start-up in every mode, before the arguments are read, so it must
// not fail without a server: then it is a surface that drops every copy.
DeviceContext* X11Platform::GetScreenDC() {
  return screen_dc_.get();
}

void X11Platform::ReleaseScreenDC(DeviceContext*) {
  if (connection_) XFlush(connection_->display());
}

int X11Platform::ScreenWidth() {
  return DisplayWidth(display(), screen());
}

int X11Platform::ScreenHeight() {
  return DisplayHeight(display(), screen());
}

std::unique_ptr<Bitmap> X11Platform::CreateBitmap(const Image& image) {
  return std::make_unique<X11Bitmap>(connection(), image);
}

int X11Platform::ShowCursor(bool show) {
  const int count = cursor_count_.Change(show);
  if (saver_ != nullptr) saver_->SetCursorHidden(cursor_count_.hidden());
  return count;
}

std::unique_ptr<SaverWindow> X11Platform::CreateSaverWindow(FormEvents& events,
                                                            const std::string& caption,
                                                            int timer_interval_ms,
                                                            const std::optional<HostWindow>& host) {
  if (host) {
    CatchTerminationSignals();
    auto window = std::make_unique<X11HostedWindow>(*this, events, *host, timer_interval_ms);
    loop_saver_ = window.get();
    return window;
  }
  CatchTerminationSignals();
  auto window = std::make_unique<X11SaverWindow>(*this, events, caption, timer_interval_ms,
                                                 cursor_count_.hidden());
  saver_ = window.get();
  loop_saver_ = window.get();
  screen_dc_->DrawInto(window->window());
  return window;
}

void X11Platform::SaverWindowGone(X11SaverWindow* window) {
  if (loop_saver_ == window) loop_saver_ = nullptr;
  if (saver_ != window) return;
  saver_ = nullptr;
  screen_dc_->DrawInto(None);
}

void X11Platform::HostedWindowGone(X11HostedWindow* window) {
  if (loop_saver_ == window) loop_saver_ = nullptr;
}

void X11Platform::CatchTerminationSignals() {
  if (!signals_) signals_ = std::make_unique<TerminationSignals>();
}

void X11Platform::TakeTerminationSignal() {
  if (!signals_ || !signals_->Take()) return;
  if (loop_saver_ != nullptr) {
    X11LoopSaver* saver = loop_saver_;
    Guarded([saver] { saver->CloseRequest(); }, true);
  }
  // Whatever the form made of it, the process was asked to end.
  quit_ = true;
}

void X11Platform::Run() {
  Loop([this] { return quit_; }, true);
}

void X11Platform::RunModal(const std::function<bool()>& done) {
  Loop(done, false);
}

void X11Platform::Guarded(const std::function<void()>& call, bool report) {
  if (report) {
    RunReportingErrors(*this, call);
  } else {
    RunWritingErrors(*this, call);
  }
}

void X11Platform::Dispatch(const XEvent& event, bool report) {
  if (event.type == MappingNotify) {
    XMappingEvent mapping = event.xmapping;
    XRefreshKeyboardMapping(&mapping);
    return;
  }
  const auto handler = handlers_.find(event.xany.window);
  if (handler == handlers_.end()) return;
  Guarded([&] { handler->second->HandleEvent(event); }, report);
}

void X11Platform::Loop(const std::function<bool()>& done, bool saver_timer) {
  Display* d = display();
  const int fd = ConnectionNumber(d);
  while (!done()) {
    // A termination signal ends the run at once; a modal box leaves it
    // pending until the run's own loop takes it.
    if (saver_timer) {
      TakeTerminationSignal();
      if (done()) break;
    }
    // The window is activated while it is shown, before the loop delivers
    // any timer or input event to it; a host's window again after a resize.
    if (saver_timer && loop_saver_ != nullptr && loop_saver_->TakeActivation()) {
      X11LoopSaver* saver = loop_saver_;
      Guarded([saver] { saver->Activate(); }, true);
      continue;
    }
    if (XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      Dispatch(event, saver_timer);
      continue;
    }
    int timeout_ms = -1;
    if (saver_timer && loop_saver_ != nullptr && loop_saver_->deadline()) {
      const auto now = X11LoopSaver::Clock::now();
      if (*loop_saver_->deadline() <= now) {
        X11LoopSaver* saver = loop_saver_;
        Guarded([saver] { saver->FireTimer(); }, true);
        continue;
      }
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*loop_saver_->deadline() - now).count();
      timeout_ms = static_cast<int>(std::min<long long>(left, 60'000));
    }
    XFlush(d);
    // XFlush also reads what the server has sent into Xlib's queue, where
    // poll() cannot see it: an event read there would wait for the next one.
    if (QLength(d) > 0) continue;
    pollfd wait[2] = {{fd, POLLIN, 0}, {-1, POLLIN, 0}};
    if (saver_timer && signals_) wait[1].fd = signals_->fd();
    poll(wait, 2, timeout_ms);
  }
  XFlush(d);
}

void X11Platform::ShowError(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  if (!connection_) return;
  // The saver's grabs would keep the keyboard and the pointer from the box.
  X11SaverWindow* saver = saver_;
  if (saver != nullptr) saver->ReleaseGrabs();
  try {
    ShowX11ErrorBox(*this, caption, text);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cannot show the error box: %s\n", error.what());
  }
  if (saver != nullptr && saver_ == saver) saver->TakeGrabs();
}

std::unique_ptr<ForeignWindow> X11Platform::OpenForeignWindow(std::uint32_t handle) {
  return OpenX11ForeignWindow(*this, handle);
}

std::unique_ptr<FormWindow> X11Platform::CreateFormWindow(const FormDefinition& definition) {
  return CreateX11FormWindow(*this, definition);
}

void X11Platform::AddWindowHandler(::Window window, X11WindowHandler* handler) {
  handlers_[window] = handler;
}

void X11Platform::RemoveWindowHandler(::Window window) {
  handlers_.erase(window);
}

void X11Platform::ClearXError() {
  connection()->ClearError();
}

int X11Platform::LastXError() {
  return connection()->LastError();
}

std::unique_ptr<Platform> CreateX11Platform() {
  return std::make_unique<X11Platform>();
}

}  // namespace zelvar::platform
