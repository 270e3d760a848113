#include "platform/wayland/wl_library_log.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zelvar::platform {

void WriteLibraryLine(const char* library, const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  std::string_view line(text);
  while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  // libwayland says this as a request fails to go out on a connection the
  // compositor has closed, and then makes it the display's fatal error,
  // which the program reports in its own line: one line, not two.
  if (line.starts_with("Error sending request:")) return;
  // The library's text can carry what a peer sent (an interface name, an
  // error message): escaped as every line is.
  WriteErrorLine(std::string(library) + ": " + std::string(line));
}

}  // namespace zelvar::platform
