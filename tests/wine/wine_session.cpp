#include "tests/wine/wine_session.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zelvar::wine_test {
namespace {

// Booting a fresh prefix on a busy machine.
constexpr std::chrono::minutes kBootLimit{5};

// Registry settings for the tests:
// - Managed "N": no window manager runs, and waiting for one costs seconds
//   whenever a window closes;
// - no crash dialog: a crash ends the program instead of waiting for a click;
// - winebrowser, which the shell runs for http addresses, hands every address
//   to a script that only writes it down.
std::string RegistryFile(const std::string& opener) {
  return "REGEDIT4\n\n"
         "[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"
         "\"Managed\"=\"N\"\n\n"
         "[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\n"
         "\"ShowCrashDialog\"=dword:00000000\n\n"
         "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug]\n"
         "\"Auto\"=\"0\"\n\n"
         "[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]\n"
         "\"Browsers\"=\"" +
         opener + "\"\n";
}

}  // namespace

std::string WineSession::MissingPrerequisite() {
  if (!std::filesystem::exists(ZELVAR_WINDOWS_SCR)) {
    return std::string("no Windows build at ") + ZELVAR_WINDOWS_SCR +
           " (cmake --preset windows && cmake --build --preset windows)";
  }
  if (!std::filesystem::exists(ZELVAR_WINDOWS_PREVIEW_HOST)) {
    return std::string("no preview host at ") + ZELVAR_WINDOWS_PREVIEW_HOST;
  }
  if (!std::filesystem::exists(ZELVAR_WINDOWS_PROBE)) {
    return std::string("no window probe at ") + ZELVAR_WINDOWS_PROBE;
  }
  for (const char* tool : {"wine", "wineserver", "wineboot"}) {
    if (xtest::FindOnPath(tool, xtest::Environment()).empty()) {
      return std::string(tool) + " is not installed";
    }
  }
  return {};
}

WineSession::WineSession(const std::vector<xtest::ScreenSize>& screens)
    : open_log_(folder_.path() + "/opened.txt") {
  xvfb_ = screens.size() == 1
              ? std::make_unique<xtest::XvfbServer>(screens.front().width, screens.front().height)
              : std::make_unique<xtest::XvfbServer>(screens);
  x_ = std::make_unique<xtest::XClient>(xvfb_->display_name());
  // A white root: wherever it shows, the saver's window does not cover it.
  Display* display = x_->display();
  XSetWindowBackground(display, x_->root(), WhitePixel(display, DefaultScreen(display)));
  XClearWindow(display, x_->root());
  XSync(display, False);

  const std::string prefix = folder_.path() + "/prefix";
  std::filesystem::create_directory(prefix);
  environment_.Set("DISPLAY", xvfb_->display_name())
      .Set("WINEPREFIX", prefix)
      .Set("WINEDEBUG", "-all")
      // No offer to download Mono or Gecko while the prefix boots.
      .Set("WINEDLLOVERRIDES", "mscoree,mshtml=");
  try {
    Boot();
  } catch (...) {
    Stop();
    throw;
  }
}

void WineSession::Boot() {
  // A server that outlives each program spares every start the boot of the
  // prefix's system processes; the session stops it at the end.
  RunStep("wineserver", {"-p"}, kBootLimit);
  RunStep("wineboot", {"-i"}, kBootLimit);
  const std::string opener = folder_.WriteFile(
      "record-open.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + open_log_ + "'\n", true);
  const std::string registry = folder_.WriteFile("settings.reg", RegistryFile(opener));
  RunStep("wine", {"regedit", "/S", registry}, kBootLimit);
}

WineSession::~WineSession() {
  Stop();
}

void WineSession::Stop() {
  // Ends every program of the prefix, and the server; it fails only when no
  // server was running, which leaves nothing to stop.
  xtest::ChildProcess stop("wineserver", {"-k"}, environment_);
  stop.WaitOrKill(kBootLimit);
}

void WineSession::RunStep(const std::string& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds limit) {
  xtest::ChildProcess step(program, args, environment_);
  const xtest::ExitStatus status = step.WaitOrKill(limit);
  if (!status.exited || status.code != 0) {
    throw std::runtime_error(program + " " + args.front() + " ended with " + status.Describe() +
                             ": " + step.Stdout() + step.Stderr());
  }
}

std::unique_ptr<xtest::ChildProcess> WineSession::Start(const std::string& program,
                                                        const std::vector<std::string>& args,
                                                        bool without_network) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  if (without_network) {
    argv.insert(argv.begin(), {"-n", "wine"});
    return std::make_unique<xtest::ChildProcess>("unshare", argv, environment_);
  }
  return std::make_unique<xtest::ChildProcess>("wine", argv, environment_);
}

std::vector<std::string> WineSession::OpenedAddresses() const {
  std::vector<std::string> addresses;
  std::ifstream log(open_log_);
  std::string line;
  while (std::getline(log, line)) addresses.push_back(line);
  return addresses;
}

void WineSession::SetRegistryString(const std::string& key, const std::string& name,
                                    const std::string& value) {
  RunStep("wine", {"reg", "add", key, "/v", name, "/d", value, "/f"}, kBootLimit);
}

}  // namespace zelvar::wine_test
