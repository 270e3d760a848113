// The committed pictures are exactly what the generator renders from the font.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "art/art.h"

namespace zelvar::art::test {
namespace {

namespace fs = std::filesystem;

// A path that cannot be opened gives an empty vector rather than an error, so callers have to
// treat empty as missing.
std::vector<unsigned char> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ArtGenerator, RerenderingReproducesTheCommittedFiles) {
#ifndef ZELVAR_MAKE_ART
  GTEST_SKIP() << "the generator is not built (FreeType missing)";
#else
  // The rendered bytes depend on the font file, so without this font there is nothing to compare
  // and the test skips instead of failing.
  if (!fs::exists(ZELVAR_ART_FONT)) GTEST_SKIP() << "font missing: " << ZELVAR_ART_FONT;
  const fs::path out = fs::path(::testing::TempDir()) / "zelvar_art_rerender";
  // Leftovers from an earlier run are removed so that a stale picture cannot stand in for one the
  // generator did not write.
  fs::remove_all(out);
  fs::create_directories(out);
  // Both paths and the program name are quoted so that spaces in them survive the shell.
  const std::string command = std::string("\"") + ZELVAR_MAKE_ART + "\" \"" + out.string() +
                              "\" \"" + ZELVAR_ART_FONT + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const struct {
    const char* name;
    std::span<const unsigned char> committed;
  } files[] = {{"dim_sheet.bmp", DimSheetBmp()},
               {"bright_sheet.bmp", BrightSheetBmp()},
               {"minibmp.bmp", MiniBmpFile()},
               {"mainicon.ico", MainIconIco()}};
  for (const auto& f : files) {
    const std::vector<unsigned char> rendered = ReadAll(out / f.name);
    // The four-iterator form also compares lengths, so a missing or truncated picture counts as a
    // difference.
    EXPECT_TRUE(
        std::equal(rendered.begin(), rendered.end(), f.committed.begin(), f.committed.end()))
        << f.name << " differs from the committed file; run the regenerate_art target";
  }
  // The theme icons are installed, not compiled in: compared with the files under art/.
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    const fs::path name = fs::path("icons") / ("zelvar-" + std::to_string(side) + ".png");
    const std::vector<unsigned char> rendered = ReadAll(out / name);
    // Without this check, a file absent on both sides would read as two empty vectors and compare
    // equal.
    EXPECT_FALSE(rendered.empty()) << name;
    EXPECT_EQ(rendered, ReadAll(fs::path(ZELVAR_ART_DIR) / name))
        << name << " differs from the committed file; run the regenerate_art target";
  }
  fs::remove_all(out);
#endif
}

}  // namespace
}  // namespace zelvar::art::test
