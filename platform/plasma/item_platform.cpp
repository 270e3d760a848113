/*
 * Runs the saver core inside a Qt Quick item, with a QImage as its window and a QTimer as its
 * clock. CreateSaverWindow builds the window from next_frame and activates the form; after that
 * each timeout goes through Tick to the form and then to `ticked`. The timer runs only while the
 * form wants it and the item is shown.
 */
#include "platform/plasma/item_platform.h"

#include <QtGlobal>
#include <exception>
#include <stdexcept>

#include "platform/foreign_window.h"

namespace zelvar::platform {

ItemSaverWindow::ItemSaverWindow(FormEvents& events, int interval_ms, const Monitor& frame,
                                 std::function<void()> ticked)
    : events_(events), frame_(BlackFrame(frame.width, frame.height)), ticked_(std::move(ticked)) {
  // Each tick re-arms the timer when it has done its work, as the core asks.
  timer_.setSingleShot(true);
  timer_.setInterval(interval_ms);
  timer_.setTimerType(Qt::CoarseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  monitors_.Start({frame});
  // The timer runs from creation; the item's showing starts it.
  wanted_ = true;
}

ItemSaverWindow::~ItemSaverWindow() {
  timer_.stop();
}

// The form's wish is kept even while the item is hidden, so that SetShown can apply it later.
// Starting a timer that is already running begins its interval anew.
void ItemSaverWindow::SetTimerEnabled(bool enabled) {
  wanted_ = enabled;
  if (wanted_ && shown_) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

void ItemSaverWindow::SetShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  SetTimerEnabled(wanted_);
}

void ItemSaverWindow::Resize(const Monitor& frame) {
  // Only the picture inside frame_ is replaced, so the pointer Surface() gave out stays valid.
  monitors_.Follow({frame}, false, true,
                   [&] { frame_.image() = BlackFrame(frame.width, frame.height); });
}

void ItemSaverWindow::Tick() {
  // An exception must not leave a Qt slot: the host would abort.
  try {
    events_.Timer();
  } catch (const std::exception& error) {
    qWarning("zelvar: %s", error.what());
  }
  // Reached after a caught exception too, so a failed tick is still reported to the item.
  if (ticked_) ticked_();
}

std::unique_ptr<Bitmap> ItemPlatform::CreateBitmap(const Image& image) {
  auto bitmap = std::make_unique<ImageBitmap>(image);
  // A null QImage has width 0, so a picture that should have pixels but got no memory is told
  // apart from one that was empty to begin with.
  if (image.width > 0 && image.height > 0 && bitmap->Width() == 0) throw std::bad_alloc();
  return bitmap;
}

std::unique_ptr<SaverWindow> ItemPlatform::CreateSaverWindow(FormEvents& events, const std::string&,
                                                             int timer_interval_ms,
                                                             const std::optional<HostWindow>&) {
  auto window = std::make_unique<ItemSaverWindow>(events, timer_interval_ms, next_frame, ticked);
  // Set before Activate, so that the window can be reached during the activation, when the form
  // does not yet hold the returned pointer.
  last_window = window.get();
  events.Activate();
  return window;
}

void ItemPlatform::ShowError(const std::string& caption, const std::string& text) {
  WriteError(ErrorLineText(caption, text));
}

void ItemPlatform::WriteError(const std::string& text) {
  qWarning("%s: %s", kProgramName, text.c_str());
}

std::unique_ptr<ForeignWindow> ItemPlatform::OpenForeignWindow(std::uint32_t) {
  return std::make_unique<NoForeignWindow>();
}

std::unique_ptr<FormWindow> ItemPlatform::CreateFormWindow(const FormDefinition&) {
  throw std::logic_error("the rain item shows no windows of its own");
}

}  // namespace zelvar::platform
