#pragma once
// Error texts on standard error: one line each, whatever the text holds.

#include <string>
#include <string_view>

namespace zelvar::platform {

// `text` with every control character (below 0x20, and 0x7F) written as
// \xNN in lower-case hexadecimal, so that a text taken from outside (an
// argument, an environment value) can neither break its line nor send
// escape sequences to a terminal. Other bytes, UTF-8 included, pass as they
// are.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace zelvar::platform
