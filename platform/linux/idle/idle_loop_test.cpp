// The --idle loop against a scripted idle source and a stand-in saver (a
// shell that notes each start in a file): one start per idle period, none
// while another runs, an inhibited period that waits for the inhibition to
// go and then for a further idle duration, unless the user comes back, and
// none for a period whose start was refused.

#include "platform/linux/idle/idle_loop.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/linux/signals.h"

namespace zelvar::platform {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

struct Step {
  int at_ms;  // from the loop's start
  IdleChange change;
};

// Reports its steps when their time comes, is inhibited until
// `inhibited_until_ms`, and ends the loop by SIGTERM at `end_ms`.
class ScriptedSource : public IdleSource {
 public:
  ScriptedSource(std::vector<Step> steps, int inhibited_until_ms, int end_ms)
      : steps_(std::move(steps)), inhibited_until_ms_(inhibited_until_ms), end_ms_(end_ms) {}

  pollfd Prepare(int& timeout_ms) override {
    const int next = next_ < steps_.size() ? steps_[next_].at_ms : end_ms_;
    const int wait = std::max(0, next - Elapsed());
    if (timeout_ms < 0 || wait < timeout_ms) timeout_ms = wait;
    return {-1, 0, 0};
  }

  std::vector<IdleChange> Process(short) override {
    std::vector<IdleChange> changes;
    while (next_ < steps_.size() && steps_[next_].at_ms <= Elapsed()) {
      changes.push_back(steps_[next_++].change);
    }
    if (next_ == steps_.size() && Elapsed() >= end_ms_ && !ended_) {
      ended_ = true;
      raise(SIGTERM);
    }
    return changes;
  }

  bool Inhibited() override { return Elapsed() < inhibited_until_ms_; }

 private:
  int Elapsed() const {
    return static_cast<int>(
        std::chrono::duration_cast<milliseconds>(Clock::now() - start_).count());
  }

  Clock::time_point start_ = Clock::now();
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int inhibited_until_ms_;
  int end_ms_;
  bool ended_ = false;
};

struct LoopCase {
  const char* name;
  std::vector<Step> steps;
  int inhibited_until_ms;
  int saver_ms;  // how long the stand-in saver runs
  int expected_starts;
  int refused_starts;  // the first starts the loop's may_start refuses
};

class IdleLoopTest : public testing::TestWithParam<LoopCase> {};

constexpr auto Idle = IdleChange::Idle;
constexpr auto Active = IdleChange::Active;

TEST_P(IdleLoopTest, StartsTheSaverOncePerUninhibitedIdlePeriod) {
  const LoopCase& c = GetParam();
  char folder[] = "/tmp/zelvar-idle-loop-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string log = std::string(folder) + "/starts";
  IdleLoopSettings settings;
  // After an inhibition: 100 ms between looks, then 400 ms more idleness.
  settings.duration = milliseconds(400);
  settings.inhibited_recheck = milliseconds(100);
  settings.saver_path = "/bin/sh";
  settings.saver_argv = {"sh", "-c", "echo started >> \"$0\"; sleep \"$1\"", log,
                         std::to_string(c.saver_ms / 1000.0)};
  settings.program_name = "zelvar";
  int asked = 0;
  settings.may_start = [&] { return ++asked > c.refused_starts; };
  ScriptedSource source(c.steps, c.inhibited_until_ms, 1500);
  TerminationSignals signals;
  EXPECT_EQ(RunIdleLoop(source, signals, settings), 0);

  int starts = 0;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) starts += line == "started" ? 1 : 0;
  EXPECT_EQ(starts, c.expected_starts);
  unlink(log.c_str());
  rmdir(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdleLoopTest,
    testing::Values(
        LoopCase{"OneIdlePeriod", {{0, Idle}}, 0, 10, 1, 0},
        LoopCase{"NoIdlePeriod", {{0, Active}}, 0, 10, 0, 0},
        LoopCase{"TwoIdlePeriods", {{0, Idle}, {300, Active}, {600, Idle}}, 0, 10, 2, 0},
        // The user came and went while the saver still ran: it is not doubled.
        LoopCase{
            "IdleAgainWhileTheSaverRuns", {{0, Idle}, {200, Active}, {400, Idle}}, 0, 1200, 1, 0},
        // Inhibited until 250 ms: seen gone at 300 ms, the saver starts at 700 ms.
        LoopCase{"InhibitionEndsWhileIdle", {{0, Idle}}, 250, 10, 1, 0},
        LoopCase{"InhibitionEndsButTheUserCameBack", {{0, Idle}, {500, Active}}, 250, 10, 0, 0},
        LoopCase{"InhibitedThroughout", {{0, Idle}}, 100'000, 10, 0, 0},
        // A refused start (the shell keeps its overview open) spends that
        // idle period; the next one asks again.
        LoopCase{"RefusedStart", {{0, Idle}}, 0, 10, 0, 1},
        LoopCase{
            "RefusedStartThenAnotherPeriod", {{0, Idle}, {300, Active}, {600, Idle}}, 0, 10, 1, 1}),
    [](const testing::TestParamInfo<LoopCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace zelvar::platform
