#pragma once
// What a saver window does, on every backend, when the monitors it covers
// may have changed: the new set is compared with the one the form was last
// given; on a change the window is cleared to black and the form hears
// MonitorsChanged(), so that it builds its scenes for the new set.

#include <functional>
#include <vector>

#include "platform/window.h"

namespace zelvar::platform {

class MonitorFollower {
 public:
  explicit MonitorFollower(FormEvents& events) : events_(events) {}

  // The monitors the form was last given (Monitors() of the window), each
  // at a scale a display can mean there (FittingScale).
  const std::vector<Monitor>& monitors() const { return monitors_; }

  // The set the window covers when it is shown; the form hears nothing, as
  // its activation reads it.
  void Start(std::vector<Monitor> monitors);

  // The window covers `now`. Nothing happens when that is the set the form
  // has, unless `window_changed`: the window took another size or place, or
  // new pixels, so that what the scenes drew is gone anyway. Otherwise
  // `clear` paints the whole window black, `now` becomes the set, and the
  // form hears MonitorsChanged() if `form_listens` (it has been activated;
  // before that its activation reads the set). True when anything changed.
  bool Follow(std::vector<Monitor> now, bool window_changed, bool form_listens,
              const std::function<void()>& clear);

 private:
  FormEvents& events_;
  std::vector<Monitor> monitors_;
};

}  // namespace zelvar::platform
