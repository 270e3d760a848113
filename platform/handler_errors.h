#pragma once
// The application's standard report of an error raised inside an event
// handler: a box captioned with the application's title, after which the
// message loop goes on. One rule for every backend's loop.

#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace zelvar::platform {

// Runs `handler` and returns the message of whatever escaped it, if anything.
std::optional<std::string> CatchEscapedError(const std::function<void()>& handler);

// Runs `handler`; whatever escapes is shown with
// ShowError(ApplicationTitle(), message).
void RunReportingErrors(Platform& platform, const std::function<void()>& handler);

// Runs `handler`; whatever escapes is written with WriteError(message)
// (behind the program's name), for loops where no box may
// show (modal loops, a screen-saver host's).
void RunWritingErrors(Platform& platform, const std::function<void()>& handler);

}  // namespace zelvar::platform
