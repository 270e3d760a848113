#pragma once
// KDE's KWin 5.27 for a test, nested in a private Xvfb (see
// NestedCompositor) with a private session bus: a compositor with the layer
// shell that draws the frames it is asked for (breeze draws them). Each
// output is a window of that X server (a test with more than one puts them
// side by side). The packaged binary carries a file capability that a
// container refuses, so a plain copy of it runs.

#include <functional>
#include <string>

#include "tests/wayland/harness/nested_compositor.h"

namespace zelvar::wtest {

struct KWinOptions {
  int output_width = 1280;  // each output, physical pixels
  int output_height = 720;
  int outputs = 1;
  // With its lock screen (kscreenlocker), locking after `lock_minutes` of
  // idleness and at once on org.freedesktop.ScreenSaver.Lock.
  bool lock_screen = false;
  int lock_minutes = 1;
  // The session user's password, which the lock screen's greeter
  // (kscreenlocker_greet, started by KWin) takes: PAM through pam_wrapper
  // and pam_matrix on the greeter's service "kde", preloaded in KWin so
  // that the greeter inherits it. Empty: the system's PAM (no unlock).
  std::string password = {};
};

class KWinSession : public NestedCompositor {
 public:
  explicit KWinSession(const KWinOptions& options = {});

  // Locks the session as a user's shortcut does; true once the locker says
  // it is active.
  bool Lock();
  // Whether KWin's locker (org.freedesktop.ScreenSaver) says it is active.
  bool LockActive();
  // Unlocks as the user does: a pointer move on the outer X server brings
  // up the greeter's prompt, then `password` is typed with Return. True
  // once the locker says it is no longer active. `before_typing` runs just
  // before the first key.
  bool UnlockWith(const std::string& password, const std::function<void()>& before_typing = {});
  // Whether the greeter shows its password prompt.
  bool PromptShown();

 private:
  bool Call(const std::vector<std::string>& args, std::string* out = nullptr);
  // Writes the "kde" PAM service taking `password`; why it cannot, or "".
  std::string WritePamService(const std::string& password);

  KWinOptions options_;
  std::string pam_dir_;
};

}  // namespace zelvar::wtest
