#include "tests/wine/wine_session.h"

#include <cstdio>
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
//   to a script that only writes it down;
// - for monitors laid by RandR: Wine's Xinerama view of them, which holds
//   the monitors, rather than its RandR one, which knows only the outputs,
//   and the primary monitor among them;
// - the pixel density when it is not Wine's own 96;
// - the virtual desktop, when there is one.
std::string RegistryFile(const std::string& opener, const SessionLayout& layout) {
  std::string file =
      "REGEDIT4\n\n"
      "[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"
      "\"Managed\"=\"N\"\n";
  if (!layout.monitors.empty()) {
    file += "\"UseXRandR\"=\"N\"\n\"PrimaryMonitor\"=\"" + std::to_string(layout.primary) + "\"\n";
  }
  file += "\n";
  if (layout.log_pixels != 96) {
    char dword[16];
    std::snprintf(dword, sizeof dword, "%08x", static_cast<unsigned>(layout.log_pixels));
    file +=
        "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"LogPixels\"=dword:" + std::string(dword) +
        "\n\n";
  }
  if (layout.virtual_desktop.width > 0) {
    file +=
        "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\n\"Desktop\"=\"Default\"\n\n"
        "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\n\"Default\"=\"" +
        std::to_string(layout.virtual_desktop.width) + "x" +
        std::to_string(layout.virtual_desktop.height) + "\"\n\n";
  }
  return file +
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

WineSession::WineSession(const SessionLayout& layout) : open_log_(folder_.path() + "/opened.txt") {
  const std::vector<xtest::ScreenSize>& screens = layout.screens;
  if (screens.empty()) throw std::runtime_error("a Wine session needs an X screen");
  xvfb_ = screens.size() == 1
              ? std::make_unique<xtest::XvfbServer>(screens.front().width, screens.front().height)
              : std::make_unique<xtest::XvfbServer>(screens);
  x_ = std::make_unique<xtest::XClient>(xvfb_->display_name());
  // A white root: wherever it shows, the saver's window does not cover it.
  Display* display = x_->display();
  XSetWindowBackground(display, x_->root(), WhitePixel(display, DefaultScreen(display)));
  XClearWindow(display, x_->root());
  XSync(display, False);
  // The monitors live as long as the server keeps a client: x_ is one.
  environment_.Set("DISPLAY", xvfb_->display_name());
  LayMonitors(layout.monitors);

  const std::string prefix = folder_.path() + "/prefix";
  std::filesystem::create_directory(prefix);
  environment_.Set("DISPLAY", xvfb_->display_name())
      .Set("WINEPREFIX", prefix)
      .Set("WINEDEBUG", "-all")
      // No offer to download Mono or Gecko while the prefix boots.
      .Set("WINEDLLOVERRIDES", "mscoree,mshtml=");
  try {
    Boot(layout);
  } catch (...) {
    Stop();
    throw;
  }
}

void WineSession::LayMonitors(const std::vector<MonitorRect>& monitors) {
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const MonitorRect& m = monitors[i];
    // WIDTH/MMxHEIGHT/MM+X+Y; the millimetres, which nothing here reads, at
    // 96 dpi. Xvfb's one output is "screen".
    const std::string geometry = std::to_string(m.width) + "/" + std::to_string(m.width / 4) + "x" +
                                 std::to_string(m.height) + "/" + std::to_string(m.height / 4) +
                                 "+" + std::to_string(m.left) + "+" + std::to_string(m.top);
    RunStep("xrandr",
            {"--setmonitor", "monitor" + std::to_string(i), geometry, i == 0 ? "screen" : "none"},
            kBootLimit);
  }
}

void WineSession::Boot(const SessionLayout& layout) {
  // A server that outlives each program spares every start the boot of the
  // prefix's system processes; the session stops it at the end.
  RunStep("wineserver", {"-p"}, kBootLimit);
  RunStep("wineboot", {"-i"}, kBootLimit);
  const std::string opener = folder_.WriteFile(
      "record-open.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + open_log_ + "'\n", true);
  const std::string registry = folder_.WriteFile("settings.reg", RegistryFile(opener, layout));
  RunStep("wine", {"regedit", "/S", registry}, kBootLimit);
  if (!layout.monitors.empty() || layout.log_pixels != 96 || layout.virtual_desktop.width > 0) {
    // The prefix's desktop process took the monitors, the density and its
    // kind of desktop when it started; a server started afresh starts it
    // again with the settings.
    RunStep("wineserver", {"-k"}, kBootLimit);
    RunStep("wineserver", {"-p"}, kBootLimit);
  }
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
