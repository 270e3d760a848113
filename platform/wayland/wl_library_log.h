#pragma once
// The libraries' own complaints (libwayland's on a broken connection,
// xkbcommon's on a keymap) go out as the program's lines, behind its name.

#include <cstdarg>

namespace zelvar::platform {

// Writes "zelvar: LIBRARY: TEXT" on standard error, the text formatted by
// `format` and `args` without its trailing newlines.
void WriteLibraryLine(const char* library, const char* format, va_list args);

}  // namespace zelvar::platform
