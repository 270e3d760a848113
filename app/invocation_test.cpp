#include "app/invocation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zelvar {
namespace {

// One reading serves the backend choice and start-up: the mode, the preview
// handle and the host window, each with what it came from.
TEST(ReadInvocation, ReadsModeHandleAndHostOnce) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> variable;
    TSaverMode mode;
    std::optional<std::uint32_t> preview;
    const char* preview_error;  // the conversion error's message, or ""
    const char* host_source;    // the host window's source, or ""
    const char* host_error;     // the start of the host error, or ""
  };
  const Case cases[] = {
      {{}, std::nullopt, smConfigure, std::nullopt, "", "", ""},
      {{"/c:123"}, std::nullopt, smConfigure, std::nullopt, "", "", ""},
      {{"/s"}, std::nullopt, smRun, std::nullopt, "", "", ""},
      {{"-a"}, std::nullopt, smPassword, std::nullopt, "", "", ""},
      {{"/p", "0x2a"}, std::nullopt, smPreview, 42u, "", "", ""},
      {{"preview", "$FFFFFFFF"}, std::nullopt, smPreview, 0xFFFFFFFFu, "", "", ""},
      {{"/p", "abc"},
       std::nullopt,
       smPreview,
       std::nullopt,
       "'ABC' is not a valid integer value",
       "",
       ""},
      {{"/p:123"},
       std::nullopt,
       smPreview,
       std::nullopt,
       "'' is not a valid integer value",
       "",
       ""},
      // Host options are saver switches by the mode rule.
      {{"-window-id=0x2a"}, std::nullopt, smRun, std::nullopt, "", "-window-id=0x2a", ""},
      {{"--window-id", "7"}, std::nullopt, smRun, std::nullopt, "", "--window-id=7", ""},
      {{"--root"}, "0x2a", smRun, std::nullopt, "", "XSCREENSAVER_WINDOW=0x2a", ""},
      {{"--root"}, "", smRun, std::nullopt, "", "the root window", ""},
      {{"/s"}, "", smRun, std::nullopt, "", "", ""},
      {{"/s"}, "banana", smRun, std::nullopt, "", "", "XSCREENSAVER_WINDOW is 'banana'"},
      {{"-window-id"}, std::nullopt, smRun, std::nullopt, "", "", "-window-id needs a window id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.args.empty() ? "(none)" : c.args[0]) << " / "
                                    << c.variable.value_or("(unset)"));
    const platform::Invocation invocation = ReadInvocation(c.args, c.variable);
    EXPECT_EQ(invocation.mode, c.mode);
    EXPECT_EQ(invocation.preview_window, c.preview);
    EXPECT_EQ(invocation.preview_error, c.preview_error);
    EXPECT_EQ(invocation.host ? invocation.host->source : "", c.host_source);
    EXPECT_EQ(invocation.host_error.rfind(c.host_error, 0), 0u) << invocation.host_error;
    EXPECT_EQ(invocation.host_error.empty(), *c.host_error == '\0');
    EXPECT_EQ(invocation.HostNamed(), *c.host_source != '\0' || *c.host_error != '\0');
  }
}

}  // namespace
}  // namespace zelvar
