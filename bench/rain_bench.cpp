// The cost of the rain's work on the in-memory backend, each figure beside a
// plain copy of the same number of bytes: the floor any backend's copy has.

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "art/art.h"
#include "platform/memory/memory_platform.h"
#include "rain/column.h"
#include "rain/graphic_manager.h"
#include "rain/zelvar_form.h"

namespace zelvar {
namespace {

constexpr int kCell = 20;
constexpr std::size_t kCellBytes = kCell * kCell * sizeof(platform::Rgb);

struct Scene {
  Scene()
      : screen(platform::Image::Filled(1024, 768, 0)),
        bright(platform::DecodeBmp(art::BrightSheetBmp())),
        dim(platform::DecodeBmp(art::DimSheetBmp())) {
    head.Bitmap = &bright;
    trail.Bitmap = &dim;
    for (TGraphicManager* m : {&head, &trail}) {
      m->CellWidth = kCell;
      m->CellHeight = kCell;
      m->TargetDC = &screen;
    }
  }
  platform::MemoryDC screen;
  platform::MemoryBitmap bright;
  platform::MemoryBitmap dim;
  TGraphicManager head;
  TGraphicManager trail;
};

void BM_DrawCell(benchmark::State& state) {
  Scene scene;
  int i = 0;
  for (auto _ : state) {
    scene.head.DrawCell(i % 40, (i * 20) % 1000, (i * 60) % 740);
    ++i;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kCellBytes));
}
BENCHMARK(BM_DrawCell);

// One tick: 165 glyph columns stepped once, 330 cell copies.
void BM_Tick(benchmark::State& state) {
  Scene scene;
  std::vector<TZelvarColumn> columns(165);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    columns[i].SetHead(&scene.head);
    columns[i].SetTrail(&scene.trail);
    columns[i].GlyphCount = 40;
    columns[i].X = static_cast<int>(i % 51) * kCell;
    columns[i].SetY(static_cast<int>(i % 38) * kCell);
    columns[i].Bottom = 768;
  }
  for (auto _ : state) {
    for (TZelvarColumn& column : columns) column.Step();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 330 * kCellBytes));
}
BENCHMARK(BM_Tick);

// One tick of the whole saver on one monitor of width x height physical
// pixels at the given scale: every column of its scene stepped through the
// monitor's view (offset, clip, scale) into the window's surface. The
// counters give the pictures the scene holds in memory for that scale.
void BM_SaverTick(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int scale = static_cast<int>(state.range(2));
  platform::MemoryPlatform platform(width, height);
  platform.monitors = {platform::Monitor{{0, 0, width, height}, scale}};
  ZelvarFormUnit unit;
  TZelvarForm form(platform, unit);
  static_cast<platform::FormEvents&>(form).Activate();
  for (auto _ : state) static_cast<platform::FormEvents&>(form).Timer();
  // Both sheets (20 x 822) and the eraser tile (20 x 100), 4 bytes a pixel,
  // at the monitor's scale; at scale 1 the form's own sheets serve.
  const double sheets = scale > 1 ? 2.0 * 20 * 822 * scale * scale * 4 : 0.0;
  const double eraser = 20.0 * 100 * scale * scale * 4;
  state.counters["scene_picture_KiB"] = (sheets + eraser) / 1024;
  state.counters["copies_per_tick"] =
      static_cast<double>(platform.screen().copies()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SaverTick)
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 1})
    ->Args({3840, 2160, 2})
    ->Unit(benchmark::kMicrosecond);

// Reference: `copies` plain copies of one cell's bytes, row by row as a cell
// copy goes, between two buffers the size of a sheet and a screen.
void BM_PlainCopy(benchmark::State& state) {
  const auto copies = static_cast<int>(state.range(0));
  std::vector<platform::Rgb> source(20 * 822, 0x00A000);
  std::vector<platform::Rgb> target(1024 * 768, 0);
  int i = 0;
  for (auto _ : state) {
    for (int c = 0; c < copies; ++c, ++i) {
      const platform::Rgb* from = &source[static_cast<std::size_t>((i % 40) * kCell * kCell)];
      platform::Rgb* to =
          &target[static_cast<std::size_t>(((i * 60) % 740) * 1024 + (i * 20) % 1000)];
      for (int row = 0; row < kCell; ++row) {
        std::memcpy(to + row * 1024, from + row * kCell, kCell * sizeof(platform::Rgb));
      }
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * copies * kCellBytes));
}
BENCHMARK(BM_PlainCopy)->Arg(1)->Arg(330);

}  // namespace
}  // namespace zelvar
