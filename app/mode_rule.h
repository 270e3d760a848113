#pragma once
// The pure rules of the command line: which mode a switch selects, and how
// the preview window's handle is read.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "rain/saver_mode.h"

namespace zelvar {

// ASCII only: a-z become A-Z, every other byte is left as it is.
std::string UpperCase(std::string_view text);

// The mode selected by an already upper-cased first argument. Only the switch
// letter counts: "/C:123" and "PREVIEW" select as "/C" and "P" do.
TSaverMode ModeFromSwitch(std::string_view cmd_switch);

// Raised where a text is not an integer by StrToInt's rule.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // How reports of an error that escapes start-up name it.
  static constexpr const char* kClassName = "EConvertError";
};

// Leading spaces, one optional sign, then decimal digits within the signed
// 32-bit range, or hexadecimal digits behind "$", "X" or "0X" using up to all
// 32 bits (eight F digits give -1). Nothing may follow. Upper-case hex only,
// as the argument arrives upper-cased. Throws EConvertError with the message
// "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

}  // namespace zelvar
