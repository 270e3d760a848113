#pragma once
// The one reading of the command line and the environment: the mode, the
// preview window's handle and a screen-saver host's window, for the backend
// choice and for start-up alike. Pure: reads only what it is given.

#include <optional>
#include <string>
#include <vector>

#include "platform/invocation.h"

namespace zelvar {

// `args` are the arguments after the program's path; `host_variable` is
// XSCREENSAVER_WINDOW's value when it is set. Never throws: what is wrong is
// kept in the value for start-up to report (Invocation::preview_error,
// Invocation::host_error).
platform::Invocation ReadInvocation(const std::vector<std::string>& args,
                                    const std::optional<std::string>& host_variable);

}  // namespace zelvar
