#include "platform/error_box_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zelvar::platform {
namespace {

constexpr int kCharWidth = 7;  // every character, as a monospaced font would
constexpr int kLineHeight = 15;
const std::string kEllipsis = "\xE2\x80\xA6";

int CodePoints(std::string_view text) {
  int count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

int Measure(std::string_view text) {
  return kCharWidth * CodePoints(text);
}

ErrorBoxLayout LayOut(const std::string& text, int screen_width, int screen_height) {
  return LayOutErrorBox(text, Measure, kLineHeight, screen_width, screen_height);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Repeat(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

TEST(ErrorBoxLayout, AShortMessageIsOneLineInABoxCentredOnTheScreen) {
  const ErrorBoxLayout layout = LayOut("'ABC' is not a valid integer value", 1024, 768);
  ASSERT_EQ(layout.lines, std::vector<std::string>{"'ABC' is not a valid integer value"});
  EXPECT_EQ(layout.width, 34 * kCharWidth + 2 * kErrorBoxMargin);
  EXPECT_EQ(layout.height, 3 * kErrorBoxMargin + kErrorBoxButtonHeight + kLineHeight);
  EXPECT_EQ(layout.x, (1024 - layout.width) / 2);
  EXPECT_EQ(layout.y, (768 - layout.height) / 2);
  EXPECT_EQ(layout.button_x, (layout.width - kErrorBoxButtonWidth) / 2);
  EXPECT_EQ(layout.button_y, layout.height - kErrorBoxMargin - kErrorBoxButtonHeight);
}

// Whatever the text, on a small screen: the box is on the screen, every
// line fits the box, and the text shown is the start of the message.
TEST(ErrorBoxLayout, StaysOnASmallScreenAndShowsTheStartOfTheText) {
  struct Case {
    const char* name;
    std::string text;
    bool cut;  // more text than fits
  };
  std::string lines;
  for (int i = 0; i < 3000; ++i) lines += "LINE " + std::to_string(i) + "\n";
  const Case cases[] = {
      {"3000 lines", lines, true},
      {"one long word", std::string(20000, 'W'), true},
      {"many words", Repeat("WORD ", 5000), true},
      {"a word of two-byte characters", Repeat("\xC3\x89", 600), true},
      {"a few lines", "one\ntwo\nthree", false},
      {"a word a little too wide", std::string(50, 'X'), false},
  };
  constexpr int kScreenWidth = 320;
  constexpr int kScreenHeight = 240;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ErrorBoxLayout layout = LayOut(c.text, kScreenWidth, kScreenHeight);
    EXPECT_GE(layout.x, 0);
    EXPECT_GE(layout.y, 0);
    EXPECT_LE(layout.x + layout.width, kScreenWidth);
    EXPECT_LE(layout.y + layout.height, kScreenHeight);
    ASSERT_FALSE(layout.lines.empty());
    EXPECT_GE(layout.button_y,
              kErrorBoxMargin + static_cast<int>(layout.lines.size()) * kLineHeight);

    std::string shown;
    for (const std::string& line : layout.lines) {
      EXPECT_LE(Measure(line) + 2 * kErrorBoxMargin, layout.width) << line;
      // No line starts or ends inside a character.
      EXPECT_NE(static_cast<unsigned char>(line.front()) & 0xC0, 0x80) << line;
      shown += line;
    }
    EXPECT_EQ(EndsWith(layout.lines.back(), kEllipsis), c.cut) << layout.lines.back();
    if (c.cut) shown.erase(shown.size() - kEllipsis.size());
    // What shows is the text's beginning with its breaks and the spaces at
    // breaks taken out.
    std::string squeezed;
    for (const char ch : c.text) {
      if (ch != '\n' && ch != ' ') squeezed += ch;
    }
    std::string shown_squeezed;
    for (const char ch : shown) {
      if (ch != ' ') shown_squeezed += ch;
    }
    EXPECT_EQ(squeezed.compare(0, shown_squeezed.size(), shown_squeezed), 0);
    if (!c.cut) {
      EXPECT_EQ(shown_squeezed, squeezed);
    }
  }
}

// A screen smaller than the smallest one the box is laid out for (320 x 240)
// in either direction gets the box laid out as for one of that size: its
// lines, its size and its button stay what the text needs, the button inside
// the box, and the box starts at the screen's edge where it does not fit.
TEST(ErrorBoxLayout, OnATinyScreenKeepsTheSizeItsTextNeeds) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case texts[] = {
      {"short", "'ABC' is not a valid integer value"},
      {"long", Repeat("WORD ", 100)},
  };
  struct Screen {
    int width;
    int height;
  };
  for (const Case& text : texts) {
    for (const Screen screen : {Screen{1, 1}, Screen{20, 20}, Screen{60, 40}, Screen{319, 239},
                                Screen{1, 768}, Screen{1024, 1}}) {
      SCOPED_TRACE(std::string(text.name) + " on " + std::to_string(screen.width) + "x" +
                   std::to_string(screen.height));
      const ErrorBoxLayout layout = LayOut(text.text, screen.width, screen.height);
      const ErrorBoxLayout wanted =
          LayOut(text.text, std::max(screen.width, 320), std::max(screen.height, 240));
      EXPECT_EQ(layout.lines, wanted.lines);
      EXPECT_EQ(layout.width, wanted.width);
      EXPECT_EQ(layout.height, wanted.height);
      EXPECT_EQ(layout.x, std::max(0, (screen.width - layout.width) / 2));
      EXPECT_EQ(layout.y, std::max(0, (screen.height - layout.height) / 2));
      EXPECT_GE(layout.width, 2 * kErrorBoxMargin + kErrorBoxButtonWidth);
      EXPECT_GE(layout.button_x, 0);
      EXPECT_LE(layout.button_x + kErrorBoxButtonWidth, layout.width);
      EXPECT_GE(layout.button_y,
                kErrorBoxMargin + static_cast<int>(layout.lines.size()) * kLineHeight);
      EXPECT_LE(layout.button_y + kErrorBoxButtonHeight, layout.height);
      for (const std::string& line : layout.lines) {
        EXPECT_LE(Measure(line) + 2 * kErrorBoxMargin, layout.width) << line;
      }
    }
  }
  // The short text is one line at its own width, as on a large screen.
  EXPECT_EQ(LayOut(texts[0].text, 20, 20).width, LayOut(texts[0].text, 1024, 768).width);
}

}  // namespace
}  // namespace zelvar::platform
