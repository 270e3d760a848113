/*
 * Formats a library's message, cut to 1023 characters, strips its trailing newlines and prints it
 * on standard error, ending in a single newline.
 */
#include "platform/wayland/wl_library_log.h"

#include <cstdio>
#include <string_view>

namespace zelvar::platform {

void WriteLibraryLine(const char* library, const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  std::string_view line(text);
  while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  std::fprintf(stderr, "zelvar: %s: %.*s\n", library, static_cast<int>(line.size()), line.data());
}

}  // namespace zelvar::platform
