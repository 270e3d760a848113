#pragma once
// The saver's unit-level state: the scenes outlive any one activation and
// belong to the process, not to the window.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics.h"
#include "platform/monitor_surface.h"
#include "rain/column.h"
#include "rain/graphic_manager.h"
#include "rain/saver_mode.h"

namespace zelvar {

class TZelvarForm;

inline constexpr std::int32_t kMaxColumns = 165;
inline constexpr std::int32_t kNarrowColumns = 80;  // screens at most 800 pixels wide

// The rain on one monitor: the scene a saver builds for a screen of that
// monitor's size in logical pixels, drawn through a view that offsets, clips
// and scales to the monitor.
struct TZelvarScene {
  std::unique_ptr<platform::MonitorSurface> Surface;  // every manager's TargetDC
  // The sheets enlarged by the monitor's scale; null at scale 1, where the
  // form's own sheets serve.
  std::unique_ptr<platform::Bitmap> DimSheet;
  std::unique_ptr<platform::Bitmap> BrightSheet;
  std::unique_ptr<platform::Bitmap> EraseTile;  // 20 x 100 logical pixels, all black
  std::unique_ptr<TGraphicManager> EraseManager;
  std::unique_ptr<TGraphicManager> TrailManager;
  std::unique_ptr<TGraphicManager> HeadManager;
  // Slots 0 .. ColumnCount - 1 are live; the rest are never touched.
  std::array<std::unique_ptr<TZelvarColumn>, kMaxColumns> Columns;
  // 165, or 80 for a monitor at most 800 logical pixels wide; kept at 80 when
  // the scene of the same monitor slot is built again.
  std::int32_t ColumnCount = kMaxColumns;
};

struct ZelvarFormUnit {
  // The saver window's surface while the window exists; every scene draws
  // through it.
  platform::DeviceContext* ScreenDC = nullptr;
  TZelvarForm* ZelvarForm = nullptr;
  // One scene per monitor of the saver window, in the window's order.
  std::vector<TZelvarScene> Scenes;
  // Pointer moves still to be ignored, counted over the whole run.
  std::int32_t IgnoredMoves = 10;
  TSaverMode SaverMode = smRun;
};

}  // namespace zelvar
