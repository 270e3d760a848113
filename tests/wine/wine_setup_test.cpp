// The Windows setup under Wine, installed and uninstalled silently the way administrators
// deploy it: the screen saver in the 64-bit system folder, its Add/Remove Programs entry, the
// current screen saver in the user's settings, and the uninstaller undoing all of it.

#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/wine/wine_fixture.h"
#include "tests/x11/harness/child_process.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wine_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUninstallKey =
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelvar";
constexpr const char* kDesktopKey = "HKCU\\Control Panel\\Desktop";
constexpr const char* kInstalledScr = "C:\\windows\\system32\\zelvar.scr";
constexpr const char* kUninstaller = "C:\\Program Files\\Zelvar\\uninstall.exe";

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::vector<unsigned char> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WineSetupTest : public WineTest {
 protected:
  void SetUp() override {
    WineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!fs::exists(ZELVAR_WINDOWS_SETUP)) {
      GTEST_SKIP() << "no setup at " << ZELVAR_WINDOWS_SETUP
                   << " (cmake --build --preset windows --target setup)";
    }
  }

  // Runs a Windows program of the prefix to its end; "exit 0" when it succeeded.
  static std::string Run(const std::string& program, const std::vector<std::string>& args,
                         std::string* output = nullptr) {
    auto process = session().Start(program, args);
    const std::string ended = Ended(*process);
    if (output != nullptr) *output = process->Stdout();
    return ended == "exit 0" ? ended : ended + Describe(*process);
  }

  // The data of a string value, from `reg query`; nothing when the key or the value is missing.
  static std::optional<std::string> RegValue(const std::string& key, const std::string& name) {
    std::string output;
    const std::string ended = Run("reg", {"query", key, "/v", name}, &output);
    // reg ends with 1 when the key or the value is missing; anything else is
    // reg itself failing, which must not pass for a missing value.
    if (ended.rfind("exit 1\n", 0) != 0 && ended != "exit 0") {
      ADD_FAILURE() << "reg query " << key << " /v " << name << ": " << ended;
    }
    if (ended != "exit 0") return std::nullopt;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream fields(line);
      std::string field_name, type;
      fields >> field_name >> type;
      if (Lower(field_name) != Lower(name) || type != "REG_SZ") continue;
      std::string data;
      std::getline(fields >> std::ws, data);
      return data;
    }
    return std::nullopt;
  }

  static bool KeyExists(const std::string& key) { return Run("reg", {"query", key}) == "exit 0"; }

  static fs::path InstalledScrFile() {
    return fs::path(session().DriveC()) / "windows/system32/zelvar.scr";
  }

  // The uninstaller hands over to a copy of itself in the temporary folder and ends at once,
  // as NSIS uninstallers do, so its work is waited for by what it removes.
  static bool UninstallSilently() {
    if (Run(kUninstaller, {"/S"}) != "exit 0") return false;
    return xtest::WaitUntil(
        [] { return !fs::exists(InstalledScrFile()) && !KeyExists(kUninstallKey); }, kWinePatience);
  }
};

TEST_F(WineSetupTest, SilentInstallPutsTheSaverInPlaceAndTheUninstallerTakesItAway) {
  ASSERT_EQ(Run(ZELVAR_WINDOWS_SETUP, {"/S"}), "exit 0");

  ASSERT_TRUE(fs::exists(InstalledScrFile())) << "no zelvar.scr in system32";
  EXPECT_EQ(ReadAll(InstalledScrFile()), ReadAll(ZELVAR_WINDOWS_SCR))
      << "the installed file is not the built screen saver";

  const struct {
    const char* name;
    std::string expected;  // empty: present, any value
  } entries[] = {{"DisplayName", "Zelvar"},
                 {"DisplayVersion", ""},
                 {"Publisher", ""},
                 {"DisplayIcon", ""},
                 {"UninstallString", std::string("\"") + kUninstaller + "\""},
                 {"QuietUninstallString", std::string("\"") + kUninstaller + "\" /S"}};
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.name);
    const std::optional<std::string> value = RegValue(kUninstallKey, entry.name);
    ASSERT_TRUE(value) << "missing from " << kUninstallKey;
    if (!entry.expected.empty()) {
      EXPECT_EQ(Lower(*value), Lower(entry.expected));
    }
  }
  EXPECT_EQ(RegValue(kUninstallKey, "DisplayVersion").value_or("").rfind("1.0", 0), 0u)
      << "version " << ZELVAR_VERSION;
  EXPECT_EQ(Lower(RegValue(kDesktopKey, "SCRNSAVE.EXE").value_or("")), Lower(kInstalledScr));
  EXPECT_EQ(RegValue(kDesktopKey, "ScreenSaveActive").value_or(""), "1");

  // The installed copy is the working saver.
  auto saver = session().Start(kInstalledScr, {"/s"});
  const platform::Image shot = WaitForRain(*saver);
  EXPECT_GE(CountGreen(shot), kRainGreenPixels) << "no rain" << Describe(*saver);
  x().TapKey(XK_a);
  EXPECT_EQ(Ended(*saver), "exit 0") << Describe(*saver);

  ASSERT_TRUE(UninstallSilently()) << "the file or the Uninstall entry is still there";
  EXPECT_FALSE(RegValue(kDesktopKey, "SCRNSAVE.EXE")) << "the current saver still names Zelvar";
  EXPECT_FALSE(fs::exists(fs::path(session().DriveC()) / "Program Files/Zelvar"));
}

TEST_F(WineSetupTest, UninstallLeavesAnotherCurrentScreenSaverAlone) {
  ASSERT_EQ(Run(ZELVAR_WINDOWS_SETUP, {"/S"}), "exit 0");
  const std::string other = "C:\\windows\\system32\\other.scr";
  ASSERT_EQ(Run("reg", {"add", kDesktopKey, "/v", "SCRNSAVE.EXE", "/d", other, "/f"}), "exit 0");

  ASSERT_TRUE(UninstallSilently()) << "the file or the Uninstall entry is still there";
  EXPECT_EQ(RegValue(kDesktopKey, "SCRNSAVE.EXE").value_or("(none)"), other);
  Run("reg", {"delete", kDesktopKey, "/v", "SCRNSAVE.EXE", "/f"});
}

// "" when osslsigncode verifies `file`'s Authenticode signature against the certificate
// `ca`; what it said otherwise.
std::string SignatureProblem(const fs::path& file, const std::string& ca) {
  xtest::ChildProcess verify("osslsigncode", {"verify", "-CAfile", ca, "-in", file.string()},
                             xtest::Environment());
  const xtest::ExitStatus status = verify.WaitOrKill(std::chrono::seconds(60));
  const std::string out = verify.Stdout() + verify.Stderr();
  if (status.exited && status.code == 0 &&
      out.find("Signature verification: ok") != std::string::npos &&
      out.find("SHA256") != std::string::npos) {
    return "";
  }
  return file.string() + ": " + status.Describe() + "\n" + out;
}

// The signed setup of the setup-signed target: it, the saver it installs and the uninstaller
// carry a signature from the given certificate, and the signed saver still runs.
TEST_F(WineSetupTest, TheSignedSetupInstallsSignedFilesAndTheSignedSaverRuns) {
  const char* cert = std::getenv("ZELVAR_SIGN_CERT");
  if (cert == nullptr || !fs::exists(ZELVAR_WINDOWS_SIGNED_SETUP)) {
    GTEST_SKIP() << "no signed setup at " << ZELVAR_WINDOWS_SIGNED_SETUP
                 << " with ZELVAR_SIGN_CERT naming its certificate (scripts/check-signing.sh)";
  }
  ASSERT_EQ(SignatureProblem(ZELVAR_WINDOWS_SIGNED_SETUP, cert), "");
  ASSERT_EQ(Run(ZELVAR_WINDOWS_SIGNED_SETUP, {"/S"}), "exit 0");
  ASSERT_TRUE(fs::exists(InstalledScrFile())) << "no zelvar.scr in system32";
  EXPECT_EQ(SignatureProblem(InstalledScrFile(), cert), "");
  EXPECT_EQ(
      SignatureProblem(fs::path(session().DriveC()) / "Program Files/Zelvar/uninstall.exe", cert),
      "");

  auto saver = session().Start(kInstalledScr, {"/s"});
  const platform::Image shot = WaitForRain(*saver);
  EXPECT_GE(CountGreen(shot), kRainGreenPixels) << "no rain" << Describe(*saver);
  x().TapKey(XK_a);
  EXPECT_EQ(Ended(*saver), "exit 0") << Describe(*saver);
  ASSERT_TRUE(UninstallSilently()) << "the file or the Uninstall entry is still there";
}

}  // namespace
}  // namespace zelvar::wine_test
