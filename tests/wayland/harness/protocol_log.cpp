#include "tests/wayland/harness/protocol_log.h"

#include <regex>

namespace zelvar::wtest {

namespace {

// The stamp in brackets, whatever its width; then "->" for a request
// (newer libwayland may also mark a message "discarded" or name its
// queue in braces); then interface@id.name(args) to the end of the line.
const std::regex& MessageLine() {
  static const std::regex message(
      R"(^\[[^\]]*\]\s*(?:discarded\s+)?(->\s*)?(?:\{[^}]*\}\s*)?([A-Za-z_]\w*@\d+)\.(\w+)\((.*)\)$)");
  return message;
}

}  // namespace

std::vector<ProtocolMessage> ProtocolMessages(std::string_view log) {
  const std::regex& message = MessageLine();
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

std::string OwnLines(std::string_view log) {
  std::string own;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    end = end == std::string_view::npos ? log.size() : end + 1;
    const std::string line(log.substr(start, end - start));
    const std::string bare = line.back() == '\n' ? line.substr(0, line.size() - 1) : line;
    if (!std::regex_match(bare, MessageLine())) own += line;
    start = end;
  }
  return own;
}

namespace {

// Whether the last enter or leave event of the `device` interface
// ("wl_keyboard@") in `log` is an enter.
bool HasFocus(std::string_view log, std::string_view device) {
  bool focused = false;
  for (const ProtocolMessage& m : ProtocolMessages(log)) {
    if (m.request || !m.object.starts_with(device)) continue;
    if (m.name == "enter") focused = true;
    if (m.name == "leave") focused = false;
  }
  return focused;
}

}  // namespace

bool HasKeyboardFocus(std::string_view log) {
  return HasFocus(log, "wl_keyboard@");
}

bool HasPointerFocus(std::string_view log) {
  return HasFocus(log, "wl_pointer@");
}

}  // namespace zelvar::wtest
