#pragma once
// Opening a web address with the desktop's standard opener.

#include <string>

namespace zelvar::platform {

// Starts `xdg-open address`, found on PATH, with the address as its one
// argument: no shell sees it. Returns at once, without waiting for the
// opener or the browser, and leaves no child behind to reap. A missing
// opener, or one that fails, changes nothing and reports nothing.
void OpenWithDesktop(const std::string& address);

}  // namespace zelvar::platform
