#include "platform/platform.h"

#include <cstdio>
#include <stdexcept>

namespace zelvar::platform {

void Platform::WriteError(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace zelvar::platform
