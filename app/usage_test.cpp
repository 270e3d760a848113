/*
 * Checks InformationRequest by its return value alone, first the two accepted options, then near
 * misses that must give nothing.
 */
#include "app/usage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvar {
namespace {

TEST(InformationRequest, OnlyTheExactOptionsAsTheFirstArgument) {
  using Args = std::vector<std::string>;
  const std::optional<std::string> help = InformationRequest({"--help"});
  // Stops the test here when there is no text, since the loop below dereferences help.
  ASSERT_TRUE(help);
  for (const char* part :
       {"/s", "/p WINDOW", "/c", "--root", "--window-id", "--idle [DURATION]", "--stop", "--version",
        "XSCREENSAVER_WINDOW", "ZELVAR_BACKEND", "ZELVAR_TICK_LOG", "WAYLAND_DISPLAY", "DISPLAY"}) {
    EXPECT_NE(help->find(part), std::string::npos) << part;
  }
  // An empty optional compares unequal to the text, so a missing answer fails without being
  // dereferenced.
  EXPECT_EQ(InformationRequest({"--version", "ignored"}), "zelvar " ZELVAR_VERSION "\n");
  // Everything else keeps the mode rule (a saver or the About window).
  for (const Args& args : {Args{}, Args{"/s", "--help"}, Args{"--HELP"}, Args{"-help"},
                           Args{"--help=all"}, Args{"-version"}, Args{"--Version"}}) {
    EXPECT_FALSE(InformationRequest(args)) << (args.empty() ? "(none)" : args[0]);
  }
}

}  // namespace
}  // namespace zelvar
