/*
 * Checks the loop's order of work, its error reporting and its shutdown, without a display. A
 * scripted source feeds events and stands in for sleeping, while a recording saver logs each call
 * it gets, so a test compares one log with the expected order. Because Wait returns at once, a run
 * ends through its on_wait hook, which either calls Terminate() or raises a real signal.
 */
#include "platform/linux/linux_loop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/memory/memory_platform.h"

namespace zelvar::platform {
namespace {

// A backend whose events are a script: each DispatchPending delivers the
// next one, and Wait only records that the loop slept.
class ScriptedSource final : public LoopSource {
 public:
  bool DispatchPending(const LoopGuard& guard) override {
    if (events.empty()) return false;
    // The event is copied out and erased before it runs: an event may itself run a nested loop on
    // this source, which would otherwise deliver the same event again.
    auto event = events.front();
    events.erase(events.begin());
    guard(event);
    return true;
  }
  void BeforeWait(const LoopGuard&) override { ++before_waits; }
  void Wait(int timeout_ms, int) override {
    waits.push_back(timeout_ms);
    if (on_wait) on_wait();
  }
  std::vector<std::function<void()>> events;
  std::function<void()> on_wait;
  std::vector<int> waits;
  int before_waits = 0;
};

class RecordingSaver final : public LoopSaver {
 public:
  bool TakeActivation() override { return std::exchange(activation_pending, false); }
  void Activate() override { log.push_back("activate"); }
  std::optional<Clock::time_point> deadline() const override { return deadline_; }
  void FireTimer() override {
    log.push_back("tick");
    // An hour ahead, so that a run sees one tick and then a wait with a positive timeout.
    deadline_ = Clock::now() + std::chrono::hours(1);
  }
  void CloseRequest() override { log.push_back("close"); }

  bool activation_pending = true;
  // Already due when the loop first looks at it, so the tick needs no real waiting.
  std::optional<Clock::time_point> deadline_ = Clock::now();
  std::vector<std::string> log;
};

TEST(LinuxLoop, ActivatesFirstThenDeliversEventsAndTicksThenSleepsUntilTheNextTick) {
  MemoryPlatform platform(64, 48);
  ScriptedSource source;
  RecordingSaver saver;
  LinuxLoop loop(platform, source);
  loop.SetSaver(&saver);
  source.events = {[&] { saver.log.push_back("key"); }};
  source.on_wait = [&] { loop.Terminate(); };
  loop.Run();
  EXPECT_EQ(saver.log, (std::vector<std::string>{"activate", "key", "tick"}));
  ASSERT_EQ(source.waits.size(), 1u);
  EXPECT_GT(source.waits[0], 0) << "the next tick is an hour away, capped at a minute";
  EXPECT_LE(source.waits[0], 60'000);
  EXPECT_EQ(source.before_waits, 1);
}

TEST(LinuxLoop, AnEscapedErrorIsReportedAndTheLoopGoesOn) {
  struct Case {
    bool modal;
    std::size_t boxes, lines;
  };
  // The same failing handler goes both ways: the run shows one box and writes no line, the modal
  // loop writes one line and shows no box.
  for (const Case c : {Case{false, 1, 0}, Case{true, 0, 1}}) {
    SCOPED_TRACE(c.modal ? "modal" : "run");
    MemoryPlatform platform(64, 48);
    ScriptedSource source;
    LinuxLoop loop(platform, source);
    bool after = false;
    source.events = {[] { throw std::runtime_error("bad handler"); }, [&] { after = true; }};
    if (c.modal) {
      // The second event makes this true, so the modal loop ends without reaching a wait; Run()
      // needs the hook below to end.
      loop.RunModal([&] { return after; });
    } else {
      source.on_wait = [&] { loop.Terminate(); };
      loop.Run();
    }
    EXPECT_TRUE(after);
    EXPECT_EQ(platform.errors.size(), c.boxes);
    EXPECT_EQ(platform.error_lines.size(), c.lines);
  }
}

TEST(LinuxLoop, ATerminationSignalClosesTheSaverAndEndsTheRun) {
  MemoryPlatform platform(64, 48);
  ScriptedSource source;
  RecordingSaver saver;
  // With no deadline the loop has no tick to wait for, so its single wait is expected to have the
  // timeout -1.
  saver.deadline_.reset();
  LinuxLoop loop(platform, source);
  loop.SetSaver(&saver);
  source.on_wait = [] { std::raise(SIGHUP); };
  loop.Run();
  EXPECT_EQ(saver.log, (std::vector<std::string>{"activate", "close"}));
  EXPECT_EQ(source.waits, (std::vector<int>{-1}));
}

// A signal while a modal box is up (a handler failed during the run) ends
// the box's loop; the run's own loop then takes it, closing the saver if
// there is one, and ends.
TEST(LinuxLoop, ATerminationSignalEndsAModalLoopAndThenTheRun) {
  for (const bool with_saver : {true, false}) {
    SCOPED_TRACE(with_saver ? "saver" : "no saver");
    MemoryPlatform platform(64, 48);
    ScriptedSource source;
    RecordingSaver saver;
    saver.deadline_.reset();
    LinuxLoop loop(platform, source);
    if (with_saver) loop.SetSaver(&saver);
    bool box_ended = false;
    // The box's own condition is never true, so only the signal can end it. The inner loop finds
    // no events and waits, the hook raises SIGTERM, and the next inner pass breaks off without
    // taking the signal. Back in Run(), the next pass takes it and logs the close.
    source.events = {[&] {
      loop.RunModal([] { return false; });
      box_ended = true;
    }};
    source.on_wait = [] { std::raise(SIGTERM); };
    loop.Run();
    EXPECT_TRUE(box_ended);
    // Without SetSaver the loop never touches this saver, so its log stays empty even though an
    // activation is pending in it.
    EXPECT_EQ(saver.log, with_saver ? (std::vector<std::string>{"activate", "close"})
                                    : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace zelvar::platform
