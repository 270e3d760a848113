/*
 * Compares EscapeControlCharacters with a table of inputs and their exact escaped forms.
 */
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

}  // namespace
}  // namespace zelvar::platform
