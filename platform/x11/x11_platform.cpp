/*
 * Connects the program to the X server and feeds its events to the windows. The constructor tries
 * to open the connection once and keeps the error text on failure, so that code needing a display
 * fails later, in connection(). The loop calls back into DispatchPending, BeforeWait and Wait, and
 * events reach their windows through a map from window id to handler. The saver and the handlers
 * are held as plain pointers, so they must be unregistered before they are destroyed.
 */
#include "platform/x11/x11_platform.h"

#include <poll.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/linux/signals.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_error_box.h"
#include "platform/x11/x11_foreign_window.h"
#include "platform/x11/x11_form_window.h"
#include "platform/x11/x11_graphics.h"
#include "platform/x11/x11_open_display.h"
#include "platform/x11/x11_saver_window.h"

namespace zelvar::platform {

X11Platform::X11Platform() : loop_(*this, *this) {
  InstallX11ErrorHandlers();
  // A failed opening does not escape: the object still exists without a display, and ShowError can
  // still write its line.
  try {
    connection_ = std::make_shared<X11Connection>();
  } catch (const X11NoAnswer& error) {
    display_error_ = error.what();
    display_silent_ = true;
  } catch (const std::runtime_error& error) {
    display_error_ = error.what();
  }
}

// The connection closes when its last holder (the platform, or a picture the
// core still keeps) lets go of it.
X11Platform::~X11Platform() {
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

std::unique_ptr<Bitmap> X11Platform::CreateBitmap(const Image& image) {
  return std::make_unique<X11Bitmap>(connection(), image);
}

std::unique_ptr<SaverWindow> X11Platform::CreateSaverWindow(FormEvents& events,
                                                            const std::string& caption,
                                                            int timer_interval_ms,
                                                            const std::optional<HostWindow>& host) {
  auto window = std::make_unique<X11SaverWindow>(*this, events, caption, timer_interval_ms, host);
  saver_ = window.get();
  loop_.SetSaver(saver_);
  return window;
}

void X11Platform::SaverWindowGone(X11SaverWindow* window) {
  // A window that is no longer the registered saver must not unregister its successor.
  if (saver_ != window) return;
  saver_ = nullptr;
  loop_.SetSaver(nullptr);
}

void X11Platform::Run() {
  // Throws the stored error before the loop starts when there is no connection.
  Display* d = display();
  loop_.Run();
  XFlush(d);
}

void X11Platform::RunModal(const std::function<bool()>& done) {
  Display* d = display();
  loop_.RunModal(done);
  XFlush(d);
}

// Takes at most one event per call and returns false only when none is pending. An event for a
// window without a handler is dropped but still counts as handled.
bool X11Platform::DispatchPending(const LoopGuard& guard) {
  Display* d = display();
  if (XPending(d) == 0) return false;
  XEvent event;
  XNextEvent(d, &event);
  if (event.type == MappingNotify) {
    XMappingEvent mapping = event.xmapping;
    XRefreshKeyboardMapping(&mapping);
    return true;
  }
  const auto handler = handlers_.find(event.xany.window);
  // The iterator is not used after the call, so a handler may remove itself from the map while it
  // runs.
  if (handler != handlers_.end()) guard([&] { handler->second->HandleEvent(event); });
  return true;
}

void X11Platform::BeforeWait(const LoopGuard&) {
  XFlush(display());
}

void X11Platform::Wait(int timeout_ms, int other_fd) {
  Display* d = display();
  // XFlush also reads what the server has sent into Xlib's queue, where
  // poll() cannot see it: an event read there would wait for the next one.
  if (QLength(d) > 0) return;
  pollfd wait[2] = {{ConnectionNumber(d), POLLIN, 0}, {other_fd, POLLIN, 0}};
  // The result is ignored: timeout, signal and readable descriptor all just return to the caller.
  // A negative other_fd is skipped by poll().
  poll(wait, 2, timeout_ms);
}

void X11Platform::ShowError(const std::string& caption, const std::string& text) {
  // Written first, so the message gets out even without a display or when the box fails.
  WriteError(ErrorLineText(caption, text));
  if (!connection_) return;
  // The saver's grabs would keep the keyboard and the pointer from the box.
  X11SaverWindow* saver = saver_;
  if (saver != nullptr) saver->ReleaseGrabs();
  try {
    ShowX11ErrorBox(*this, caption, text);
  } catch (const std::exception& error) {
    WriteError(std::string("cannot show the error box: ") + error.what());
  }
  // A box ended by a termination signal: the saver closes next, grabs free.
  if (saver != nullptr && saver_ == saver && !TerminationSignals::Came()) saver->TakeGrabs();
}

std::unique_ptr<ForeignWindow> X11Platform::OpenForeignWindow(std::uint32_t handle) {
  return OpenX11ForeignWindow(*this, handle);
}

std::unique_ptr<FormWindow> X11Platform::CreateFormWindow(const FormDefinition& definition) {
  return CreateX11FormWindow(*this, definition);
}

void X11Platform::AddWindowHandler(::Window window, X11WindowHandler* handler) {
  // A second handler for the same window replaces the first.
  handlers_[window] = handler;
}

void X11Platform::RemoveWindowHandler(::Window window) {
  handlers_.erase(window);
}

// Call before the requests to be checked, then read LastXError(), as otherwise an earlier error
// could be taken for theirs.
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
