/*
 * Checks the id parser and the choice of host window with tables of inputs, then the errors for
 * malformed ids. The tables pin the order of precedence and the source text as well as the ids,
 * because that text is what error messages and callers see.
 */
#include "app/host_window_option.h"

#include <gtest/gtest.h>

namespace zelvar {
namespace {

TEST(ParseWindowId, AcceptsDecimalAndHexAsHostsWriteThem) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> id;
  };
  // Both ends of the range appear: 4294967295 is the largest decimal accepted and 4294967296 is
  // refused, with the same pair in hexadecimal. The signs and spaces are refused because no
  // character is skipped.
  const Case cases[] = {
      {"0", 0u},
      {"4194305", 4194305u},
      {"0x400001", 0x400001u},
      {"0X2A", 0x2Au},
      {"0xabcDEF", 0xABCDEFu},
      {"4294967295", 0xFFFFFFFFu},
      {"0xFFFFFFFF", 0xFFFFFFFFu},
      {"000000000000000000042", 42u},  // leading zeros never overflow
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"banana", std::nullopt},
      {"4294967296", std::nullopt},  // one above 32 bits
      {"0x100000000", std::nullopt},
      {"-1", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"12abc", std::nullopt},
      {"0x12g", std::nullopt},
      {"$1F", std::nullopt},
      {"x1F", std::nullopt},
      {"1e3", std::nullopt},
  };
  // The quotes in the failure text make a leading or trailing space visible.
  for (const Case& c : cases) EXPECT_EQ(ParseWindowId(c.text), c.id) << "'" << c.text << "'";
}

TEST(ChooseHostWindow, OptionThenVariableThenRoot) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> variable;
    bool hosted;
    bool root;
    std::uint32_t id;
    const char* source;
  };
  // Several rows set two sources against each other. In the row with --window-id=7 the variable
  // holds "banana" and causes no error, because the function returns at the option before it looks
  // at the variable.
  const Case cases[] = {
      {{"/s"}, std::nullopt, false, false, 0, ""},
      {{}, std::nullopt, false, false, 0, ""},
      {{"--root"}, std::nullopt, true, true, 0, "the root window"},
      {{"-root"}, std::nullopt, true, true, 0, "the root window"},
      {{"--root"}, "0x2a", true, false, 42, "XSCREENSAVER_WINDOW=0x2a"},
      {{"/s"}, "17", true, false, 17, "XSCREENSAVER_WINDOW=17"},
      {{"--window-id", "0x10"}, "0x2a", true, false, 16, "--window-id=0x10"},
      {{"-window-id", "99"}, std::nullopt, true, false, 99, "-window-id=99"},
      {{"--window-id=7"}, "banana", true, false, 7, "--window-id=7"},
      {{"-window-id=0x2a"}, std::nullopt, true, false, 42, "-window-id=0x2a"},
      // Hosts clear the variable to name no window.
      {{"/s"}, "", false, false, 0, ""},
      {{"--root"}, "", true, true, 0, "the root window"},
      {{"-root", "--window-id", "5"}, std::nullopt, true, false, 5, "--window-id=5"},
      // Options are case-sensitive; the mode rule upper-cases, these do not.
      {{"--ROOT"}, std::nullopt, false, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.args.empty() ? "(none)" : c.args[0]) << " / "
                                    << c.variable.value_or("(unset)"));
    const auto host = ChooseHostWindow(c.args, c.variable);
    ASSERT_EQ(host.has_value(), c.hosted);
    // Without a host there is nothing to dereference, so the remaining columns are not read.
    if (!host) continue;
    EXPECT_EQ(host->root, c.root);
    // For the root window the id carries no meaning to check; the root flag and the source
    // identify it.
    if (!c.root) {
      EXPECT_EQ(host->id, c.id);
    }
    EXPECT_EQ(host->source, c.source);
  }
}

TEST(ChooseHostWindow, MalformedIdsGiveOneLineNamingTheSourceAndValue) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> variable;
    const char* message;
  };
  // The first row spells out the whole message; the others stop earlier. The row with -window-id
  // and a valid variable shows that an option without its value is an error and does not fall back
  // to the variable.
  const Case cases[] = {
      {{"--root"},
       "banana",
       "XSCREENSAVER_WINDOW is 'banana', not a window id (a window id is decimal, or hexadecimal "
       "behind 0x)"},
      {{"--window-id"}, std::nullopt, "--window-id needs a window id after it"},
      {{"-window-id"}, "0x2a", "-window-id needs a window id after it"},
      {{"--window-id", "zz"}, std::nullopt, "--window-id is 'zz', not a window id"},
      {{"--window-id="}, std::nullopt, "--window-id is '', not a window id"},
      {{"-window-id=0x"}, std::nullopt, "-window-id is '0x', not a window id"},
      {{"--root"}, "1\n2", "XSCREENSAVER_WINDOW is '1\\x0a2', not a window id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      ChooseHostWindow(c.args, c.variable);
      // Reached only when nothing was thrown; without it an accepted value would pass unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const platform::HostWindowError& error) {
      const std::string what = error.what();
      // A match at position 0 makes this a test of how the message begins.
      EXPECT_EQ(what.rfind(c.message, 0), 0u) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace zelvar
