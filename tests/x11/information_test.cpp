// --help and --version: text on standard output, status 0, and nothing else:
// no display is needed and no window or guard is made.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/temp_dir.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::xtest {
namespace {

TEST(InformationTest, HelpAndVersionPrintAndEndWithoutADisplay) {
  struct Case {
    const char* option;
    const char* pattern;  // the whole of standard output
  };
  for (const Case c : {Case{"--help", R"(Usage: zelvar [\s\S]*ZELVAR_BACKEND[\s\S]*\n)"},
                       Case{"--version", R"(zelvar \d+\.\d+(\.\d+)*\n)"}}) {
    SCOPED_TRACE(c.option);
    TempDir runtime;
    Environment env;
    env.Unset("DISPLAY").Unset("WAYLAND_DISPLAY").Set("XDG_RUNTIME_DIR", runtime.path());
    ChildProcess program(ZELVAR_EXE, {c.option}, env);
    EXPECT_EQ(program.WaitOrKill(kPatience).Describe(), "exit 0");
    EXPECT_TRUE(std::regex_match(program.Stdout(), std::regex(c.pattern))) << program.Stdout();
    EXPECT_EQ(program.Stderr(), "");
  }
}

}  // namespace
}  // namespace zelvar::xtest
