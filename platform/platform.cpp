#include "platform/platform.h"

#include <cstdio>
#include <stdexcept>

namespace zelvar::platform {

void Platform::WriteError(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kProgramName, text.c_str());
  std::fflush(stderr);
}

std::string ErrorLineText(const std::string& caption, const std::string& text) {
  if (caption.empty() || caption == kProgramName) return text;
  return caption + ": " + text;
}

}  // namespace zelvar::platform
