// What `cmake --install` puts in place, checked in a temporary prefix: every file where
// desktops, hosts and man look for it, the host entries and the manual page clean under their
// own validators, and the installed program showing rain with no build tree behind it.

// GoogleTest before Xlib: X.h's macros (None, Bool, Status) break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/x11/saver_fixture.h"

namespace zelvar::install_test {
namespace {

namespace fs = std::filesystem;
using xtest::ChildProcess;
using xtest::ExitStatus;

// Bounds the wait for a single tool, so one that hangs fails its test instead of blocking the
// suite.
constexpr std::chrono::minutes kToolLimit{2};

// Runs a tool to its end; the status, with what it wrote.
struct ToolRun {
  ExitStatus status;
  std::string out;
  std::string err;
};

// Blocks until the tool has ended and only then collects its output. A failing exit is not
// reported here: the caller has to check the status.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args,
                xtest::Environment env = xtest::Environment()) {
  ChildProcess tool(program, args, env);
  ToolRun run;
  run.status = tool.WaitOrKill(kToolLimit);
  run.out = tool.Stdout();
  run.err = tool.Stderr();
  return run;
}

class InstallTree : public ::testing::Test {
 protected:
  // One install for the whole suite, into a prefix that is not the configured one.
  static void SetUpTestSuite() {
    // The folder comes first because the install writes into it. The result is only stored at this
    // point; SetUp judges it. The tests share this one tree, so they must read it without changing
    // it.
    folder_ = new xtest::TempDir();
    install_ = new ToolRun(RunTool(
        ZELVAR_CMAKE, {"--install", ZELVAR_BUILD_DIR, "--prefix", folder_->path() + "/prefix"}));
  }
  static void TearDownTestSuite() {
    delete install_;
    delete folder_;
  }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test's body from running, so a failed install is reported
    // with the tool's own output rather than as a series of missing files.
    ASSERT_EQ(install_->status.Describe(), "exit 0") << install_->out << install_->err;
  }

  // Must name the same folder as the --prefix argument above.
  static fs::path Prefix() { return fs::path(folder_->path()) / "prefix"; }

 private:
  static inline xtest::TempDir* folder_ = nullptr;
  static inline ToolRun* install_ = nullptr;
};

TEST_F(InstallTree, EveryFileIsWhereItsUsersLookForIt) {
  struct Entry {
    const char* path;
    fs::file_type type;
  };
  std::vector<Entry> expected = {
      {"bin/zelvar", fs::file_type::regular},
      {"libexec/xscreensaver/zelvar", fs::file_type::symlink},
      {"share/xscreensaver/config/zelvar.xml", fs::file_type::regular},
      {"share/applications/screensavers/zelvar.desktop", fs::file_type::regular},
      {"share/applications/zelvar-idle.desktop", fs::file_type::regular},
      {"share/man/man1/zelvar.1", fs::file_type::regular},
      {"share/doc/zelvar/README.md", fs::file_type::regular},
      {"share/doc/zelvar/copyright", fs::file_type::regular},
  };
  std::vector<std::string> icons;
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    icons.push_back("share/icons/hicolor/" + size + "/apps/zelvar.png");
  }
  for (const std::string& icon : icons) expected.push_back({icon.c_str(), fs::file_type::regular});
#ifdef ZELVAR_QML_DIR
  // The KDE Plasma wallpaper and its QML module, where plasmashell and Qt look.
  const std::string module = std::string(ZELVAR_QML_DIR) + "/org/zelvar/rain/";
  const std::string plugin = module + "libzelvarrainplugin.so";
  const std::string qmldir = module + "qmldir";
  for (const char* path :
       {plugin.c_str(), qmldir.c_str(), "share/plasma/wallpapers/org.zelvar.rain/metadata.json",
        "share/plasma/wallpapers/org.zelvar.rain/contents/ui/main.qml",
        "share/doc/zelvar-plasma/copyright"}) {
    expected.push_back({path, fs::file_type::regular});
  }
#endif

  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Prefix())) {
    if (!entry.is_directory()) found.push_back(fs::relative(entry.path(), Prefix()).string());
  }
  EXPECT_EQ(found.size(), expected.size())
      << "installed files: " << ::testing::PrintToString(found);
  for (const Entry& entry : expected) {
    SCOPED_TRACE(entry.path);
    EXPECT_EQ(fs::symlink_status(Prefix() / entry.path).type(), entry.type);
  }
  const fs::perms program = fs::status(Prefix() / "bin/zelvar").permissions();
  EXPECT_NE(program & fs::perms::others_exec, fs::perms::none);
}

TEST_F(InstallTree, XscreensaverFindsTheProgramThroughARelativeLink) {
  const fs::path link = Prefix() / "libexec/xscreensaver/zelvar";
  // An absolute target would hold the temporary prefix and break as soon as the tree is moved.
  EXPECT_TRUE(fs::read_symlink(link).is_relative()) << fs::read_symlink(link);
  EXPECT_TRUE(fs::equivalent(link, Prefix() / "bin/zelvar"));
}

TEST_F(InstallTree, IconsArePngPicturesOfTheirDirectorysSize) {
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(side);
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    // With -b the tool leaves out the file name, so its answer starts with the picture type. The
    // search at position 0 is a test for that start, and the closing comma keeps a height of 16
    // from matching 160.
    const ToolRun file =
        RunTool("file", {"-b", (Prefix() / "share/icons/hicolor" / size / "apps/zelvar.png")});
    EXPECT_EQ(
        file.out.rfind(
            "PNG image data, " + std::to_string(side) + " x " + std::to_string(side) + ",", 0),
        0u)
        << file.out;
  }
}

TEST_F(InstallTree, ManualPageFormatsWithoutWarningsAndCoversTheHostOptions) {
  xtest::Environment env;
  // A fixed locale and width keep the layout independent of the user's settings, since the texts
  // below are searched for in the formatted page.
  env.Set("LC_ALL", "C.UTF-8").Set("MANWIDTH", "80").Set("MANROFFSEQ", "");
  const ToolRun man = RunTool(
      "man", {"--warnings", "-E", "UTF-8", "-l", (Prefix() / "share/man/man1/zelvar.1")}, env);
  EXPECT_EQ(man.status.Describe(), "exit 0") << man.err;
  // Formatting warnings go to the error stream and need not change the exit status, so the stream
  // is checked separately.
  EXPECT_EQ(man.err, "") << "warnings from man";
  // Each text has to appear unbroken in the output; a phrase split by a line break would not be
  // found.
  for (const char* text : {"NAME",
                           "SYNOPSIS",
                           "DESCRIPTION",
                           "OPTIONS",
                           "ENVIRONMENT",
                           "EXIT STATUS",
                           "FILES",
                           "EXAMPLES",
                           "SEE ALSO",
                           "--root",
                           "--window-id",
                           "XSCREENSAVER_WINDOW",
                           "DISPLAY",
                           "ScreensaverSemaphore.lock",
                           "xsecurelock",
                           "xss-lock",
                           "Zelvar " ZELVAR_VERSION,
                           "Wayland",
                           "WAYLAND_DISPLAY",
                           "ZELVAR_BACKEND",
                           "--help",
                           "--version",
                           "~/.xscreensaver",
                           "screensavers-zelvar"}) {
    EXPECT_NE(man.out.find(text), std::string::npos) << text;
  }
}

TEST_F(InstallTree, DesktopEntryIsValidAndStartsTheRootMode) {
  const fs::path entry = Prefix() / "share/applications/screensavers/zelvar.desktop";
  const ToolRun validate = RunTool("desktop-file-validate", {entry});
  EXPECT_EQ(validate.status.Describe(), "exit 0") << validate.out;
  // Hints (the reserved Screensaver category has no main category) are not faults.
  for (const char* fault : {"error:", "warning:"}) {
    EXPECT_EQ(validate.out.find(fault), std::string::npos) << validate.out;
  }
  // With -x a pattern has to match a whole line, so a longer Exec line with further options would
  // not count.
  const ToolRun exec =
      RunTool("grep", {"-x", "-e", "Exec=zelvar --root", "-e", "TryExec=zelvar", "-e",
                       "Categories=Screensaver;", "-e", "OnlyShowIn=MATE;XFCE;", entry});
  EXPECT_EQ(exec.out,
            "Exec=zelvar --root\nTryExec=zelvar\nCategories=Screensaver;\nOnlyShowIn=MATE;XFCE;\n");
}

TEST_F(InstallTree, IdleEntryIsValidAndStartsTheIdleWatch) {
  const fs::path entry = Prefix() / "share/applications/zelvar-idle.desktop";
  const ToolRun validate = RunTool("desktop-file-validate", {entry});
  EXPECT_EQ(validate.status.Describe(), "exit 0") << validate.out;
  EXPECT_EQ(validate.out, "");
  const ToolRun exec = RunTool("grep", {"-x", "-e", "Exec=zelvar --idle", "-e", "TryExec=zelvar",
                                        "-e", "Type=Application", entry});
  EXPECT_EQ(exec.out, "Type=Application\nExec=zelvar --idle\nTryExec=zelvar\n");
}

TEST_F(InstallTree, XscreensaverEntryIsWellFormedAndNamesTheProgram) {
  const std::string entry = Prefix() / "share/xscreensaver/config/zelvar.xml";
  // Checks well-formedness only, without a schema; the queries below cover the content.
  EXPECT_EQ(RunTool("xmllint", {"--noout", entry}).status.Describe(), "exit 0");
  // string() of an absent attribute is empty, so a missing one fails the comparison. The last
  // query is true only if the description has more than white space.
  const struct {
    const char* xpath;
    const char* value;
  } fields[] = {{"string(/screensaver/@name)", "zelvar"},
                {"string(/screensaver/@_label)", "Zelvar"},
                {"string(/screensaver/command/@arg)", "--root"},
                {"boolean(normalize-space(/screensaver/_description))", "true"}};
  for (const auto& field : fields) {
    EXPECT_EQ(RunTool("xmllint", {"--xpath", field.xpath, entry}).out,
              std::string(field.value) + "\n")
        << field.xpath;
  }
}

// The program as installed, started on its own: rain on a private X server, then a key ends it.
void ExpectRainUntilAKey(const std::string& program) {
  // Declared before the saver so that it is destroyed after it: the display outlives the program
  // that draws on it.
  xtest::SaverSession session;
  ChildProcess saver(program, {"/s"}, session.Env());
  // The key is sent only once rain is visible, so that it reaches a running saver. A fatal failure
  // here returns from this helper alone, not from the calling test.
  ASSERT_TRUE(session.WaitForRain()) << "no rain from " << program << "\n"
                                     << saver.Stdout() << saver.Stderr();
  session.client().TapKey(XK_a);
  const std::optional<ExitStatus> status = saver.WaitFor(xtest::kPatience);
  // The status is empty while the program still runs, so this check has to precede the access
  // below.
  ASSERT_TRUE(status) << "still running after a key";
  EXPECT_EQ(status->Describe(), "exit 0") << saver.Stderr();
}

TEST_F(InstallTree, InstalledProgramShowsRainWithoutTheBuildTree) {
  // A copy of the prefix in a fresh place: nothing may point back into the build tree.
  xtest::TempDir elsewhere;
  // Links are copied as links. Without that option the copy would hold a second program file, and
  // starting it would not show that the link works in its new place.
  fs::copy(Prefix(), elsewhere.path(),
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  ExpectRainUntilAKey(elsewhere.path() + "/libexec/xscreensaver/zelvar");
}

TEST(InstalledPackage, ProgramShowsRain) {
  const char* program = std::getenv("ZELVAR_INSTALLED_PROGRAM");
  // Runs only when the variable names a program. The skip returns from the test, so the pointer is
  // not null below.
  if (program == nullptr) GTEST_SKIP() << "ZELVAR_INSTALLED_PROGRAM is not set";
  ExpectRainUntilAKey(program);
}

}  // namespace
}  // namespace zelvar::install_test
