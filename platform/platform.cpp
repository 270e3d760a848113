/*
 * Formats error text and writes it to standard error, with the Platform method forwarding to the
 * free function.
 */
#include "platform/platform.h"

#include <cstdio>
#include <stdexcept>

#include "platform/error_line.h"

namespace zelvar::platform {

void Platform::WriteError(const std::string& text) {
  WriteErrorLine(text);
}

void WriteErrorLine(const std::string& text) {
  // Passed as an argument, not as the format, so a % in the text stays literal.
  std::fprintf(stderr, "%s: %s\n", kProgramName, EscapeControlCharacters(text).c_str());
  std::fflush(stderr);
}

std::string ErrorLineText(const std::string& caption, const std::string& text) {
  if (caption.empty() || caption == kProgramName) return text;
  return caption + ": " + text;
}

}  // namespace zelvar::platform
