// Renders the pictures under art/ from a bold sans-serif font:
//   zelvar_make_art <output-dir> [<font-file>]
// Output is deterministic for a given font file and FreeType build.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "font_raster.h"
#include "glyph_sheets.h"
#include "icon.h"
#include "image_files.h"
#include "png_file.h"
#include "preview.h"

namespace {

// The sizes of the desktop icon theme's pictures (hicolor/<N>x<N>/apps).
constexpr int kThemeIconSides[] = {16, 24, 32, 48, 64, 128, 256};

constexpr const char* kDefaultFont =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: " << argv[0] << " <output-dir> [<font-file>]\n"
              << "  default font: " << kDefaultFont << "\n";
    return 2;
  }
  namespace tools = zelvar::art_tools;
  try {
    const std::filesystem::path out_dir = argv[1];
    std::filesystem::create_directories(out_dir);
    const tools::FontRasterizer font(argc == 3 ? argv[2] : kDefaultFont);

    const tools::GreenImage dim = tools::MakeDimSheet(font);
    WriteFile(out_dir / "dim_sheet.bmp", tools::EncodeBmp(dim));
    WriteFile(out_dir / "bright_sheet.bmp", tools::EncodeBmp(tools::MakeBrightSheet(dim)));
    WriteFile(out_dir / "minibmp.bmp", tools::EncodeBmp(tools::MakePreview(font)));
    const tools::GreenImage icons[] = {tools::MakeIconImage(font, 32),
                                       tools::MakeIconImage(font, 16)};
    WriteFile(out_dir / "mainicon.ico", tools::EncodeIco(icons));
    // Each size is drawn from the outline, not scaled from another size.
    std::filesystem::create_directories(out_dir / "icons");
    for (const int side : kThemeIconSides) {
      WriteFile(out_dir / "icons" / ("zelvar-" + std::to_string(side) + ".png"),
                tools::EncodePng(tools::MakeIconImage(font, side)));
    }
  } catch (const std::exception& e) {
    std::cerr << argv[0] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
