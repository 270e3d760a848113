#include "wine_fixture.h"

#include <thread>

namespace zelvar::wine_test {
namespace {

constexpr std::chrono::milliseconds kPoll{200};
// Green pixels that only rain can account for: a few glyphs' worth.
constexpr int kRainGreenPixels = 500;

// Boots Wine once for the whole program, before the first test.
class WineEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    missing = WineSession::MissingPrerequisite();
    if (!missing.empty()) return;
    try {
      session = std::make_unique<WineSession>();
    } catch (const std::exception& error) {
      boot_error = error.what();
    }
  }
  void TearDown() override { session.reset(); }

  std::string missing;
  std::string boot_error;
  std::unique_ptr<WineSession> session;
};

WineEnvironment* const environment =
    static_cast<WineEnvironment*>(::testing::AddGlobalTestEnvironment(new WineEnvironment));

}  // namespace

void WineTest::SetUp() {
  if (!environment->missing.empty()) GTEST_SKIP() << "Wine tests skipped: " << environment->missing;
  ASSERT_TRUE(environment->session) << "Wine did not come up: " << environment->boot_error;
}

WineSession& WineTest::session() {
  return *environment->session;
}

std::unique_ptr<ChildProcess> WineTest::StartZelvar(const std::string& label,
                                                    const std::vector<std::string>& args,
                                                    const std::vector<std::string>& prefix) {
  return session().Start(label, ZELVAR_WINDOWS_SCR, args, prefix);
}

platform::Image WineTest::WaitForRain(ChildProcess& saver) {
  const auto deadline = Clock::now() + kPatience;
  for (;;) {
    platform::Image shot = x().Screenshot();
    if (CountGreen(shot) >= kRainGreenPixels || Clock::now() >= deadline || !saver.Running()) {
      return shot;
    }
    std::this_thread::sleep_for(kPoll);
  }
}

bool WineTest::WaitForChange(const platform::Image& before) {
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    if (CountDifferences(x().Screenshot(), before) > 0) return true;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

std::optional<WindowPlace> WineTest::WaitForWindow(const std::string& name) {
  const auto deadline = Clock::now() + kPatience;
  for (;;) {
    std::optional<WindowPlace> place = x().FindWindow(name);
    if (place || Clock::now() >= deadline) return place;
    std::this_thread::sleep_for(kPoll);
  }
}

std::string WineTest::Describe(const ChildProcess& process) {
  return "\n--- stdout:\n" + process.Stdout() + "\n--- stderr:\n" + process.Stderr();
}

int CountNotGreen(const platform::Image& image, std::string& first) {
  int count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const platform::Rgb pixel = image.At(x, y);
      if (platform::RedOf(pixel) == 0 && platform::BlueOf(pixel) == 0) continue;
      if (count++ == 0) {
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") = rgb(" +
                std::to_string(platform::RedOf(pixel)) + ", " +
                std::to_string(platform::GreenOf(pixel)) + ", " +
                std::to_string(platform::BlueOf(pixel)) + ")";
      }
    }
  }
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

platform::Image Crop(const platform::Image& image, int x, int y, int width, int height) {
  platform::Image block = platform::Image::Filled(width, height, 0);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      block.At(column, row) = image.At(x + column, y + row);
    }
  }
  return block;
}

int CountDifferences(const platform::Image& a, const platform::Image& b) {
  int count = 0;
  for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
    count += a.pixels[i] != b.pixels[i] ? 1 : 0;
  }
  return count;
}

}  // namespace zelvar::wine_test
