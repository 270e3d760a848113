#include "tests/wayland/harness/protocol_log.h"

#include <regex>

namespace zelvar::wtest {

std::vector<ProtocolMessage> ProtocolMessages(std::string_view log) {
  // The stamp in brackets, whatever its width; then "->" for a request
  // (newer libwayland may also mark a message "discarded" or name its
  // queue in braces); then interface@id.name(args) to the end of the line.
  static const std::regex message(
      R"(^\[[^\]]*\]\s*(?:discarded\s+)?(->\s*)?(?:\{[^}]*\}\s*)?([A-Za-z_]\w*@\d+)\.(\w+)\((.*)\)$)");
  std::vector<ProtocolMessage> messages;
  std::size_t start = 0;
  for (std::size_t end; (end = log.find('\n', start)) != std::string_view::npos; start = end + 1) {
    const std::string line(log.substr(start, end - start));
    std::smatch m;
    if (!std::regex_match(line, m, message)) continue;
    messages.push_back({m[1].matched, m[2], m[3], m[4]});
  }
  return messages;
}

std::string ProtocolText(std::string_view log) {
  std::string text;
  for (const ProtocolMessage& m : ProtocolMessages(log)) {
    if (m.request) text += "-> ";
    text += m.object + "." + m.name + "(" + m.args + ")\n";
  }
  return text;
}

}  // namespace zelvar::wtest
