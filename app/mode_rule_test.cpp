/*
 * Runs the mode rule, the upper-casing and the integer rule over tables of arguments as typed.
 * Each text goes through UpperCase first, as ReadInvocation does it, so the lower-case rows test
 * the two steps together.
 */
#include "app/mode_rule.h"

#include <gtest/gtest.h>

#include <optional>

namespace zelvar {
namespace {

TEST(ModeRule, SwitchLetterAloneDecides) {
  struct Case {
    const char* argument;  // as typed; upper-cased before the rule
    TSaverMode mode;
  };
  // The first one or two characters settle each row. "//c" has a slash where the letter should be
  // and " /c" starts with a space, which is not skipped here, so both run the saver.
  const Case cases[] = {
      {"", smConfigure},
      {"/c", smConfigure},
      {"/c:1234", smConfigure},
      {"c", smConfigure},
      {"C", smConfigure},
      {"-c", smConfigure},
      {"config", smConfigure},
      {"/s", smRun},
      {"/S", smRun},
      {"s", smRun},
      {"x", smRun},
      {"/", smRun},
      {"-", smRun},
      {" /c", smRun},
      {"/x", smRun},
      {"/a", smPassword},
      {"-A", smPassword},
      {"a", smPassword},
      {"anything", smPassword},
      {"/p", smPreview},
      {"-p", smPreview},
      {"P", smPreview},
      {"preview", smPreview},
      {"/p:123", smPreview},
      {"//c", smRun},
      {"c/", smConfigure},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModeFromSwitch(UpperCase(c.argument)), c.mode) << '"' << c.argument << '"';
  }
}

TEST(UpperCase, TouchesAsciiLettersOnly) {
  // The byte 0xE9 lies outside ASCII and has to come back unchanged.
  EXPECT_EQ(UpperCase("ab/z-0x1f\xe9"), "AB/Z-0X1F\xe9");
}

TEST(StrToInt, FollowsTheIntegerRule) {
  struct Case {
    const char* text;  // as typed; upper-cased first, as the argument is
    std::optional<std::int32_t> value;
  };
  // An empty value marks a text that must be refused. "ffffffff" is refused because without a
  // marker it is read as decimal, while the twenty digits ending in 12 pass because the limit
  // applies to the value and not to the length.
  const Case cases[] = {
      {"123", 123},
      {"0", 0},
      {" 42", 42},
      {"   7", 7},
      {"+5", 5},
      {"-5", -5},
      {"0x1A", 26},
      {"x1a", 26},
      {"$ff", 255},
      {"-$10", -16},
      {"ffffffff", std::nullopt},
      {"$FFFFFFFF", -1},
      {"0x80000000", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"abc", std::nullopt},
      {"12 ", std::nullopt},
      {"1 2", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"0x", std::nullopt},
      {"x", std::nullopt},
      {"$", std::nullopt},
      {"+-1", std::nullopt},
      {"\t1", std::nullopt},
      {"/p:123", std::nullopt},
      {"00000000000000000012", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = UpperCase(c.text);
    if (c.value) {
      EXPECT_EQ(StrToInt(text), *c.value);
    } else {
      try {
        StrToInt(text);
        // StrToInt should have thrown, so getting here is the failure.
        ADD_FAILURE() << "accepted";
      } catch (const EConvertError& error) {
        // The message quotes the whole text after upper-casing, with its spaces and sign: "abc" is
        // reported as 'ABC' and "12 " keeps its last space.
        EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
      }
    }
  }
}

}  // namespace
}  // namespace zelvar
