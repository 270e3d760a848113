#include "tests/wayland/harness/gnome_shell_session.h"

#include <signal.h>
// After the harness: X.h defines macros that break GoogleTest's headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>

namespace zelvar::wtest {
namespace {

constexpr char kSessionName[] = "zelvar-test";
constexpr char kSocket[] = "zelvar-test";

size_t Occurrences(const std::string& text, const std::string& word) {
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

void StopHelper(std::unique_ptr<xtest::ChildProcess>& child) {
  if (!child) return;
  child->Signal(SIGTERM);
  child->WaitOrKill(xtest::kPatience);
  child.reset();
}

}  // namespace

GnomeShellSession::GnomeShellSession(const GnomeShellOptions& options)
    : NestedCompositor(xtest::ScreenSize{options.monitor_width, options.monitor_height}),
      options_(options) {
  CompositorLaunch launch;
  launch.program = "gnome-shell";
  launch.args = {"--nested", "--wayland", std::string("--wayland-display=") + kSocket};
  launch.env.Set("MUTTER_DEBUG_DUMMY_MODE_SPECS", std::to_string(options.monitor_width) + "x" +
                                                      std::to_string(options.monitor_height));
  launch.socket = kSocket;
  launch.ready_line = "GNOME Shell started at";
  launch.output = {options.monitor_width, options.monitor_height};
  launch.session_bus = true;
  launch.system_bus = true;
  // As a display manager starts a GNOME session on Wayland. The session's
  // id is the one the login manager stand-in serves.
  launch.session_vars = {{"XDG_SESSION_TYPE", "wayland"},
                         {"XDG_CURRENT_DESKTOP", "GNOME"},
                         {"XDG_SESSION_DESKTOP", "gnome"},
                         {"XDG_SESSION_ID", kSessionName},
                         {"GSETTINGS_BACKEND", "dconf"}};
  launch.before_compositor = [this] { return StartServices(); };
  // The shell's start takes long on a small machine.
  launch.patience = std::chrono::milliseconds(90'000);
  Start(launch);
  if (skip_reason().empty()) StartSessionManager();
}

GnomeShellSession::~GnomeShellSession() {
  StopHelper(session_manager_);
  StopHelper(services_);
}

std::string GnomeShellSession::StartServices() {
  const xtest::Environment here;
  if (xtest::FindOnPath("gsettings", here).empty()) return "gsettings is not installed";
  if (xtest::FindOnPath("gdbus", here).empty()) return "gdbus is not installed";
  if (xtest::FindOnPath("gnome-session", here).empty()) return "gnome-session is not installed";
  // The session's settings, in its own HOME, before the shell reads them.
  const std::vector<std::vector<std::string>> settings = {
      {"org.gnome.desktop.session", "idle-delay", std::to_string(options_.idle_delay_seconds)},
      {"org.gnome.desktop.screensaver", "lock-enabled", options_.lock ? "true" : "false"},
      {"org.gnome.desktop.screensaver", "lock-delay", "0"},
  };
  for (const auto& setting : settings) {
    std::vector<std::string> args = {"set"};
    args.insert(args.end(), setting.begin(), setting.end());
    auto gsettings = StartAsSessionUser("gsettings", args, CompositorEnv());
    const xtest::ExitStatus status = gsettings->WaitOrKill(xtest::kPatience);
    if (status.Describe() != "exit 0") {
      return "gsettings cannot set " + setting[1] + ": " + gsettings->Stderr().substr(0, 2000);
    }
  }
  // A session file naming no components: gnome-session for its idle and
  // presence alone.
  const std::string config = run_dir() + "/.config";
  const std::string sessions = config + "/gnome-session/sessions";
  if (!MakeSessionFolder(config) || !MakeSessionFolder(config + "/gnome-session") ||
      !MakeSessionFolder(sessions) || !MakeSessionFolder(run_dir() + "/autostart") ||
      !WriteSessionFile(sessions + "/" + kSessionName + ".session",
                        "[GNOME Session]\nName=Zelvar test\nRequiredComponents=\n")) {
    return "cannot write the gnome-session file";
  }

  xtest::Environment env = CompositorEnv();
  env.Set("ZELVAR_TEST_PASSWORD", options_.password).Set("TMPDIR", run_dir());
  services_ = StartAsSessionUser("/usr/bin/python3", {ZELVAR_DISPLAY_MANAGER}, env);
  if (!xtest::WaitUntil([&] {
        return !services_->Running() || services_->Stdout().find("ready") != std::string::npos;
      }) ||
      !services_->Running()) {
    return "the display manager stand-in cannot start here: " + services_->Stderr().substr(0, 2000);
  }
  return "";
}

void GnomeShellSession::StartSessionManager() {
  // No autostart folder but an empty one: a test session starts nothing
  // the machine's own sessions would.
  session_manager_ = StartAsSessionUser(
      "gnome-session",
      {"--builtin", "--disable-acceleration-check", std::string("--session=") + kSessionName,
       "--autostart=" + run_dir() + "/autostart"},
      SessionEnv());
  const bool up = xtest::WaitUntil(
      [&] {
        return !session_manager_->Running() ||
               Call("org.gnome.SessionManager", "/org/gnome/SessionManager",
                    "org.freedesktop.DBus.Peer.Ping");
      },
      std::chrono::milliseconds(60'000));
  if (!up || !session_manager_->Running()) {
    Fail("gnome-session cannot start here: " + session_manager_->Stderr().substr(0, 2000));
  }
}

std::optional<std::string> GnomeShellSession::Call(const std::string& destination,
                                                   const std::string& path,
                                                   const std::string& method,
                                                   const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"call",          "--session", "--dest",   destination,
                                   "--object-path", path,        "--method", method};
  argv.insert(argv.end(), args.begin(), args.end());
  auto gdbus = StartAsSessionUser("gdbus", argv, SessionEnv());
  if (gdbus->WaitOrKill(xtest::kPatience).Describe() != "exit 0") return std::nullopt;
  std::string out = gdbus->Stdout();
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

std::optional<bool> GnomeShellSession::ShieldActive() const {
  const auto reply =
      Call("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver.GetActive");
  if (!reply) return std::nullopt;
  return *reply == "(true,)";
}

std::optional<bool> GnomeShellSession::OverviewActive() const {
  const auto reply =
      Call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties.Get",
           {"org.gnome.Shell", "OverviewActive"});
  if (!reply) return std::nullopt;
  return *reply == "(<true>,)";
}

bool GnomeShellSession::Unlock(const std::string& password) {
  const auto unlocked = [&] { return ShieldActive() == false; };
  // The dialog takes a password once its verifier has asked for one (the
  // stand-in's last word is a begun verification); typed on the clock page,
  // the first character raises the prompt and goes into it. A key wakes a
  // blank shield; Escape also cancels a raised prompt, which then begins
  // again. Typed keys lost to a dialog still settling (no answer came):
  // the next round.
  for (int round = 0; round < 4; ++round) {
    if (!xtest::WaitUntil([&] { return VerifierAsking(); }, std::chrono::milliseconds(5'000))) {
      outer().TapKey(round % 2 == 0 ? XK_Shift_L : XK_Escape);
      continue;
    }
    const size_t answers = Occurrences(ServicesLog(), "verifier: AnswerQuery");
    for (const char c : password) outer().TapKey(XStringToKeysym(std::string(1, c).c_str()));
    outer().TapKey(XK_Return);
    // Unlocked, or the answer came and the dialog asks again: refused.
    bool refused = false;
    const bool settled = xtest::WaitUntil(
        [&] {
          refused =
              Occurrences(ServicesLog(), "verifier: AnswerQuery") > answers && VerifierAsking();
          return refused || unlocked();
        },
        std::chrono::milliseconds(10'000));
    if (settled) return !refused || unlocked();
  }
  return unlocked();
}

bool GnomeShellSession::VerifierAsking() const {
  const std::string log = ServicesLog();
  const size_t last = log.rfind("verifier: ");
  return last != std::string::npos && log.compare(last, 27, "verifier: BeginVerification") == 0;
}

std::string GnomeShellSession::ServicesLog() const {
  return services_ ? services_->Stderr() : "";
}

}  // namespace zelvar::wtest
