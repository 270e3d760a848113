/*
 * Picks the saver's mode from the first argument and converts the preview handle's text to a
 * number. Both expect text that has been through UpperCase, because the letters are compared in
 * upper case only.
 */
#include "app/mode_rule.h"

namespace zelvar {
namespace {

bool SwitchIs(std::string_view s, char letter) {
  const std::string_view s2 = s.substr(0, 2);
  const char slash[] = {'/', letter};
  const char minus[] = {'-', letter};
  // The lengths are given because the two-character arrays have no terminator.
  return s2 == std::string_view(slash, 2) || s2 == std::string_view(minus, 2) ||
         (!s.empty() && s[0] == letter);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void Fail(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

TSaverMode ModeFromSwitch(std::string_view s) {
  if (SwitchIs(s, 'A')) return smPassword;
  if (SwitchIs(s, 'P')) return smPreview;
  // SwitchIs is false for empty text, so that case needs its own test.
  if (s.empty() || SwitchIs(s, 'C')) return smConfigure;
  return smRun;
}

std::int32_t StrToInt(std::string_view text) {
  std::string_view s = text;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  bool hex = false;
  // Tested before the single-character markers; otherwise the 0 would start a decimal number and
  // the X would be refused.
  if (s.starts_with("0X")) {
    hex = true;
    s.remove_prefix(2);
  } else if (!s.empty() && (s.front() == '$' || s.front() == 'X')) {
    hex = true;
    s.remove_prefix(1);
  }
  // Catches a sign or marker with no digits after it, such as "-" or "0X".
  if (s.empty()) Fail(text);
  std::uint64_t value = 0;
  for (const char c : s) {
    const int digit = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) Fail(text);
    value = value * (hex ? 16u : 10u) + static_cast<std::uint64_t>(digit);
    // Hex may fill all 32 bits; decimal must fit the signed range, with one
    // more for a leading minus.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    if (value > limit) Fail(text);
  }
  const auto bits = static_cast<std::uint32_t>(value);
  // Negated as unsigned, which wraps without overflow: "-$10" gives 0u - 16 = 0xFFFFFFF0, which is
  // -16, and 0x80000000 stays itself and becomes INT32_MIN.
  const std::uint32_t result = negative ? 0u - bits : bits;
  return static_cast<std::int32_t>(result);
}

}  // namespace zelvar
