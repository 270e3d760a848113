/*
 * Remembers the monitor set last given to the form and filters out reports that change nothing.
 */
#include "platform/monitor_follower.h"

#include <utility>

namespace zelvar::platform {
namespace {

std::vector<Monitor> Fitted(std::vector<Monitor> monitors) {
  for (Monitor& m : monitors) m.scale = FittingScale(m.scale, m.width, m.height);
  return monitors;
}

}  // namespace

void MonitorFollower::Start(std::vector<Monitor> monitors) {
  monitors_ = Fitted(std::move(monitors));
}

bool MonitorFollower::Follow(std::vector<Monitor> now, bool window_changed, bool form_listens,
                             const std::function<void()>& clear) {
  // Fitted before the comparison, as monitors_ holds fitted scales: a raw 9 against a stored 4
  // would look like a change every time.
  now = Fitted(std::move(now));
  if (!window_changed && now == monitors_) return false;
  if (clear) clear();
  // Stored before the event, so that a handler reading monitors() gets the new set.
  monitors_ = std::move(now);
  if (form_listens) events_.MonitorsChanged();
  return true;
}

}  // namespace zelvar::platform
