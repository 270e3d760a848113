/*
 * Turns a host's arguments and environment value into the window to draw in, or into an error that
 * names where the bad value came from. ChooseHostWindow finds the source that counts and passes
 * its text to WindowFrom, which parses it with ParseWindowId and either throws or records the
 * source beside the id.
 */
#include "app/host_window_option.h"

#include "platform/error_line.h"

namespace zelvar {
namespace {

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Quotes a value for an error line; control characters would break the line.
std::string Quoted(std::string_view value) {
  std::string out = "'";
  out += platform::EscapeControlCharacters(value);
  out += '\'';
  return out;
}

constexpr const char* kForm = "a window id is decimal, or hexadecimal behind 0x";

platform::HostWindow WindowFrom(std::string_view value, const std::string& source) {
  const std::optional<std::uint32_t> id = ParseWindowId(value);
  if (!id) {
    throw platform::HostWindowError(source + " is " + Quoted(value) + ", not a window id (" +
                                    kForm + ")");
  }
  return platform::HostWindow{false, *id, source + "=" + std::string(value)};
}

}  // namespace

std::optional<std::uint32_t> ParseWindowId(std::string_view text) {
  bool hex = false;
  // A bare "0x" is too short for this branch; it is read as decimal and rejected at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    hex = true;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = DigitValue(c, hex);
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16u : 10u) + static_cast<std::uint64_t>(digit);
    // Tested after each digit, so value is at most 0xFFFFFFFF before the next multiplication and
    // the 64-bit sum cannot wrap, however long the text.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<platform::HostWindow> ChooseHostWindow(
    const std::vector<std::string>& args, const std::optional<std::string>& environment_value) {
  bool root = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--window-id" || arg == "-window-id") {
      // The next argument is taken as the value whatever it looks like: "--window-id --root" fails
      // on '--root'.
      if (i + 1 >= args.size()) {
        throw platform::HostWindowError(std::string(arg) + " needs a window id after it (" + kForm +
                                        ")");
      }
      return WindowFrom(args[i + 1], std::string(arg));
    }
    if (arg.starts_with("--window-id=") || arg.starts_with("-window-id=")) {
      const std::size_t equals = arg.find('=');
      return WindowFrom(arg.substr(equals + 1), std::string(arg.substr(0, equals)));
    }
    // Only remembered, because a later window-id option or the variable still takes precedence.
    root = root || arg == "--root" || arg == "-root";
  }
  if (environment_value && !environment_value->empty())
    return WindowFrom(*environment_value, kHostWindowVariable);
  if (root) return platform::HostWindow{true, 0, "the root window"};
  return std::nullopt;
}

}  // namespace zelvar
