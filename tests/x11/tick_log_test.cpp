// The tick log a benchmark asks for with ZELVAR_TICK_LOG: written to a
// regular file; anything else named there (a FIFO nobody reads, a device)
// is left alone and never holds up the saver.

#include <X11/keysym.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/x11/saver_fixture.h"

namespace zelvar::xtest {
namespace {

std::unique_ptr<ChildProcess> StartWithTickLog(SaverSession& session, const std::string& path) {
  Environment env = session.Env();
  env.Set("ZELVAR_TICK_LOG", path);
  return std::make_unique<ChildProcess>(ZELVAR_EXE, std::vector<std::string>{"/s"}, env);
}

std::size_t LineCount(const std::string& path) {
  std::ifstream in(path);
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

TEST(TickLogTest, ARegularFileGetsOneLinePerTick) {
  SaverSession session;
  TempDir dir;
  const std::string path = dir.path() + "/ticks";
  auto saver = StartWithTickLog(session, path);
  ASSERT_TRUE(session.WaitForRain()) << saver->Stderr();
  EXPECT_TRUE(WaitUntil([&] { return LineCount(path) >= 3; }));
  session.client().TapKey(XK_q);
  EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
}

TEST(TickLogTest, AnythingButARegularFileIsIgnoredAndNeverHoldsUpTheSaver) {
  TempDir dir;
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/null"), dir.path()}) {
    SCOPED_TRACE(path);
    SaverSession session;
    auto saver = StartWithTickLog(session, path);
    ASSERT_TRUE(session.WaitForRain()) << "the saver did not start: " << saver->Stderr();
    session.client().TapKey(XK_q);
    EXPECT_EQ(saver->WaitOrKill(kPatience).Describe(), "exit 0");
    EXPECT_EQ(saver->Stderr(), "");
  }
}

}  // namespace
}  // namespace zelvar::xtest
