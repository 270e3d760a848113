#pragma once
// What the program was asked to do, read once from its command line and its
// environment (app/invocation.h) and handed to CreatePlatform, which picks a
// backend by it, and to start-up, which runs it. Each part says where it
// came from, for the messages that name it.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/window.h"
#include "rain/saver_mode.h"

namespace zelvar::platform {

struct Invocation {
  // The mode and the switch that chose it: the first argument, upper-cased
  // ("" when there is none).
  TSaverMode mode = smRun;
  std::string cmd_switch;
  // The second argument, upper-cased: the preview window's handle as the
  // command line gave it. `preview_window` holds it as read by the mode
  // rule's integer rule, or nothing when it is no integer (then
  // `preview_error` is the conversion error's message).
  std::string cmd_argument;
  std::optional<std::uint32_t> preview_window;
  std::string preview_error;
  // The window a screen-saver host named for the saver (HostWindow::source
  // says by what), or nothing when none was named. When one was named
  // wrongly, `host_error` is the one line that says so and `host` is empty.
  std::optional<HostWindow> host;
  std::string host_error;

  // Whether a host named a window at all, rightly or not: such a saver
  // belongs to an X11 host.
  bool HostNamed() const { return host.has_value() || !host_error.empty(); }
};

}  // namespace zelvar::platform
