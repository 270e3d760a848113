#include "platform/error_line.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvar::platform {
namespace {

TEST(EscapeControlCharacters, WritesEachControlCharacterAsHexAndLeavesTheRest) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  // The NUL case gives its length, since a plain literal would end at the "a". A backslash already
  // in the text is not doubled, so a written \x0a and a real line feed come out alike.
  const Case cases[] = {
      {"plain text, 'quoted' and $ymbols", "plain text, 'quoted' and $ymbols"},
      {"12\nzelvar: fake line", "12\\x0azelvar: fake line"},
      {"\r\t\v\f", "\\x0d\\x09\\x0b\\x0c"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
      {"\\x0a stays as written", "\\x0a stays as written"},
      {"gr\xc3\xbcn \xe2\x80\x94 UTF-8", "gr\xc3\xbcn \xe2\x80\x94 UTF-8"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeControlCharacters(c.text), c.escaped) << c.escaped;
  }
}

// A terminal takes the single byte 0x9B, and U+009B in UTF-8, as CSI; bytes
// that are not UTF-8 may be read as either, so each such byte is written as
// hex too, one at a time, and what follows is read afresh.
TEST(EscapeControlCharacters, WritesC1ControlsAndBytesThatAreNotUtf8AsHex) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"\x9b"
       "31m",
       "\\x9b31m"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},
      {"\xc2\x80 \xc2\x9f", "\\xc2\\x80 \\xc2\\x9f"},
      {"\xc2\xa0 and \xc2\xbf pass", "\xc2\xa0 and \xc2\xbf pass"},
      {"\xef\xbf\xbd \xf0\x9f\x8c\xa7", "\xef\xbf\xbd \xf0\x9f\x8c\xa7"},
      // Truncated: the lead byte alone, then the next character as itself.
      {"\xe2\x80x", "\\xe2\\x80x"},
      {"end \xc3", "end \\xc3"},
      // A continuation byte with no lead.
      {"\x80\xbf", "\\x80\\xbf"},
      // Overlong forms, of '/' and of a C1 control.
      {"\xc0\xaf \xe0\x82\x9b", "\\xc0\\xaf \\xe0\\x82\\x9b"},
      // A UTF-16 surrogate, past U+10FFFF, and bytes never in UTF-8.
      {"\xed\xa0\x80 \xf4\x90\x80\x80 \xfe\xff", "\\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80 \\xfe\\xff"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeControlCharacters(c.text), c.escaped) << c.escaped;
  }
}

}  // namespace
}  // namespace zelvar::platform
