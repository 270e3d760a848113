#pragma once
// Error texts on standard error: one line each, whatever the text holds.

#include <string>
#include <string_view>

namespace zelvar::platform {

// `text` with every control character written as \xNN in lower-case
// hexadecimal, byte by byte, so that a text taken from outside (an argument,
// an environment value, a peer's error text) can neither break its line nor
// send escape sequences to a terminal: C0 (below 0x20), DEL (0x7F), C1
// (U+0080-U+009F, which terminals take as ESC sequences) and every byte
// that is not part of well-formed UTF-8 (a terminal may read it as a C1
// control). Other characters, UTF-8 included, pass as they are.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace zelvar::platform
