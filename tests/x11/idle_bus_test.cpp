// `zelvar --idle` against an idle monitor on a private session bus that
// misbehaves: a Python stand-in (Gio) owning org.gnome.Mutter.IdleMonitor
// that answers AddIdleWatch, never answers it, or refuses it with a hostile
// error text. A monitor that does not answer is given up within a few
// seconds for the next source (the X server here); a signal meanwhile ends
// --idle by that signal, with no line; only the bus itself can say that the
// monitor has left.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

constexpr const char* kPython = "/usr/bin/python3";

// The stand-in; argv[1] is how it takes AddIdleWatch:
// - answer: with watch 7; then, from this same connection, a forged
//   NameOwnerChanged saying the monitor has left, then WatchFired for 7;
// - silent: never (the call is held); prints "asked" once it came;
// - refuse: with an error whose text holds control characters.
// Prints "owned" once it owns the name.
constexpr const char* kMonitor = R"(
import sys
from gi.repository import Gio, GLib
mode = sys.argv[1]
xml = '''<node><interface name="org.gnome.Mutter.IdleMonitor">
<method name="AddIdleWatch"><arg type="t" direction="in"/><arg type="u" direction="out"/></method>
<method name="AddUserActiveWatch"><arg type="u" direction="out"/></method>
<method name="RemoveWatch"><arg type="u" direction="in"/></method>
</interface></node>'''
held = []
def on_call(bus, sender, path, interface, method, args, call):
    if method == 'AddIdleWatch' and mode == 'silent':
        held.append(call)
        print('asked', flush=True)
        return
    if method == 'AddIdleWatch' and mode == 'refuse':
        call.return_dbus_error('org.example.Refused', 'boom\x1b[2J\nzelvar: forged line')
        return
    if method == 'RemoveWatch':
        call.return_value(None)
        return
    call.return_value(GLib.Variant('(u)', (7 if method == 'AddIdleWatch' else 8,)))
    if method == 'AddIdleWatch':
        bus.emit_signal(sender, '/org/freedesktop/DBus', 'org.freedesktop.DBus',
                        'NameOwnerChanged',
                        GLib.Variant('(sss)', ('org.gnome.Mutter.IdleMonitor',
                                               bus.get_unique_name(), '')))
        bus.emit_signal(sender, '/org/gnome/Mutter/IdleMonitor/Core',
                        'org.gnome.Mutter.IdleMonitor', 'WatchFired', GLib.Variant('(u)', (7,)))
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
interface = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]
bus.register_object('/org/gnome/Mutter/IdleMonitor/Core', interface, on_call, None, None)
Gio.bus_own_name_on_connection(bus, 'org.gnome.Mutter.IdleMonitor', 0,
                               lambda *_: print('owned', flush=True), None)
GLib.MainLoop().run()
)";

bool IsSocket(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

class IdleBusTest : public testing::Test {
 protected:
  void SetUp() override {
    if (access(kPython, X_OK) != 0) GTEST_SKIP() << kPython << " is not installed";
    const std::string socket = bus_dir_.path() + "/bus";
    bus_ = std::make_unique<ChildProcess>(
        "dbus-daemon",
        std::vector<std::string>{"--session", "--nofork", "--nopidfile",
                                 "--address=unix:path=" + socket},
        session_.Env());
    ASSERT_TRUE(WaitUntil([&] { return !bus_->Running() || IsSocket(socket); }) && bus_->Running())
        << bus_->Stderr();
    address_ = "unix:path=" + socket;
  }

  Environment BusEnv() const {
    Environment env = session_.Env();
    env.Set("DBUS_SESSION_BUS_ADDRESS", address_).Unset("WAYLAND_DISPLAY");
    return env;
  }

  void StartMonitor(const std::string& mode) {
    monitor_ = std::make_unique<ChildProcess>(
        kPython, std::vector<std::string>{"-c", kMonitor, mode}, BusEnv());
    ASSERT_TRUE(WaitUntil([&] {
                  return !monitor_->Running() ||
                         monitor_->Stdout().find("owned") != std::string::npos;
                }) &&
                monitor_->Running())
        << monitor_->Stderr();
  }

  SaverSession session_;
  TempDir bus_dir_;
  std::string address_;
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> monitor_;
};

TEST_F(IdleBusTest, AForgedNameOwnerChangedIsIgnored) {
  StartMonitor("answer");
  ChildProcess idle(ZELVAR_EXE, {"--idle", "1s"}, BusEnv());
  // The forged signal came first, from the same connection: had it been
  // taken, --idle would have ended before this watch fired.
  ASSERT_TRUE(session_.WaitForRain()) << idle.Stderr();
  EXPECT_TRUE(idle.Running()) << idle.Stderr();
  EXPECT_EQ(idle.Stderr(), "");
}

TEST_F(IdleBusTest, AMonitorThatNeverAnswersIsGivenUpForTheXServer) {
  StartMonitor("silent");
  ChildProcess idle(ZELVAR_EXE, {"--idle", "1s"}, BusEnv());
  ASSERT_TRUE(session_.WaitForRain()) << idle.Stderr();
  EXPECT_NE(monitor_->Stdout().find("asked"), std::string::npos);
  EXPECT_TRUE(idle.Running()) << idle.Stderr();
  EXPECT_EQ(idle.Stderr(), "");
}

TEST_F(IdleBusTest, ASignalWhileTheMonitorIsAskedEndsIdleByItWithNoLine) {
  StartMonitor("silent");
  ChildProcess idle(ZELVAR_EXE, {"--idle", "1s"}, BusEnv());
  ASSERT_TRUE(WaitUntil([&] { return monitor_->Stdout().find("asked") != std::string::npos; }));
  idle.Signal(SIGTERM);
  EXPECT_EQ(idle.WaitOrKill(kPatience).Describe(), "signal " + std::to_string(SIGTERM));
  EXPECT_EQ(idle.Stderr(), "");
}

TEST_F(IdleBusTest, TheMonitorsErrorTextStaysOnItsLine) {
  StartMonitor("refuse");
  ChildProcess idle(ZELVAR_EXE, {"--idle", "1s"}, BusEnv().Unset("DISPLAY"));
  EXPECT_EQ(idle.WaitOrKill(kPatience).Describe(), "exit 1");
  EXPECT_EQ(
      idle.Stderr(),
      "zelvar: no idle time to watch: mutter's idle monitor refused AddIdleWatch: "
      "boom\\x1b[2J\\x0azelvar: forged line; WAYLAND_DISPLAY is not set; DISPLAY is not set\n");
}

}  // namespace
}  // namespace zelvar::xtest
