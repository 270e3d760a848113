/*
 * Runs a headless sway as a child process and works with it through command-line tools: swaymsg
 * for outputs, grim for pixels, wtype for keys. The constructor polls until both sockets exist and
 * an output is listed; from then on ClientEnv() carries the socket paths to the tools and to the
 * program under test. Screenshots become images in which the counting functions tell rain from
 * background. Stop() lets go of the process, so Pause(), Resume() and Stop() need a sway that is
 * still held.
 */
#include "tests/wayland/harness/sway_session.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <regex>
#include <stdexcept>

#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using namespace std::chrono_literals;

// The first entry of `dir` whose name starts with `prefix` and is a socket.
std::string FindSocket(const std::string& dir, const std::string& prefix) {
  std::string found;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name.rfind(prefix, 0) != 0) continue;
      struct stat info {};
      const std::string path = dir + "/" + name;
      // The type check matters because libwayland keeps a lock file such as wayland-1.lock beside
      // wayland-1, and both names match the prefix.
      if (stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
        found = path;
        break;
      }
    }
    closedir(d);
  }
  return found;
}

// Runs a tool to its end and returns its output; nothing when it fails.
std::optional<std::string> RunTool(const std::vector<std::string>& argv, const Environment& env) {
  const std::string program = xtest::FindOnPath(argv.front(), env);
  if (program.empty()) return std::nullopt;
  ChildProcess tool(program, {argv.begin() + 1, argv.end()}, env);
  const ExitStatus status = tool.WaitOrKill(xtest::kPatience);
  if (!status.exited || status.code != 0) return std::nullopt;
  return tool.Stdout();
}

// A binary PPM (P6, maxval 255) as grim writes it.
std::optional<platform::Image> ParsePpm(const std::string& data) {
  std::size_t pos = 0;
  // Returns the next run of non-space bytes and leaves pos on the byte right after it.
  auto token = [&]() -> std::string {
    while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    const std::size_t start = pos;
    while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    return data.substr(start, pos - start);
  };
  if (token() != "P6") return std::nullopt;
  const int width = std::stoi(token());
  const int height = std::stoi(token());
  if (token() != "255") return std::nullopt;
  ++pos;  // the one whitespace before the pixels
  // For "P6\n2 1\n255\n" pos is now 11, and a 2 x 1 image needs 6 more bytes, 17 in all. The cast
  // makes the whole product a size_t.
  if (data.size() < pos + static_cast<std::size_t>(width) * height * 3) return std::nullopt;
  platform::Image image = platform::Image::Filled(width, height, 0);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + pos + i * 3);
    image.pixels[i] = platform::MakeRgb(p[0], p[1], p[2]);
  }
  return image;
}

}  // namespace

SwaySession::SwaySession() {
  Environment env;
  if (xtest::FindOnPath("sway", env).empty()) {
    skip_reason_ = "sway is not installed";
    return;
  }
  root_ = std::make_unique<xtest::TempDir>();
  client_dir_ = std::make_unique<xtest::TempDir>();
  run_dir_ = root_->path() + "/run";
  const bool as_root = geteuid() == 0;
  // sway's own folder, which it (as nobody when we are root) must own.
  mkdir(run_dir_.c_str(), 0700);
  if (as_root) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || chown(run_dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
        chmod(root_->path().c_str(), 0711) != 0) {
      skip_reason_ = "cannot prepare a folder for sway as nobody";
      return;
    }
  }
  const std::string config = root_->WriteFile("sway.conf", "# nothing: no bar, no background\n");
  // sway may run as nobody, who has to be able to read a file that root wrote.
  chmod(config.c_str(), 0644);

  Environment sway_env;
  // The caller's own display and sway variables are removed so that the new sway does not attach
  // to a session already running.
  sway_env.Unset("DISPLAY")
      .Unset("WAYLAND_DISPLAY")
      .Unset("SWAYSOCK")
      .Set("XDG_RUNTIME_DIR", run_dir_)
      .Set("HOME", run_dir_)
      .Set("WLR_BACKENDS", "headless")
      .Set("WLR_RENDERER", "pixman")
      .Set("WLR_LIBINPUT_NO_DEVICES", "1")
      .Set("WLR_HEADLESS_OUTPUTS", "1");
  std::vector<std::string> args = {"-c", config};
  std::string program = xtest::FindOnPath("sway", env);
  // setpriv changes the ids and then executes sway in its own place, so signals sent to this child
  // reach sway itself.
  if (as_root) {
    program = xtest::FindOnPath("setpriv", env);
    args = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "sway", "-c", config};
  }
  sway_ = std::make_unique<ChildProcess>(program, args, sway_env);
  const bool up = xtest::WaitUntil([&] {
    if (!sway_->Running()) return true;
    wayland_socket_ = FindSocket(run_dir_, "wayland-");
    ipc_socket_ = FindSocket(run_dir_, "sway-ipc.");
    // The order matters: Outputs() runs swaymsg with the socket paths just stored, so it is tried
    // only once both are found.
    return !wayland_socket_.empty() && !ipc_socket_.empty() && !Outputs().empty();
  });
  if (!up || !sway_->Running()) {
    skip_reason_ = "sway cannot start here: " + sway_->Stderr().substr(0, 2000);
    // With sway_ empty, running() is false and the destructor does not call Stop().
    sway_.reset();
  }
}

SwaySession::~SwaySession() {
  if (sway_) Stop();
}

Environment SwaySession::ClientEnv() const {
  Environment env;
  env.Unset("DISPLAY")
      .Unset("ZELVAR_BACKEND")
      .Set("WAYLAND_DISPLAY", wayland_socket_)
      .Set("SWAYSOCK", ipc_socket_)
      .Set("XDG_RUNTIME_DIR", client_dir_ ? client_dir_->path() : "/nonexistent");
  return env;
}

std::string SwaySession::Swaymsg(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"swaymsg"};
  argv.insert(argv.end(), args.begin(), args.end());
  // A failed run and a run without output look the same to the caller.
  return RunTool(argv, ClientEnv()).value_or("");
}

std::vector<std::string> SwaySession::Outputs() const {
  const std::string json = Swaymsg({"-r", "-t", "get_outputs"});
  std::vector<std::string> names;
  // Picks the value out of text such as "name": "HEADLESS-1", with or without spaces after the
  // colon.
  const std::regex name_re("\"name\": *\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), name_re);
       it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

std::string SwaySession::AddOutput() {
  const std::vector<std::string> before = Outputs();
  // The reply is not used; the new output is recognised by comparing lists. If HEADLESS-1 was
  // there before and HEADLESS-2 appears, the latter is returned, and if nothing new comes in time
  // the result is empty.
  Swaymsg({"create_output"});
  std::string added;
  xtest::WaitUntil([&] {
    for (const std::string& name : Outputs()) {
      if (std::find(before.begin(), before.end(), name) == before.end()) added = name;
    }
    return !added.empty();
  });
  return added;
}

std::optional<platform::Image> SwaySession::Screenshot(const std::string& output,
                                                       bool with_pointer) const {
  std::vector<std::string> argv = {"grim", "-o", output, "-t", "ppm"};
  if (with_pointer) argv.push_back("-c");
  // The dash sends the picture to standard output, where RunTool() collects it.
  argv.push_back("-");
  const std::optional<std::string> ppm = RunTool(argv, ClientEnv());
  if (!ppm) return std::nullopt;
  return ParsePpm(*ppm);
}

bool SwaySession::Type(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"wtype", "-s", "300"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunTool(argv, ClientEnv()).has_value();
}

void SwaySession::Pause() {
  sway_->Signal(SIGSTOP);
}

void SwaySession::Resume() {
  sway_->Signal(SIGCONT);
}

ExitStatus SwaySession::Stop() {
  // A stopped compositor would not see the SIGTERM.
  sway_->Signal(SIGCONT);
  sway_->Signal(SIGTERM);
  ExitStatus status = sway_->WaitOrKill(xtest::kPatience);
  sway_.reset();
  return status;
}

bool SwaySession::running() {
  return sway_ && sway_->Running();
}

int CountLitPixels(const platform::Image& image) {
  int lit = 0;
  for (const platform::Rgb pixel : image.pixels) lit += pixel != 0 ? 1 : 0;
  return lit;
}

std::unique_ptr<ChildProcess> SwaySession::StartRain(const Environment& env) const {
  auto saver = std::make_unique<ChildProcess>(ZELVAR_EXE, std::vector<std::string>{"/s"}, env);
  // EXPECT_TRUE marks the test as failed but does not leave the function, so the caller gets the
  // saver either way.
  EXPECT_TRUE(WaitForRainEverywhere()) << saver->Stderr();
  return saver;
}

bool SwaySession::WaitForRainEverywhere() const {
  return xtest::WaitUntil([&] {
    // Asked anew on each round, so an output added meanwhile has to show rain too.
    const std::vector<std::string> outputs = Outputs();
    // Without this an empty list would pass the loop and count as rain everywhere.
    if (outputs.empty()) return false;
    for (const std::string& output : outputs) {
      const auto shot = Screenshot(output);
      if (!shot || CountRainPixels(*shot) == 0) return false;
    }
    return true;
  });
}

int CountRainPixels(const platform::Image& image) {
  int rain = 0;
  for (const platform::Rgb pixel : image.pixels) {
    // A pixel of red 0, green 200, blue 0 counts; black does not, nor does a grey of 90, 90, 90.
    rain +=
        platform::GreenOf(pixel) != 0 && platform::RedOf(pixel) == 0 && platform::BlueOf(pixel) == 0
            ? 1
            : 0;
  }
  return rain;
}

int CountOffGreenPixels(const platform::Image& image) {
  int off = 0;
  for (const platform::Rgb pixel : image.pixels) {
    // A pixel adds one even when it has both red and blue; black and pure green add nothing.
    off += platform::RedOf(pixel) != 0 || platform::BlueOf(pixel) != 0 ? 1 : 0;
  }
  return off;
}

}  // namespace zelvar::wtest
