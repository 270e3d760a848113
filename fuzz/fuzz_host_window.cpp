// The choice of a screen-saver host's window on arbitrary input: the bytes
// are the arguments, split at NUL bytes; a first piece that begins with 'E'
// is the value of XSCREENSAVER_WINDOW instead. Beyond not crashing: an
// accepted id reads back from its decimal and hexadecimal spellings, and an
// error is one line that names where the bad value came from.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/host_window_option.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start <= raw.size()) {
    const std::size_t end = std::min(raw.find('\0', start), raw.size());
    args.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  std::optional<std::string> variable;
  if (!args.empty() && !args[0].empty() && args[0][0] == 'E') {
    variable = args[0].substr(1);
    args.erase(args.begin());
  }

  if (const std::optional<std::uint32_t> id = zelvar::ParseWindowId(raw)) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(*id));
    Check(zelvar::ParseWindowId(std::to_string(*id)) == id);
    Check(zelvar::ParseWindowId(hex) == id);
  }
  try {
    const auto host = zelvar::ChooseHostWindow(args, variable);
    if (host && !host->root) {
      Check(host->source.find('=') != std::string::npos);
      Check(zelvar::ParseWindowId(host->source.substr(host->source.find('=') + 1)) == host->id);
    }
  } catch (const zelvar::platform::HostWindowError& error) {
    const std::string message = error.what();
    Check(!message.empty());
    Check(message.find('\n') == std::string::npos);
    Check(message.find("window-id") != std::string::npos ||
          message.find("XSCREENSAVER_WINDOW") != std::string::npos);
  }
  return 0;
}
