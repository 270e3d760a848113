#include "platform/error_box_layout.h"

#include <algorithm>

namespace zelvar::platform {
namespace {

constexpr int kPreferredTextWidth = 560;
constexpr int kMinWidth = 200;
// The smallest screen the box is laid out for; below it a box that fits
// would have no room for its text or its button.
constexpr int kSmallestScreenWidth = 320;
constexpr int kSmallestScreenHeight = 240;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

// The byte length of the UTF-8 sequence starting at text[at]; a stray byte
// counts as one, so that malformed text still advances.
std::size_t CodePointLength(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

class Wrapper {
 public:
  Wrapper(const std::function<int(std::string_view)>& measure, int max_width, std::size_t max_lines)
      : measure_(measure), max_width_(max_width), max_lines_(max_lines) {}

  // Adds one paragraph (text without line breaks); false once the box is full.
  bool AddParagraph(std::string_view paragraph) {
    std::string line;
    std::size_t start = 0;
    while (true) {
      const std::size_t space = paragraph.find(' ', start);
      const std::string_view word = paragraph.substr(
          start, space == std::string_view::npos ? std::string_view::npos : space - start);
      if (line.empty() && start == 0) {
        line = word;
      } else {
        std::string joined = line + " " + std::string(word);
        if (measure_(joined) <= max_width_) {
          line = std::move(joined);
        } else {
          if (!Push(line)) return false;
          line = word;
        }
      }
      if (!BreakLongLine(line)) return false;
      if (space == std::string_view::npos) break;
      start = space + 1;
    }
    return Push(line);
  }

  std::vector<std::string>& lines() { return lines_; }

 private:
  bool Push(std::string line) {
    if (lines_.size() == max_lines_) return false;
    lines_.push_back(std::move(line));
    return true;
  }

  // Moves whole lines' worth of a line wider than the box out of it, breaking
  // between characters (at least one per line, however narrow the box).
  bool BreakLongLine(std::string& line) {
    while (true) {
      std::size_t fit = 0;
      while (fit < line.size()) {
        const std::size_t next = fit + CodePointLength(line, fit);
        if (fit > 0 && measure_(std::string_view(line).substr(0, next)) > max_width_) break;
        fit = next;
      }
      if (fit == line.size()) return true;
      if (!Push(line.substr(0, fit))) return false;
      line.erase(0, fit);
    }
  }

  const std::function<int(std::string_view)>& measure_;
  int max_width_;
  std::size_t max_lines_;
  std::vector<std::string> lines_;
};

// The last line as it shows when text follows that does not fit: cut at a
// character so that the ellipsis fits behind it.
std::string WithEllipsis(std::string line, const std::function<int(std::string_view)>& measure,
                         int max_width) {
  while (!line.empty() && measure(line + std::string(kEllipsis)) > max_width) {
    std::size_t last = line.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(line[last]) & 0xC0) == 0x80) --last;
    line.erase(last);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + std::string(kEllipsis);
}

}  // namespace

FontSpec ErrorBoxFont() {
  FontSpec font;
  font.face = "Liberation Sans";
  font.height_px = 13;
  font.bold = false;
  return font;
}

ErrorBoxLayout LayOutErrorBox(const std::string& text,
                              const std::function<int(std::string_view)>& measure, int line_height,
                              int screen_width, int screen_height) {
  const int room_width = std::max(screen_width, kSmallestScreenWidth);
  const int room_height = std::max(screen_height, kSmallestScreenHeight);
  const int max_text_width = std::min(kPreferredTextWidth, room_width - 2 * kErrorBoxMargin);
  const int chrome_height = 3 * kErrorBoxMargin + kErrorBoxButtonHeight;
  const auto max_lines = static_cast<std::size_t>(
      std::max(1, (room_height - chrome_height) / std::max(1, line_height)));

  Wrapper wrapper(measure, max_text_width, max_lines);
  bool complete = true;
  std::size_t start = 0;
  while (complete) {
    const std::size_t end = text.find('\n', start);
    complete = wrapper.AddParagraph(std::string_view(text).substr(
        start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }

  ErrorBoxLayout layout;
  layout.lines = std::move(wrapper.lines());
  if (!complete) {
    layout.lines.back() = WithEllipsis(layout.lines.back(), measure, max_text_width);
  }
  int text_width = 0;
  for (const std::string& line : layout.lines) text_width = std::max(text_width, measure(line));
  layout.width = std::min(std::max(kMinWidth, text_width + 2 * kErrorBoxMargin), room_width);
  layout.height = chrome_height + static_cast<int>(layout.lines.size()) * line_height;
  layout.x = std::max(0, (screen_width - layout.width) / 2);
  layout.y = std::max(0, (screen_height - layout.height) / 2);
  layout.button_x = (layout.width - kErrorBoxButtonWidth) / 2;
  layout.button_y = layout.height - kErrorBoxMargin - kErrorBoxButtonHeight;
  return layout;
}

}  // namespace zelvar::platform
