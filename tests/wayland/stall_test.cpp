// The rain against a compositor that stalls or shows nothing, as a real
// process on a headless sway: no copy may be lost while the compositor
// holds the buffers, and nothing is committed that the compositor has not
// asked for with a frame callback.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/wayland/harness/protocol_log.h"
#include "tests/wayland/harness/sway_session.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wtest {
namespace {

using namespace std::chrono_literals;
using xtest::kPatience;
using xtest::WaitUntil;

// The bright sheet's levels above the dim sheet's brightest (green 160):
// only a head cell has them.
constexpr int kBrightestDim = 160;
constexpr int kCell = 20;

// The cells (20x20, on the 20-pixel grid) that hold a bright head.
std::vector<std::pair<int, int>> HeadCells(const platform::Image& image) {
  std::vector<std::pair<int, int>> heads;
  for (int top = 0; top + kCell <= image.height; top += kCell) {
    for (int left = 0; left + kCell <= image.width; left += kCell) {
      bool head = false;
      for (int y = top; y < top + kCell && !head; ++y) {
        for (int x = left; x < left + kCell && !head; ++x) {
          head = platform::GreenOf(image.At(x, y)) > kBrightestDim;
        }
      }
      if (head) heads.emplace_back(left, top);
    }
  }
  return heads;
}

bool SameCell(const platform::Image& a, const platform::Image& b, int left, int top) {
  for (int y = top; y < top + kCell; ++y) {
    for (int x = left; x < left + kCell; ++x) {
      if (a.At(x, y) != b.At(x, y)) return false;
    }
  }
  return true;
}

// Head cells of the first look still there, pixel for pixel, in every later
// one: a head moves on at every tick, so one that stands for a second is a
// copy that never reached the screen (the trail cell drawn over it was
// lost). Two looks alone are not enough: two columns on one x, as many ticks
// apart as the looks, can show the same glyph in one cell.
std::vector<std::pair<int, int>> StaleHeads(const std::vector<platform::Image>& looks) {
  std::vector<std::pair<int, int>> stale;
  for (const auto& [left, top] : HeadCells(looks.front())) {
    bool same = true;
    for (std::size_t i = 1; i < looks.size() && same; ++i) {
      same = SameCell(looks.front(), looks[i], left, top);
    }
    if (same) stale.emplace_back(left, top);
  }
  return stale;
}

// Requests the program sent, by the protocol log (WAYLAND_DEBUG=client):
// how many of `request` each surface got in `log`.
std::map<std::string, int> CountPerSurface(const std::string& log, const std::string& request) {
  std::map<std::string, int> counts;
  const std::string text = ProtocolText(log);
  const std::regex line(R"(-> (wl_surface@\d+)\.)" + request + R"(\()");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
       ++it) {
    ++counts[(*it)[1]];
  }
  return counts;
}

class WaylandStallTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!sway_.skip_reason().empty()) GTEST_SKIP() << sway_.skip_reason();
  }

  std::unique_ptr<ChildProcess> StartRain(bool protocol_log = false) {
    Environment env = sway_.ClientEnv();
    if (protocol_log) env.Set("WAYLAND_DEBUG", "client");
    return sway_.StartRain(env);
  }

  void Quit(ChildProcess& saver) {
    ASSERT_TRUE(sway_.Type({"q"}));
    EXPECT_EQ(saver.WaitOrKill(kPatience).Describe(), "exit 0");
  }

  // Four looks at `output` over a second, at uneven intervals.
  std::vector<platform::Image> LooksOverASecond(const std::string& output) {
    std::vector<platform::Image> looks;
    for (const auto pause : {0ms, 330ms, 280ms, 390ms}) {
      std::this_thread::sleep_for(pause);
      auto shot = sway_.Screenshot(output);
      EXPECT_TRUE(shot);
      if (shot) looks.push_back(std::move(*shot));
    }
    return looks;
  }

  SwaySession sway_;
};

// The check itself, on the rain undisturbed: no head stands for a second.
TEST_F(WaylandStallTest, RunningRainLeavesNoHeadStanding) {
  auto saver = StartRain();
  const std::string output = sway_.Outputs().front();
  std::this_thread::sleep_for(1s);
  const std::vector<platform::Image> looks = LooksOverASecond(output);
  ASSERT_EQ(looks.size(), 4u);
  EXPECT_GT(HeadCells(looks.front()).size(), 20u);
  EXPECT_EQ(StaleHeads(looks), (std::vector<std::pair<int, int>>{}));
  Quit(*saver);
}

// The compositor stopped for a few seconds (a stall under load), then going
// on: a second after it resumes, the picture is what the rain drew, with no
// head left standing in a trail. Meanwhile the program commits nothing (no
// frame callback comes from a stopped compositor), and the rain keeps
// stepping: the picture after the stall is not the one before it.
TEST_F(WaylandStallTest, AfterTheCompositorStallsNoCopyIsLost) {
  for (const std::chrono::seconds stall : {3s, 1s}) {
    SCOPED_TRACE(std::to_string(stall.count()) + " s");
    auto saver = StartRain(/*protocol_log=*/true);
    const std::string output = sway_.Outputs().front();
    const auto before = sway_.Screenshot(output);
    ASSERT_TRUE(before);
    sway_.Pause();
    std::this_thread::sleep_for(200ms);  // what was under way goes out
    const std::size_t log_at_stop = saver->Stderr().size();
    std::this_thread::sleep_for(stall);
    const std::string during = saver->Stderr().substr(log_at_stop);
    sway_.Resume();
    int commits = 0;
    for (const auto& [surface, count] : CountPerSurface(during, "commit")) commits += count;
    EXPECT_LE(commits, 1) << "commits while the compositor sent no frame callback";

    std::this_thread::sleep_for(1s);
    const std::vector<platform::Image> looks = LooksOverASecond(output);
    ASSERT_EQ(looks.size(), 4u);
    EXPECT_NE(looks.front().pixels, before->pixels);
    EXPECT_EQ(StaleHeads(looks), (std::vector<std::pair<int, int>>{}))
        << "heads left standing after the stall (left, top)";
    EXPECT_TRUE(saver->Running());
    Quit(*saver);
  }
}

// The commits a surface makes while the frame callback it asked for with an
// earlier commit has not come, by the protocol log; a commit that answers a
// configure may not wait, and is not counted.
std::map<std::string, int> CommitsAheadOfTheCompositor(const std::string& log) {
  const std::regex layer_of(
      R"(-> zwlr_layer_shell_v1@\d+\.get_layer_surface\(new id (zwlr_layer_surface_v1@\d+), (wl_surface@\d+))");
  const std::regex frame(R"(-> (wl_surface@\d+)\.frame\(new id (wl_callback@\d+)\))");
  const std::regex done(R"(^(wl_callback@\d+)\.done\()");
  const std::regex commit(R"(-> (wl_surface@\d+)\.commit\(\))");
  const std::regex ack(R"(-> (zwlr_layer_surface_v1@\d+)\.ack_configure\()");
  std::map<std::string, std::string> surface_of_layer;
  std::map<std::string, std::string> surface_of_callback;
  std::map<std::string, int> waiting;    // callbacks asked for and not yet done
  std::map<std::string, int> asked_now;  // asked for with the coming commit
  std::map<std::string, bool> answering;
  std::map<std::string, int> ahead;
  std::istringstream in(ProtocolText(log));
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_search(line, m, layer_of)) {
      surface_of_layer[m[1]] = m[2];
    } else if (std::regex_search(line, m, frame)) {
      surface_of_callback[m[2]] = m[1];
      ++asked_now[m[1]];
    } else if (std::regex_search(line, m, done)) {
      const auto found = surface_of_callback.find(m[1]);
      if (found != surface_of_callback.end()) --waiting[found->second];
    } else if (std::regex_search(line, m, ack)) {
      answering[surface_of_layer[m[1]]] = true;
    } else if (std::regex_search(line, m, commit)) {
      const std::string surface = m[1];
      if (waiting[surface] > 0 && !answering[surface]) ++ahead[surface];
      waiting[surface] += asked_now[surface];
      asked_now[surface] = 0;
      answering[surface] = false;
    }
  }
  return ahead;
}

// Every surface asks for frame callbacks, and commits again only once the
// callback has come: at most one commit per frame the compositor draws.
// (Nothing committed while the compositor sends no callbacks is checked
// with the compositor stopped above; sway 1.7's headless outputs cannot be
// switched off.)
TEST_F(WaylandStallTest, EachCommitWaitsForTheFrameCallback) {
  ASSERT_FALSE(sway_.AddOutput().empty());
  auto saver = StartRain(/*protocol_log=*/true);
  std::this_thread::sleep_for(2s);
  Quit(*saver);
  const std::string log = saver->Stderr();
  const auto frames = CountPerSurface(log, "frame");
  const auto commits = CountPerSurface(log, "commit");
  ASSERT_EQ(commits.size(), 2u) << "one surface per output";
  for (const auto& [surface, count] : commits) {
    EXPECT_GT(count, 10) << surface << ": the rain is not shown";
    const auto asked = frames.find(surface);
    EXPECT_TRUE(asked != frames.end() && asked->second >= count - 2)
        << surface << " commits without asking for frame callbacks";
  }
  EXPECT_EQ(CommitsAheadOfTheCompositor(log), (std::map<std::string, int>{}));
}

}  // namespace
}  // namespace zelvar::wtest
