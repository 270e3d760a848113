// Alt+F4 closes each of the program's windows on the compositors that leave
// the key to the window (weston, cage, sway) and on those that keep its
// press for their own close (KWin, phoc): the About window (status 0), the
// error box (dismissed, status 1) and the saver (status 0). Each window is
// first seen holding the keyboard (its protocol log), then the keys come as
// a user's: XTest on the Xvfb a nested compositor shows its output in,
// wtype on headless sway. mutter's close is tested with its framed windows.

#include <gtest/gtest.h>
// After GoogleTest: X.h defines macros that break its headers.
#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/wayland/harness/cage_session.h"
#include "tests/wayland/harness/kwin_session.h"
#include "tests/wayland/harness/phoc_session.h"
#include "tests/wayland/harness/sway_session.h"
#include "tests/wayland/harness/weston_session.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using xtest::kPatience;
using xtest::WaitUntil;

struct Window {
  const char* name;
  std::vector<std::string> args;
  const char* status;  // once Alt+F4 has closed it
};

const Window kWindows[] = {
    {"About window", {"/c"}, "exit 0"},
    {"error box", {"/p", "abc"}, "exit 1"},
    {"saver", {"/s"}, "exit 0"},
};

// A compositor of the test: the environment of its clients, and Alt+F4
// typed as a user would. Whether the keyboard exists before the keys (the
// X11 backend's does; wtype brings its own with the keys).
struct Desktop {
  std::string skip_reason;
  Environment env;
  std::function<void()> alt_f4;
  bool keyboard_before_keys = true;
};

struct DesktopCase {
  const char* name;
  std::function<std::shared_ptr<void>(Desktop&)> start;
};

template <typename Session>
std::shared_ptr<void> StartNested(Desktop& desktop, std::shared_ptr<Session> session) {
  desktop.skip_reason = session->skip_reason();
  if (!desktop.skip_reason.empty()) return session;
  desktop.env = session->ClientEnv();
  // The X server gives the keys to the window under the pointer: the
  // compositor's first output.
  session->outer().MoveTo(300, 300);
  desktop.alt_f4 = [raw = session.get()] { raw->outer().TapKey(XK_F4, {XK_Alt_L}); };
  return session;
}

const DesktopCase kDesktops[] = {
    {"weston", [](Desktop& d) { return StartNested(d, std::make_shared<WestonSession>(true)); }},
    {"cage", [](Desktop& d) { return StartNested(d, std::make_shared<CageSession>()); }},
    {"phoc", [](Desktop& d) { return StartNested(d, std::make_shared<PhocSession>()); }},
    {"kwin", [](Desktop& d) { return StartNested(d, std::make_shared<KWinSession>()); }},
    {"sway",
     [](Desktop& d) -> std::shared_ptr<void> {
       auto sway = std::make_shared<SwaySession>();
       d.skip_reason = sway->skip_reason();
       if (!d.skip_reason.empty()) return sway;
       d.env = sway->ClientEnv();
       d.alt_f4 = [raw = sway.get()] {
         ASSERT_TRUE(raw->Type({"-M", "alt", "-k", "F4", "-m", "alt"}));
       };
       d.keyboard_before_keys = false;
       return sway;
     }},
};

// What reached the program after the keys: its keyboard's events and any
// close, for the message when it did not end.
std::string KeyboardLines(const std::string& log) {
  std::string lines;
  const std::regex wanted(R"(\] (wl_keyboard@\d+\.\w+|\w+@\d+\.(close|closed))\(.*)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), wanted); it != std::sregex_iterator();
       ++it) {
    lines += it->str(1) + "\n";
  }
  return "after Alt+F4 the program got:\n" + lines;
}

void PrintTo(const DesktopCase& desktop, std::ostream* out) {
  *out << desktop.name;
}

class AltF4Test : public testing::TestWithParam<DesktopCase> {};

TEST_P(AltF4Test, ClosesEachWindow) {
  for (const Window& window : kWindows) {
    SCOPED_TRACE(window.name);
    Desktop desktop;
    const std::shared_ptr<void> session = GetParam().start(desktop);
    if (!desktop.skip_reason.empty()) GTEST_SKIP() << desktop.skip_reason;
    Environment env = desktop.env;
    env.Set("WAYLAND_DEBUG", "client");
    ChildProcess program(ZELVAR_EXE, window.args, env);
    // Shown (a buffer committed) and, where a keyboard exists, focused.
    const std::regex shown(R"(-> wl_surface@\d+\.attach\(wl_buffer@)");
    const std::regex focused(R"(\] wl_keyboard@\d+\.enter\()");
    ASSERT_TRUE(WaitUntil([&] {
      const std::string log = program.Stderr();
      return std::regex_search(log, shown) &&
             (!desktop.keyboard_before_keys || std::regex_search(log, focused));
    })) << "never shown with the keyboard: "
        << program.Stderr().substr(0, 3000);
    desktop.alt_f4();
    const std::size_t before_keys = program.Stderr().size();
    EXPECT_EQ(program.WaitOrKill(kPatience).Describe(), window.status)
        << KeyboardLines(program.Stderr().substr(before_keys));
  }
}

INSTANTIATE_TEST_SUITE_P(Compositors, AltF4Test, testing::ValuesIn(kDesktops),
                         [](const testing::TestParamInfo<DesktopCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace zelvar::wtest
