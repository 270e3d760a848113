/*
 * Turns whatever a handler throws into an optional message, which one reporter shows as a box and
 * the other writes as a line.
 */
#include "platform/handler_errors.h"

#include <exception>

namespace zelvar::platform {

std::optional<std::string> CatchEscapedError(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    // Copied into a string because the text belongs to the exception, which ends with this block.
    return std::string(error.what());
  } catch (...) {
    return std::string("unknown error");
  }
  return std::nullopt;
}

void RunReportingErrors(Platform& platform, const std::function<void()>& handler) {
  if (const std::optional<std::string> message = CatchEscapedError(handler)) {
    platform.ShowError(platform.ApplicationTitle(), *message);
  }
}

void RunWritingErrors(Platform& platform, const std::function<void()>& handler) {
  if (const std::optional<std::string> message = CatchEscapedError(handler)) {
    platform.WriteError(*message);
  }
}

}  // namespace zelvar::platform
