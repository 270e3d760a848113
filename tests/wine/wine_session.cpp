#include "wine_session.h"

#include <stdlib.h>
#include <sys/stat.h>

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

void WriteFile(const std::string& path, const std::string& text, std::filesystem::perms perms) {
  std::ofstream(path, std::ios::binary) << text;
  std::filesystem::permissions(path, perms);
}

void RunStep(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             const std::string& log, std::chrono::milliseconds limit) {
  const std::optional<int> status = RunToEnd(argv, environment, log, limit);
  if (status != 0) {
    throw std::runtime_error(argv[0] + " " + argv[1] + " failed (" +
                             (status ? "status " + std::to_string(*status) : "timed out") +
                             "): " + ReadFile(log) + ReadFile(log + ".err"));
  }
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
  for (const char* tool : {"wine", "wineserver", "wineboot"}) {
    if (FindOnPath(tool).empty()) return std::string(tool) + " is not installed";
  }
  return {};
}

WineSession::WineSession() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelvar-wine-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  prefix_ = folder_ + "/prefix";
  open_log_ = folder_ + "/opened.txt";
  try {
    xvfb_ = std::make_unique<Xvfb>(kScreenWidth, kScreenHeight);
    x_client_ = std::make_unique<XClient>(xvfb_->display_name());
    Boot();
  } catch (...) {
    x_client_.reset();
    xvfb_.reset();
    std::filesystem::remove_all(folder_);
    throw;
  }
}

void WineSession::Boot() {
  const std::vector<std::string> environment = Environment();
  std::filesystem::create_directory(prefix_);
  // A server that outlives each program spares every start the boot of the
  // prefix's system processes; it is stopped with the session.
  RunStep({"wineserver", "-p"}, environment, folder_ + "/wineserver.log", kBootLimit);
  RunStep({"wineboot", "-i"}, environment, folder_ + "/wineboot.log", kBootLimit);

  const std::string opener = folder_ + "/record-open.sh";
  WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + open_log_ + "'\n",
            std::filesystem::perms::owner_all);
  const std::string registry = folder_ + "/settings.reg";
  WriteFile(registry, RegistryFile(opener),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  RunStep({"wine", "regedit", "/S", registry}, environment, folder_ + "/regedit.log", kBootLimit);
}

WineSession::~WineSession() {
  RunToEnd({"wineserver", "-k"}, Environment(), folder_ + "/wineserver-kill.log");
  x_client_.reset();
  xvfb_.reset();
  std::filesystem::remove_all(folder_);
}

std::vector<std::string> WineSession::Environment() const {
  std::vector<std::string> environment;
  for (const char* name : {"PATH", "HOME", "USER", "LANG", "TMPDIR"}) {
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  environment.push_back("DISPLAY=" + xvfb_->display_name());
  environment.push_back("WINEPREFIX=" + prefix_);
  environment.push_back("WINEDEBUG=-all");
  // No offer to download Mono or Gecko while the prefix boots.
  environment.push_back("WINEDLLOVERRIDES=mscoree,mshtml=");
  return environment;
}

std::unique_ptr<ChildProcess> WineSession::Start(const std::string& label,
                                                 const std::string& program,
                                                 const std::vector<std::string>& args,
                                                 const std::vector<std::string>& prefix) {
  std::vector<std::string> argv = prefix;
  argv.push_back("wine");
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string base = folder_ + "/" + std::to_string(++started_) + "-" + label;
  return std::make_unique<ChildProcess>(argv, Environment(), base + ".out", base + ".err");
}

std::vector<std::string> WineSession::OpenedAddresses() const {
  std::vector<std::string> addresses;
  std::istringstream lines(ReadFile(open_log_));
  std::string line;
  while (std::getline(lines, line)) addresses.push_back(line);
  return addresses;
}

}  // namespace zelvar::wine_test
