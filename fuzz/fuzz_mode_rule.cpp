// The command line's rules on arbitrary bytes: upper-casing, the mode a first
// argument selects, and the integer rule a preview window's id is read by.
// Beyond not crashing, every accepted text must read back to the same value
// from its own plain decimal spelling.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/mode_rule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::string upper = zelvar::UpperCase(raw);
  if (upper.size() != raw.size()) std::abort();
  const zelvar::TSaverMode mode = zelvar::ModeFromSwitch(upper);
  if (mode != zelvar::smPassword && mode != zelvar::smPreview && mode != zelvar::smConfigure &&
      mode != zelvar::smRun) {
    std::abort();
  }
  try {
    const std::int32_t value = zelvar::StrToInt(upper);
    if (zelvar::StrToInt(std::to_string(value)) != value) std::abort();
  } catch (const zelvar::EConvertError& error) {
    // The message quotes the text it could not read (up to a NUL byte, where
    // what() ends; a command-line argument never holds one).
    const std::string message = error.what();
    const std::string quoted = upper.substr(0, upper.find('\0'));
    if (message.compare(0, quoted.size() + 1, "'" + quoted) != 0) std::abort();
  }
  return 0;
}
