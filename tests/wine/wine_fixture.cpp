/*
 * Boots one Wine session per test program and gives the tests their shared steps: starting
 * programs in it, reading what they print, watching the screen and counting pixels. The
 * environment object registers itself at static initialization, and its SetUp leaves either a
 * session or the reason there is none. WineTest::SetUp turns that reason into a skip or a failure
 * before a test body can use session(). The waiting helpers poll for at most kWinePatience and
 * then return what they last saw, so callers check the result themselves.
 */
#include "tests/wine/wine_fixture.h"

#include <sstream>

#include "tests/x11/harness/wait.h"

namespace zelvar::wine_test {
namespace {

// Boots Wine once for the whole program, before the first test.
class WineEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    missing = WineSession::MissingPrerequisite();
    if (!missing.empty()) return;
    try {
      session = std::make_unique<WineSession>(TestSession());
    } catch (const std::exception& error) {
      // Kept as text so that each test can fail with the cause from its own SetUp.
      boot_error = error.what();
    }
  }
  void TearDown() override { session.reset(); }

  std::string missing;
  std::string boot_error;
  std::unique_ptr<WineSession> session;
};

// GoogleTest takes ownership of the environment, so this pointer is never deleted here.
WineEnvironment* const environment =
    static_cast<WineEnvironment*>(::testing::AddGlobalTestEnvironment(new WineEnvironment));

}  // namespace

void WineTest::SetUp() {
  // Checked first, because the session is also null when a prerequisite is missing, and that has
  // to be a skip rather than a failure.
  if (!environment->missing.empty()) {
    GTEST_SKIP() << "Wine tests skipped: " << environment->missing;
  }
  ASSERT_TRUE(environment->session) << "Wine did not come up: " << environment->boot_error;
}

WineSession& WineTest::session() {
  return *environment->session;
}

std::unique_ptr<xtest::ChildProcess> WineTest::StartZelvar(const std::vector<std::string>& args,
                                                           bool without_network) {
  return session().Start(ZELVAR_WINDOWS_SCR, args, without_network);
}

std::unique_ptr<xtest::ChildProcess> WineTest::StartProbe(const std::vector<std::string>& args) {
  return session().Start(ZELVAR_WINDOWS_PROBE, args);
}

std::map<std::string, std::string> WineTest::ProbeReport(xtest::ChildProcess& probe) {
  std::map<std::string, std::string> report;
  const std::optional<xtest::ExitStatus> status = probe.WaitFor(kWinePatience);
  // A timeout, an abnormal end and a nonzero status all give the same empty map.
  if (!status || !status->exited || status->code != 0) return report;
  std::istringstream lines(probe.Stdout());
  std::string line;
  while (std::getline(lines, line)) {
    // Windows programs may end lines with CR LF and getline removes only the LF; a CR left on
    // would make "0 0 800 600" compare unequal.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t space = line.find(' ');
    // Split at the first space only: "rect 0 0 800 600" gives "rect" the value "0 0 800 600". A
    // line without a space becomes a name with an empty value, and a repeated name keeps its last
    // value.
    report[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  return report;
}

std::string WineTest::FirstLine(xtest::ChildProcess& process) {
  std::string line;
  xtest::WaitUntil(
      [&] {
        const std::string out = process.Stdout();
        const std::size_t end = out.find('\n');
        // Without a newline the line may be half written, so it is not taken; the wait goes on
        // until the process has ended, which leaves the result empty.
        if (end == std::string::npos) return !process.Running();
        line = out.substr(0, out.find_first_of("\r\n"));
        return true;
      },
      kWinePatience);
  return line;
}

std::string WineTest::Ended(xtest::ChildProcess& process) {
  const std::optional<xtest::ExitStatus> status = process.WaitFor(kWinePatience);
  return status ? status->Describe() : "still running";
}

std::string WineTest::Describe(const xtest::ChildProcess& process) {
  return "\n--- stdout:\n" + process.Stdout() + "\n--- stderr:\n" + process.Stderr();
}

platform::Image WineTest::WaitForRain(xtest::ChildProcess& saver) {
  platform::Image shot;
  xtest::WaitUntil(
      [&] {
        shot = x().GrabScreen();
        // The saver's end also stops the wait, so the shot returned may hold no rain; callers
        // count its green pixels.
        return CountGreen(shot) >= kRainGreenPixels || !saver.Running();
      },
      kWinePatience);
  return shot;
}

bool WineTest::WaitForChange(const platform::Image& before) {
  return xtest::WaitUntil([&] { return CountDifferences(x().GrabScreen(), before) > 0; },
                          kWinePatience);
}

void WineTest::WaitForSteps(xtest::ChildProcess& saver, int steps) {
  // One step is one visible change from a fresh grab. A wait that times out still uses up its
  // step.
  for (int step = 0; step < steps && saver.Running(); ++step) WaitForChange(x().GrabScreen());
}

std::optional<xtest::WindowGeometry> WineTest::WaitForWindow(const std::string& name) {
  std::optional<xtest::WindowGeometry> found;
  xtest::WaitUntil(
      [&] {
        for (const Window window : x().AllWindows()) {
          if (x().IsWindowViewable(window) && x().WindowName(window) == name) {
            found = x().Geometry(window);
            return true;
          }
        }
        return false;
      },
      kWinePatience);
  return found;
}

void WineTest::ClickAt(int x_at, int y_at, unsigned int button) {
  x().MoveTo(x_at, y_at);
  x().ClickButton(button);
}

int CountColour(const platform::Image& image, platform::Rgb colour) {
  int count = 0;
  for (const platform::Rgb pixel : image.pixels) count += pixel == colour ? 1 : 0;
  return count;
}

int CountGreen(const platform::Image& image) {
  int count = 0;
  for (const platform::Rgb pixel : image.pixels) {
    const bool green =
        platform::GreenOf(pixel) > 0 && platform::RedOf(pixel) == 0 && platform::BlueOf(pixel) == 0;
    count += green ? 1 : 0;
  }
  return count;
}

int CountNotGreen(const platform::Image& image, std::string& first) {
  int count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const platform::Rgb pixel = image.At(x, y);
      // Black passes here too, since green is not looked at.
      if (platform::RedOf(pixel) == 0 && platform::BlueOf(pixel) == 0) continue;
      // Rows are scanned from the top, so this is the topmost, then leftmost, such pixel; with
      // none, the caller's string stays untouched.
      if (count++ == 0) {
        // A stream, not `"(" + std::to_string(...)`: GCC 12 at -O3 reports a false
        // -Wrestrict inside libstdc++ for that concatenation.
        std::ostringstream where;
        where << "(" << x << ", " << y << ") = rgb(" << platform::RedOf(pixel) << ", "
              << platform::GreenOf(pixel) << ", " << platform::BlueOf(pixel) << ")";
        first = where.str();
      }
    }
  }
  return count;
}

int CountDifferences(const platform::Image& a, const platform::Image& b) {
  // Unequal sizes never count as equal, even when a is empty: 800 x 600 against another size gives
  // 480001, one more than its pixels could differ.
  if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
  int count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i] ? 1 : 0;
  return count;
}

platform::Image Crop(const platform::Image& image, int x, int y, int width, int height) {
  platform::Image block = platform::Image::Filled(width, height, 0);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // Nothing is clipped, so the block has to lie wholly inside the image.
      block.At(column, row) = image.At(x + column, y + row);
    }
  }
  return block;
}

}  // namespace zelvar::wine_test
