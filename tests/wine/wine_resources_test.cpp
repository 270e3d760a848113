// What Windows reads from zelvar.scr without running it: the version
// resource, the name the Screen Saver Settings list shows (string 1) and the
// application manifest, each read back through the system's own calls.

#include <algorithm>
#include <string>
#include <utility>

#include "tests/wine/wine_fixture.h"

namespace zelvar::wine_test {
namespace {

using WineResourcesTest = WineTest;

// The text of the first <name ...>text</name> element in `xml`, or "".
std::string ElementText(const std::string& xml, const std::string& name) {
  const std::size_t open = xml.find("<" + name + " ");
  if (open == std::string::npos) return {};
  const std::size_t start = xml.find('>', open);
  const std::size_t end = xml.find("</" + name + ">", open);
  if (start == std::string::npos || end == std::string::npos || end < start) return {};
  return xml.substr(start + 1, end - start - 1);
}

TEST_F(WineResourcesTest, TheProgramFileCarriesItsNameVersionAndManifest) {
  auto probe = StartProbe({"resources", ZELVAR_WINDOWS_SCR});
  const auto report = ProbeReport(*probe);
  ASSERT_FALSE(report.empty()) << Describe(*probe);

  // The project's version, with the numbers it leaves out as 0.
  std::string quad = ZELVAR_VERSION;
  for (std::size_t dots = std::count(quad.begin(), quad.end(), '.'); dots < 3; ++dots) {
    quad += ".0";
  }
  const std::pair<const char*, std::string> expected[] = {
      {"String1", "Zelvar"},
      {"ProductName", "Zelvar"},
      {"FileDescription", "Zelvar screen saver"},
      {"OriginalFilename", "zelvar.scr"},
      {"FileVersion", quad},
      {"FixedFileVersion", quad},
      {"ProductVersion", ZELVAR_VERSION},
  };
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(report.contains(name)) << Describe(*probe);
    EXPECT_EQ(report.at(name), value);
  }

  // The manifest is printed last, from its own line to the end.
  const std::string out = probe->Stdout();
  const std::size_t at = out.find("Manifest\n") != std::string::npos ? out.find("Manifest\n")
                                                                     : out.find("Manifest\r\n");
  ASSERT_NE(at, std::string::npos) << "no manifest resource" << Describe(*probe);
  const std::string manifest = out.substr(at);
  EXPECT_EQ(ElementText(manifest, "dpiAwareness"), "PerMonitorV2, PerMonitor");
  EXPECT_EQ(ElementText(manifest, "dpiAware"), "true/pm");
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
            std::string::npos)
      << manifest;
}

}  // namespace
}  // namespace zelvar::wine_test
