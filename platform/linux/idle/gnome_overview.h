#pragma once
// GNOME Shell's Activities overview and the saver: a full-screen window
// that maps while the overview is open shows as a thumbnail there, and no
// key reaches it, so --idle has the shell leave the overview first, through
// the `OverviewActive` property of org.gnome.Shell on the session bus (which
// the shell lets a session program set), and starts no saver when the shell
// refuses.

namespace zelvar::platform {

enum class OverviewLeave {
  NotOpen,  // also: no GNOME Shell on the session bus
  Left,
  Refused,  // it is open and stays open
};

// Leaves the overview if it is open, waiting at most 2 s for the shell.
OverviewLeave LeaveGnomeOverview();

}  // namespace zelvar::platform
